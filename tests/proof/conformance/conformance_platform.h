// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The one thing the conformance runner needs of its platform: writing its
   lines to standard output. Under a Linux emulator, the C library's write;
   an ISA whose programs run without one defines its own. */
#ifndef CONFORMANCE_PLATFORM_H
#define CONFORMANCE_PLATFORM_H

void conformance_write(const char *text, unsigned long length);

#endif
