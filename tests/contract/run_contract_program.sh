#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Runs a contract-check program (under its emulator, if any) and holds it to
# what it must report, by its exit status and by its last line both:
# "passed": status 0 and "modf contract: passed", or a skip to ctest (77)
# where it says "nothing could be checked here" with a failure status (77,
# or on bare metal, whose exit can tell only success from failure, any);
# "FAILED": a failure status,
# not 77, and "modf contract: FAILED". So an exit path that turns a failure
# into success, or a program that ends without its verdict, fails the test.
# Usage: run_contract_program.sh passed|FAILED COMMAND...
expected=$1
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
case $expected in
passed)
    if [ "$status" -eq 0 ] && printf '%s\n' "$output" | grep -q "modf contract: passed"; then exit 0; fi
    if [ "$status" -ne 0 ] && printf '%s\n' "$output" | grep -q "modf contract: nothing could be checked here"; then
        exit 77
    fi ;;
FAILED)
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && printf '%s\n' "$output" | grep -q "modf contract: FAILED"; then
        echo "failed, as it must"
        exit 0
    fi ;;
esac
echo "expected the program to report that it $expected; it ended with status $status"
exit 1
