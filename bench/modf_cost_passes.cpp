// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Runs, for the instruction counter (qemu on the target, callgrind on the
// host), this library's modf, the C library's modf (found with dlsym) and the
// floor over each class of inputs, each stretch between calls of
// cost_marker: once over the class's values, then over them and over fresh
// values of the class, so that the difference of the two counts is the cost
// of one pass over values the routine has not seen, and set-up cancels out.
// Prints the marker's address and the stretches in order.
#include "input_classes.h"

#include <compat_modf.h>

#include <dlfcn.h>

#include <cstdio>

extern "C" double call_floor(double value, double *iptr);
extern "C" void cost_marker();

namespace {

using namespace modf_bench;
using modf_function = double (*)(double, double *);

double fractional[values_per_class];
double integral[values_per_class];

// Every routine is called the same way: through a pointer the compiler cannot see through.
void split_all(modf_function routine, const std::vector<double> &values)
{
    const modf_function volatile function = routine;
    for (std::size_t i = 0; i < values_per_class; ++i) fractional[i] = function(values[i], &integral[i]);
}

}  // namespace

int main(int argc, char **argv)
{
    (void)argc;
    void *c_math = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    const auto c_modf = c_math ? reinterpret_cast<modf_function>(dlsym(c_math, "modf")) : nullptr;
    if (!c_modf) {
        std::fprintf(stderr, "%s: cannot find the C library's modf: %s\n", argv[0], dlerror());
        return 1;
    }
    const std::pair<const char *, modf_function> routines[] = {
        {"ours", &modf}, {"libc", c_modf}, {"floor", &call_floor}};

    std::printf("marker %p\nvalues_per_class %zu\n", reinterpret_cast<void *>(&cost_marker), values_per_class);
    for (const input_class &c : input_classes) {
        const std::vector<double> values = draw_values(c);
        const std::vector<double> fresh = draw_values(c, fresh_values_seed);
        for (const auto &[name, function] : routines) {
            split_all(function, values);  // warm: nothing is resolved or first touched inside a stretch
            cost_marker();
            split_all(function, values);
            cost_marker();
            split_all(function, values);
            split_all(function, fresh);
            cost_marker();
            std::printf("stretch %s %s\n", c.name, name);
        }
    }
    std::fflush(stdout);
    dlclose(c_math);
    return 0;
}
