// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* A check of modf's contract in portable C, linked against the library's
   archive: for the bare-metal targets, where it is the suite, and for the
   build matrix, where it probes each way of building. Each group prints a
   line of what it checked and the first few things it found wrong, and
   returns how many it found. What it needs of the system is in the platform
   functions below, one file of them per kind of system. */
#ifndef COMPAT_MODF_TESTS_CONTRACT_MODF_CONTRACT_H
#define COMPAT_MODF_TESTS_CONTRACT_MODF_CONTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The platform. */

/* Writes text to the console. */
void contract_print(const char *text);

/* Why floating-point traps cannot be checked here, or NULL if they can. */
const char *why_traps_cannot_be_checked(void);

/* Runs operation with the traps of the given exceptions enabled and returns
   the number of traps taken; *watched as it was when the first trap was
   taken is left in *seen_at_trap. Where a trap ends the operation (a signal
   handler that jumps out), at most one is taken. */
unsigned traps_taken(int exceptions, void (*operation)(void), const volatile uint64_t *watched,
                     uint64_t *seen_at_trap);

/* The groups of checks. Each returns the number of things it found wrong;
   a group that cannot check anything here says why and counts itself in
   contract_groups_skipped. */

unsigned long check_hand_worked_cases(void);
unsigned long check_flags_and_control(void);
unsigned long check_every_exponent_with_cut_fractions(void);
unsigned long check_random_patterns(unsigned long count);
unsigned long check_traps(void);

extern unsigned contract_groups_skipped;

#ifdef __cplusplus
}
#endif

#endif
