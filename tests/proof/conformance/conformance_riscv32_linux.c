// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The conformance runner as a static RV32 Linux program without a C library
   (Debian has none for RV32 Linux): its entry point, Linux's write and
   exit system calls, and the memcpy and memset the compiler may call. */
#include "conformance_platform.h"

int main(void);

static long system_call(long number, long a, long b, long c)
{
    register long a0 __asm__("a0") = a;
    register long a1 __asm__("a1") = b;
    register long a2 __asm__("a2") = c;
    register long a7 __asm__("a7") = number;
    __asm__ volatile("ecall" : "+r"(a0) : "r"(a1), "r"(a2), "r"(a7) : "memory");
    return a0;
}

enum { linux_write = 64, linux_exit = 93 };

void conformance_write(const char *text, unsigned long length)
{
    while (length) {
        long written = system_call(linux_write, 1, (long)text, (long)length);
        if (written <= 0) system_call(linux_exit, 3, 0, 0);
        text += written;
        length -= (unsigned long)written;
    }
}

void *memcpy(void *to, const void *from, unsigned long n)
{
    unsigned char *t = to;
    const unsigned char *f = from;
    while (n--) *t++ = *f++;
    return to;
}

void *memset(void *to, int c, unsigned long n)
{
    unsigned char *t = to;
    while (n--) *t++ = (unsigned char)c;
    return to;
}

/* The stack pointer is the kernel's; gp is left unset, for the code is linked without relaxation to it. */
__attribute__((naked)) void _start(void)
{
    __asm__(".option push\n.option norelax\n"
            "    call main\n"
            "    li a7, 93\n"
            "    ecall\n"
            ".option pop\n");
}
