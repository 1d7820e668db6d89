// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Runs i386_divisions.S on every pair of a set of operands, NaNs of each
   kind and sign above all, and prints "function a b quotient invalid" in
   hex, for check_nan_rules.py to compare with the prover's model. */
#include <fenv.h>
#include <stdint.h>
#include <stdio.h>

void divide_x87_registers(uint64_t a, uint64_t b, uint64_t *quotient);
void divide_x87_memory(uint64_t a, uint64_t b, uint64_t *quotient);
void divide_sse(uint64_t a, uint64_t b, uint64_t *quotient);

static const uint64_t operands[] = {
    0x7ff8000000000000u, 0xfff8000000000000u, 0x7ff8000000000001u, 0xfff8000000000001u,
    0x7ff8000000000002u, 0x7fffffffffffffffu, 0x7ff0000000000001u, 0xfff0000000000001u,
    0x7ff0000000000002u, 0x7ff4000000000000u, 0xfff7ffffffffffffu, 0x7ff0000000000000u,
    0xfff0000000000000u, 0x0000000000000000u, 0x8000000000000000u, 0x3ff0000000000000u,
};
static const struct {
    const char *name;
    void (*divide)(uint64_t, uint64_t, uint64_t *);
} divisions[] = {
    {"divide_x87_registers", divide_x87_registers},
    {"divide_x87_memory", divide_x87_memory},
    {"divide_sse", divide_sse},
};

int main(void)
{
    const unsigned count = sizeof operands / sizeof operands[0];
    for (unsigned f = 0; f < sizeof divisions / sizeof divisions[0]; ++f)
        for (unsigned i = 0; i < count; ++i)
            for (unsigned j = 0; j < count; ++j) {
                uint64_t quotient = 0;
                feclearexcept(FE_ALL_EXCEPT);
                divisions[f].divide(operands[i], operands[j], &quotient);
                const int invalid = fetestexcept(FE_INVALID) != 0;
                printf("%s %016llx %016llx %016llx %d\n", divisions[f].name, (unsigned long long)operands[i],
                       (unsigned long long)operands[j], (unsigned long long)quotient, invalid);
            }
    printf("divisions: done\n");
    return 0;
}
