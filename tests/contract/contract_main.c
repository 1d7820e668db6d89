// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Runs the groups of checks of modf's contract that the build names with
   CONTRACT_GROUP_<name> definitions, or all of them if it names none, and
   exits with 1 if any found something wrong, or with 77 (a skip to ctest)
   if every group it ran had to be skipped. CONTRACT_RANDOM_PATTERNS sets
   how many random patterns the random group checks. */
#include "modf_contract.h"

#if !defined(CONTRACT_GROUP_HAND_WORKED) && !defined(CONTRACT_GROUP_FLAGS) && !defined(CONTRACT_GROUP_CUTS) && \
    !defined(CONTRACT_GROUP_RANDOM) && !defined(CONTRACT_GROUP_TRAPS)
#define CONTRACT_GROUP_HAND_WORKED
#define CONTRACT_GROUP_FLAGS
#define CONTRACT_GROUP_CUTS
#define CONTRACT_GROUP_RANDOM
#define CONTRACT_GROUP_TRAPS
#endif
#ifndef CONTRACT_RANDOM_PATTERNS
#define CONTRACT_RANDOM_PATTERNS 100000
#endif

int main(void)
{
    unsigned long wrong = 0;
    unsigned groups = 0;
#ifdef CONTRACT_GROUP_HAND_WORKED
    wrong += check_hand_worked_cases();
    ++groups;
#endif
#ifdef CONTRACT_GROUP_FLAGS
    wrong += check_flags_and_control();
    ++groups;
#endif
#ifdef CONTRACT_GROUP_CUTS
    wrong += check_every_exponent_with_cut_fractions();
    ++groups;
#endif
#ifdef CONTRACT_GROUP_RANDOM
    wrong += check_random_patterns(CONTRACT_RANDOM_PATTERNS);
    ++groups;
#endif
#ifdef CONTRACT_GROUP_TRAPS
    wrong += check_traps();
    ++groups;
#endif
    if (!wrong && contract_groups_skipped == groups) {
        contract_print("modf contract: nothing could be checked here\n");
        return 77;
    }
    contract_print(wrong ? "modf contract: FAILED\n" : "modf contract: passed\n");
    return wrong != 0;
}
