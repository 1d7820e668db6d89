// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The cost of a call and its memory traffic alone: the same signature as
// modf, in its own translation unit so the benchmark cannot inline it.
extern "C" double call_floor(double value, double *iptr)
{
    *iptr = value;
    return value;
}
