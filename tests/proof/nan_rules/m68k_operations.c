// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Runs m68k_operations.S on every pair of a set of operands, NaNs of each
   kind and sign above all, and prints "function a b image double" in hex,
   for check_m68k_operations.py to compare with the prover's model. */
#include <stdint.h>
#include <stdio.h>

void m68k_divide(uint64_t a, uint64_t b, uint32_t result[5]);
void m68k_load(uint64_t a, uint64_t b, uint32_t result[5]);

static const uint64_t operands[] = {
    0x7ff8000000000000u, 0xfff8000000000001u, 0x7ff8000000000002u, 0x7fffffffffffffffu, 0x7ff0000000000001u,
    0xfff4000000000000u, 0x7ff7ffffffffffffu, 0x7ff0000000000000u, 0xfff0000000000000u, 0x0000000000000000u,
    0x8000000000000000u, 0x3ff0000000000000u, 0xbff8000000000000u, 0x4008000000000000u, 0x3fe0000000000000u,
    0x0010000000000000u, 0x7fe0000000000000u, 0x47efffffe0000000u, 0x3810000000000000u, 0x0000000000000001u,
    0x3ff0000000000001u,
};
static const struct {
    const char *name;
    void (*run)(uint64_t, uint64_t, uint32_t[5]);
    int binary;
} operations[] = {{"m68k_divide", m68k_divide, 1}, {"m68k_load", m68k_load, 0}};

int main(void)
{
    const unsigned count = sizeof operands / sizeof operands[0];
    for (unsigned f = 0; f < sizeof operations / sizeof operations[0]; ++f)
        for (unsigned i = 0; i < count; ++i)
            for (unsigned j = 0; j < (operations[f].binary ? count : 1); ++j) {
                uint32_t result[5] = {0, 0, 0, 0, 0};
                operations[f].run(operands[i], operands[j], result);
                printf("%s %016llx %016llx %08lx%08lx%08lx %08lx%08lx\n", operations[f].name,
                       (unsigned long long)operands[i], (unsigned long long)operands[j], (unsigned long)result[0],
                       (unsigned long)result[1], (unsigned long)result[2], (unsigned long)result[3],
                       (unsigned long)result[4]);
            }
    printf("operations: done\n");
    return 0;
}
