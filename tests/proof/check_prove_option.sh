#!/bin/sh
# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# -DCOMPAT_MODF_PROVE=ON: a copy of the source builds, its archive proved;
# with a fault put into the copy's source (the zero of a value with no
# fraction bit below the point made +0, whatever its sign), the build fails
# by the obligation it breaks, and fails again when run again; and without
# the prover's modules, the configuration stops and says what to install.
# Usage: check_prove_option.sh SOURCE_DIR C++_COMPILER
set -eu
source_dir=$1 cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | (mkdir "$work/source" && tar -C "$work/source" -xf -)
configure() {  # SUFFIX [OPTION...]: configured in build SUFFIX
    build=$work/build$1
    shift
    cmake -S "$work/source" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCOMPAT_MODF_PROVE=ON \
        -DCOMPAT_MODF_BUILD_TESTS=OFF -DCOMPAT_MODF_BUILD_EXAMPLES=OFF "$@"
}
configure "" >/dev/null
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; echo "the faithful copy does not build and prove"; exit 1; }
grep -q "^modf: proved" "$work/log" || { cat "$work/log"; echo "the build did not prove its archive"; exit 1; }
echo "the faithful copy: built and proved"

split=$work/source/src/split_with_64_bit_words.h
[ -f "$split" ] && grep -q "return bits.signed_zero().value();" "$split" || { echo "the fault's place is not in $split"; exit 1; }
sed -i 's/return bits\.signed_zero()\.value();/return 0.0;/' "$split"
for attempt in first again; do
    if cmake --build "$work/build" >"$work/log" 2>&1; then
        cat "$work/log"; echo "the build with a fault in its source succeeds ($attempt)"; exit 1
    fi
    grep -q "FAILS \[fractional-part\]" "$work/log" && grep -q "^modf: NOT PROVED" "$work/log" ||
        { cat "$work/log"; echo "the build failed, but not by the proof's fractional-part ($attempt)"; exit 1; }
    echo "the copy with a fault: the build fails by [fractional-part] ($attempt)"
done

printf '#!/bin/sh\nexit 1\n' >"$work/python-without-modules"
chmod +x "$work/python-without-modules"
if configure -without -DCOMPAT_MODF_PROVER_PYTHON="$work/python-without-modules" >"$work/log" 2>&1; then
    cat "$work/log"; echo "the configuration goes on without the prover's modules"; exit 1
fi
grep -q "python3-capstone" "$work/log" || { cat "$work/log"; echo "the refusal does not say what to install"; exit 1; }
echo "without the prover's modules: the configuration stops and names them"
