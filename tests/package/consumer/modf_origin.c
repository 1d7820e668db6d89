// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Says which loaded object the program's modf comes from, then splits -3.75.
   The system's maths library defines modf too, so a program that splits right
   has not shown that it called this library's modf: its origin shows it. */
#define _GNU_SOURCE
#include <compat_modf.h>

#include <dlfcn.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

static uint64_t bits_of(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

int main(void)
{
    double (*volatile split)(double, double *) = modf; /* called at run time, not folded */
    Dl_info origin, program;
    double integral, fractional;

    if (!dladdr((const void *)split, &origin) || !dladdr((const void *)&main, &program)) {
        fputs("dladdr cannot place modf or main\n", stderr);
        return 1;
    }
    if (origin.dli_fbase == program.dli_fbase)
        puts("modf from: the program");
    else
        printf("modf from: %s\n", origin.dli_fname);
    fractional = split(-3.75, &integral);
    printf("-3.75 splits into 0x%016" PRIx64 " and 0x%016" PRIx64 "\n", bits_of(fractional), bits_of(integral));
    return 0;
}
