// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Standard output through the C library, for the conformance runner under Linux. */
#include <unistd.h>

#include "conformance_platform.h"

void conformance_write(const char *text, unsigned long length)
{
    while (length) {
        long written = write(1, text, length);
        if (written <= 0) _exit(3);
        text += written;
        length -= (unsigned long)written;
    }
}
