// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Runs m68k_operations.S on every pair of a set of operands, NaNs of each
   kind and sign above all (for cmpa.w, registers and words on each side of
   each sign and of modf's exponents), and prints "function a b image double"
   in hex (for cmpa.w, its 20 bytes of result alike), for
   check_m68k_operations.py to compare with the prover's model. */
#include <stdint.h>
#include <stdio.h>

void m68k_divide(uint64_t a, uint64_t b, uint32_t result[5]);
void m68k_load(uint64_t a, uint64_t b, uint32_t result[5]);
void m68k_compare_address(uint64_t a, uint64_t b, uint32_t result[5]);

static const uint64_t operands[] = {
    0x7ff8000000000000u, 0xfff8000000000001u, 0x7ff8000000000002u, 0x7fffffffffffffffu, 0x7ff0000000000001u,
    0xfff4000000000000u, 0x7ff7ffffffffffffu, 0x7ff0000000000000u, 0xfff0000000000000u, 0x0000000000000000u,
    0x8000000000000000u, 0x3ff0000000000000u, 0xbff8000000000000u, 0x4008000000000000u, 0x3fe0000000000000u,
    0x0010000000000000u, 0x7fe0000000000000u, 0x47efffffe0000000u, 0x3810000000000000u, 0x0000000000000001u,
    0x3ff0000000000001u,
};
/* a: the address register (upper word), X (the lower word's top bit); b: the word (its low 16 bits). */
static const uint64_t address_operands[] = {
    0x0000000000000000u, 0x000003fe80000000u, 0x000003ff00000000u, 0x000003fd80000000u, 0x000007ff00000000u,
    0x000103fe80000000u, 0x0000800000000000u, 0x00007fff80000000u, 0x0000ffff00000000u, 0xffff800000000000u,
    0xffff7fff80000000u, 0xffffffff80000000u, 0x7fffffff00000000u, 0x8000000080000000u, 0x0000000000008000u,
    0x000000000000ffffu, 0x00000000000003feu, 0x00000000000007ffu, 0x0000000000007fffu, 0x0000000000000001u,
};
static const struct {
    const char *name;
    void (*run)(uint64_t, uint64_t, uint32_t[5]);
    int binary;
    const uint64_t *operands;
    unsigned count;
} operations[] = {
    {"m68k_divide", m68k_divide, 1, operands, sizeof operands / sizeof operands[0]},
    {"m68k_load", m68k_load, 0, operands, sizeof operands / sizeof operands[0]},
    {"m68k_compare_address", m68k_compare_address, 1, address_operands,
     sizeof address_operands / sizeof address_operands[0]},
};

int main(void)
{
    for (unsigned f = 0; f < sizeof operations / sizeof operations[0]; ++f)
        for (unsigned i = 0; i < operations[f].count; ++i)
            for (unsigned j = 0; j < (operations[f].binary ? operations[f].count : 1); ++j) {
                const uint64_t a = operations[f].operands[i], b = operations[f].operands[j];
                uint32_t result[5] = {0, 0, 0, 0, 0};
                operations[f].run(a, b, result);
                printf("%s %016llx %016llx %08lx%08lx%08lx %08lx%08lx\n", operations[f].name,
                       (unsigned long long)a, (unsigned long long)b, (unsigned long)result[0],
                       (unsigned long)result[1], (unsigned long)result[2], (unsigned long)result[3],
                       (unsigned long)result[4]);
            }
    printf("operations: done\n");
    return 0;
}
