// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// modf_cost_passes on bare metal, for the instruction counter under
// qemu-system: the same passes over this library's modf and the floor, each
// stretch between calls of cost_marker (once over a class's values, then
// over them and over fresh values of the class), over the values that
// modf_cost_passes draws (input_class_values.h). There is no C library, so
// no C library's modf to count beside them. Prints, as modf_cost_passes
// does, the marker's address and the stretches in order, on the platform's
// console.
#include "input_class_values.h"

#include <compat_modf.h>

#include <cstddef>
#include <cstdint>

extern "C" double call_floor(double value, double *iptr);
extern "C" void cost_marker();
extern "C" void contract_print(const char *text);

namespace {

using namespace modf_bench;
using modf_function = double (*)(double, double *);

double values[values_per_class];
double fresh[values_per_class];
double fractional[values_per_class];
double integral[values_per_class];

// Every routine is called the same way: through a pointer the compiler cannot see through.
void split_all(modf_function routine, const double (&values)[values_per_class])
{
    const modf_function volatile function = routine;
    for (std::size_t i = 0; i < values_per_class; ++i) fractional[i] = function(values[i], &integral[i]);
}

void print_number(std::uintptr_t number, unsigned base)
{
    char text[2 * sizeof number + 1] = {};
    unsigned digits = 1;
    for (std::uintptr_t rest = number / base; rest; rest /= base) ++digits;
    for (unsigned n = digits; n-- > 0; number /= base) text[n] = "0123456789abcdef"[number % base];
    contract_print(text);
}

}  // namespace

int main()
{
    const struct {
        const char *name;
        modf_function function;
    } routines[] = {{"ours", &modf}, {"floor", &call_floor}};

    contract_print("marker 0x");
    print_number(reinterpret_cast<std::uintptr_t>(&cost_marker), 16);
    contract_print("\nvalues_per_class ");
    print_number(values_per_class, 10);
    contract_print("\n");
    for (unsigned c = 0; c < drawn_class_count; ++c) {
        const drawn_class &drawn = drawn_classes[c];
        for (std::size_t i = 0; i < values_per_class; ++i) {
            values[i] = __builtin_bit_cast(double, drawn.values[i]);
            fresh[i] = __builtin_bit_cast(double, drawn.fresh[i]);
        }
        for (const auto &[name, function] : routines) {
            split_all(function, values);  // warm: nothing is first touched inside a stretch
            cost_marker();
            split_all(function, values);
            cost_marker();
            split_all(function, values);
            split_all(function, fresh);
            cost_marker();
            contract_print("stretch ");
            contract_print(drawn.name);
            contract_print(" ");
            contract_print(name);
            contract_print("\n");
        }
    }
    return 0;
}
