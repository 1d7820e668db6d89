/* SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception */
/* What each board gives the firmware's main: a console and a way to stop. */
#ifndef FIRMWARE_BOARD_H
#define FIRMWARE_BOARD_H

/* Writes a NUL-terminated line to the board's console. */
void board_print(const char *text);

/* Ends the run: status 0 for success, anything else for failure. */
void board_exit(int status) __attribute__((noreturn));

#endif
