// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
/* Keeps the last split in thread-local storage, which position-independent
   code reaches by a call that objdump prints behind prefix tokens
   (data16 data16 rex.W call __tls_get_addr): the machine-code check must
   reject it. */
double fixture(double value, double *iptr);

static __thread volatile double last_argument;

double fixture(double value, double *iptr)
{
    last_argument = value;
    *iptr = value;
    return value;
}
