// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* The platform of the contract check on a system with a C library's stdio:
   Linux, where a floating-point trap is delivered as SIGFPE, and picolibc on
   bare metal, whose processors (Cortex-M, RISC-V) have no floating-point
   traps at all. */
#define _GNU_SOURCE
#include "modf_contract.h"

#include <stdio.h>

void contract_print(const char *text)
{
    fputs(text, stdout);
    fflush(stdout);
}

#if defined(__linux__)
#include "../trap_enables.h"

#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static sigjmp_buf trap_return;

static void return_from_trap(int signal_number)
{
    (void)signal_number;
    siglongjmp(trap_return, 1);
}

unsigned traps_taken(int exceptions, void (*operation)(void), const volatile uint64_t *watched, uint64_t *seen_at_trap)
{
    struct sigaction action, previous;
    volatile unsigned taken = 0;
    memset(&action, 0, sizeof action);
    action.sa_handler = return_from_trap;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &previous);
    feclearexcept(FE_ALL_EXCEPT);
    if (sigsetjmp(trap_return, 1) == 0) {
        if (enable_traps(exceptions)) operation();
    } else {
        taken = 1; /* the jump left the operation where it trapped */
        *seen_at_trap = *watched;
    }
    disable_traps();
    feclearexcept(FE_ALL_EXCEPT);
    sigaction(SIGFPE, &previous, NULL);
    return taken;
}

static void end_trapped_child(int signal_number)
{
    (void)signal_number;
    _exit(0);
}

/* Tried in a child process, with an invalid operation of the check's own: an
   emulator may end the process at a floating-point trap rather than deliver
   SIGFPE. */
const char *why_traps_cannot_be_checked(void)
{
    int status = 0;
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGFPE, end_trapped_child);
        if (enable_traps(FE_INVALID)) {
            volatile double zero = 0.0;
            volatile double quotient = zero / zero;
            (void)quotient;
        }
        _exit(42); /* ran on untrapped */
    }
    if (child < 0 || waitpid(child, &status, 0) != child) return "no child process to try a trap in";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return NULL;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 42)
        return "this processor or emulator delivers no floating-point trap";
    return "this emulator ends the process at a trap instead of delivering SIGFPE";
}
#else
const char *why_traps_cannot_be_checked(void)
{
    return "this processor has no floating-point traps, it only raises flags";
}

unsigned traps_taken(int exceptions, void (*operation)(void), const volatile uint64_t *watched, uint64_t *seen_at_trap)
{
    (void)exceptions, (void)operation, (void)watched, (void)seen_at_trap;
    return 0;
}
#endif
