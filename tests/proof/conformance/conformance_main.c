// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Runs each instruction form of an ISA model on the processor or its
   emulator, one case at a time: check_conformance.py generates the cases
   (conformance_cases.c: the inputs of every slot; conformance_snippets.S:
   the instructions), this program runs each through the ISA's harness
   (<isa>.S), and the script runs the model on the same inputs and compares.

   The harness's conformance_run(in, out, snippet) loads every register the
   model has from in (its slots, 64 bits each, in the order the ISA's
   conformance module lists them), sets the condition flags and the
   floating-point mode, clears the floating-point flags, runs the snippet,
   and stores every register, the flags, the floating-point flags and which
   exit the snippet left by (0 fell through, 1 taken) into out.

   Memory is one buffer, filled before each case with bytes the script
   computes alike; a slot marked as a pointer (1) holds an offset into it,
   one marked as a label (2) the index of a code address in conformance_labels. For
   each case the program prints "case N", the out slots in hex, and "m" with
   every byte of the buffer that differs from its fill, as offset:byte. */
#include <stdint.h>

#include "conformance_platform.h"

#define MEMORY_SIZE 2048

extern const unsigned long conformance_case_count, conformance_slot_count;
extern const void *const conformance_snippets[];
extern const uint64_t conformance_inputs[];
extern const unsigned char conformance_pointer_slots[];
extern const void *const conformance_labels[];
extern void conformance_run(const uint64_t *in, uint64_t *out, const void *snippet);

/* Aligned for the widest access a form makes, pairs of vector registers included. */
unsigned char conformance_memory[MEMORY_SIZE] __attribute__((aligned(64)));

static uint64_t fill_state;

static uint64_t next_fill(void)
{
    uint64_t z = (fill_state += UINT64_C(0x9E3779B97F4A7C15));
    z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
    return z ^ (z >> 31);
}

static void fill(unsigned long n, unsigned char *fill_bytes)
{
    unsigned long k;
    fill_state = n;
    for (k = 0; k < MEMORY_SIZE; k += 8) {
        uint64_t v = next_fill();
        unsigned b;
        for (b = 0; b < 8; ++b) fill_bytes[k + b] = (unsigned char)(v >> (8 * b));
    }
}

static char *hex(char *at, uint64_t v, int digits)
{
    while (digits--) *at++ = "0123456789abcdef"[(v >> (4 * digits)) & 15];
    return at;
}

int main(void)
{
    static uint64_t in[256], out[256];
    static unsigned char fill_bytes[MEMORY_SIZE];
    static char line[256 * 17 + MEMORY_SIZE * 8 + 64];
    unsigned long n, s, k;
    if (conformance_slot_count > 256) return 2;
    for (n = 0; n < conformance_case_count; ++n) {
        char *at = line;
        fill(n, fill_bytes);
        for (k = 0; k < MEMORY_SIZE; ++k) conformance_memory[k] = fill_bytes[k];
        for (s = 0; s < conformance_slot_count; ++s) {
            uint64_t v = conformance_inputs[n * conformance_slot_count + s];
            unsigned char kind = conformance_pointer_slots[n * conformance_slot_count + s];
            in[s] = kind == 1   ? (uint64_t)(uintptr_t)conformance_memory + v
                    : kind == 2 ? (uint64_t)(uintptr_t)conformance_labels[v]
                                : v;
            out[s] = 0;
        }
        conformance_run(in, out, conformance_snippets[n]);
        *at++ = 'c', *at++ = 'a', *at++ = 's', *at++ = 'e', *at++ = ' ';
        at = hex(at, n, 8);
        for (s = 0; s < conformance_slot_count; ++s) {
            *at++ = ' ';
            at = hex(at, out[s], 16);
        }
        *at++ = ' ', *at++ = 'm';
        for (k = 0; k < MEMORY_SIZE; ++k) {
            if (conformance_memory[k] == fill_bytes[k]) continue;
            *at++ = ' ';
            at = hex(at, k, 3);
            *at++ = ':';
            at = hex(at, conformance_memory[k], 2);
        }
        *at++ = '\n';
        conformance_write(line, (unsigned long)(at - line));
    }
    conformance_write("cases: done\n", 12);
    return 0;
}
