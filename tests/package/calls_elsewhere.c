/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* An archive that needs a symbol, which the build's check of the library's
   archive must refuse. */
extern int elsewhere(void);
int calls_elsewhere(void) { return elsewhere(); }
