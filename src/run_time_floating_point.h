// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// The floating-point environment of run time, kept for the split's code.
//
// Clang, where it can, keeps it by pragma whatever the options (GCC has no
// such pragma, and the build refuses GCC without its options). Where Clang
// cannot (Clang 14 but for x86, PowerPC and IBM Z), the code keeps its order
// itself: each floating-point operation reads an operand back from *iptr
// through a volatile access, which no compiler moves before the store, out
// of its branch or away.
#ifndef COMPAT_MODF_RUN_TIME_FLOATING_POINT_H
#define COMPAT_MODF_RUN_TIME_FLOATING_POINT_H

#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__) || defined(__powerpc__) || defined(__s390x__))
#pragma STDC FENV_ACCESS ON
#endif

#endif
