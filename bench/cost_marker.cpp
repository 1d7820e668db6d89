// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Marks the start and end of a counted stretch in an instruction trace: in its
// own translation unit, so every call reaches it.
extern "C" void cost_marker() {}
