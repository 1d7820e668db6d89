// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Multiplies a pair of doubles in the vector unit, where the processor has
   one: the machine-code check must reject it. */
typedef double double_pair __attribute__((vector_size(16)));

double fixture(double value, double *iptr);

double fixture(double value, double *iptr)
{
    double_pair pair = {value, *iptr};
    pair = pair * pair;
    *iptr = pair[1];
    return pair[0];
}
