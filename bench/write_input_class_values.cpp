// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Draws the values of each class of inputs and its fresh values, as
// modf_cost_passes does, and writes them as the C++ definition that
// input_class_values.h declares, to the file named by its argument. It runs
// on the build's host, for a target program that cannot draw them.
#include "input_class_values.h"
#include "input_classes.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <iterator>

namespace {

void write_patterns(std::FILE *out, const std::vector<double> &values)
{
    std::fprintf(out, "     {");
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%s0x%016" PRIx64 "u", i == 0 ? "" : i % 4 ? ", " : ",\n      ",
                     std::bit_cast<std::uint64_t>(values[i]));
    std::fprintf(out, "}");
}

}  // namespace

int main(int argc, char **argv)
{
    using namespace modf_bench;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Written by write_input_class_values: the values of input_classes.h's classes.\n"
                      "#include \"input_class_values.h\"\n\nnamespace modf_bench {\n\n"
                      "const drawn_class drawn_classes[] = {\n");
    for (const input_class &c : input_classes) {
        std::fprintf(out, "    {\"%s\",\n", c.name);
        write_patterns(out, draw_values(c));
        std::fprintf(out, ",\n");
        write_patterns(out, draw_values(c, fresh_values_seed));
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\nconst unsigned drawn_class_count = %zu;\n\n}  // namespace modf_bench\n",
                 std::size(input_classes));
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
