// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Copies with rep movsb, a loop in one instruction: the machine-code check
   must reject it. */
#include <stddef.h>

double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    void *to = iptr;
    const void *from = &value;
    size_t count = sizeof value;
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return value;
}
