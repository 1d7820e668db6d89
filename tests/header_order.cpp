// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The same check as header_order.c, compiled as C++.
#include "header_order.c"
