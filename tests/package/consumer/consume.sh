# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Sourced by the package checks: builds the consumer (this directory) with
# CMake or its program with pkg-config's flags, each linked with m in both
# orders, and checks which modf each program runs, by its symbols and by
# what it prints (modf_origin.c). The checks set, before sourcing:
#   source_dir, work    the library's sources, a scratch directory
#   consumer_cmake      the cmake to configure and build with (default: cmake)
#   consumer_cc         the C compiler and its flags for pkg-config's lines
#   consumer_run        the emulator's command that runs a program, if any
#   consumer_cxx        the C++ compiler that builds the embedded library, if not CMake's choice
#   consumer_on_host    non-empty where the programs are the host's, which the docs' check reads
consumer=$source_dir/tests/package/consumer
: "${consumer_cmake:=cmake}" "${consumer_cc:=cc}" "${consumer_run:=}" "${consumer_cxx:=}" "${consumer_on_host:=}"

# modf_indexes READELF_OPTION FILE: the section index of each symbol modf (of
# any version) of FILE, the field before its name (64-bit PowerPC's local
# entry points add fields before both).
modf_indexes() {
    readelf -W "$1" "$2" | awk '{ for (i = 8; i <= NF; i++) if ($i ~ /^modf(@|$)/) print $(i - 1) }'
}

# first_maths_library PROGRAM: the first library the program needs of those that define modf.
first_maths_library() {
    readelf -W -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | grep -E '^lib(compat_modf|m|c)\.so' | head -n 1
}

fail() {
    echo "$*"
    exit 1
}

# expect_modf ORIGIN PROGRAM [SHARED_LIBRARY]: the program, or the shared
# library of its own that it takes modf from, runs the modf of ORIGIN:
#   program         this library's, defined in the program
#   hidden          this library's, defined in SHARED_LIBRARY and not exported
#   shared_library  this library's, from libcompat_modf.so.1, needed before the C library
#   host            the C library's, in a link where the docs say the order decides
# and -3.75 splits into -0.75 and -3. The loader also searches consumer_loader_path, if set.
expect_modf() {
    origin=$1 program=$2 user=${3:-$2}
    # shellcheck disable=SC2086
    output=$(LD_LIBRARY_PATH=${consumer_loader_path:-} $consumer_run "$program" </dev/null) || fail "$program failed: $output"
    echo "$output" | grep -qx -- '-3.75 splits into 0xbfe8000000000000 and 0xc008000000000000' ||
        fail "$program splits -3.75 wrongly: $output"
    if [ "$origin" = host ]; then
        echo "$output" | grep -q 'through iptr: stored as' || fail "$program stores NaNs as only this modf does: $output"
    else
        echo "$output" | grep -qx 'NaNs through iptr: bit for bit' || fail "$program runs another modf: $output"
    fi
    indexes=$(modf_indexes -s "$user")
    case $origin in
    program | hidden)
        echo "$indexes" | grep -qvx UND && ! echo "$indexes" | grep -qx UND || fail "$user does not define modf" ;;
    shared_library | host)
        modf_indexes --dyn-syms "$user" | grep -qx UND || fail "$user does not take modf from a shared library" ;;
    esac
    if [ "$origin" = hidden ] && [ -n "$(modf_indexes --dyn-syms "$user")" ]; then
        fail "$user exports modf"
    fi
    if [ "$origin" = shared_library ] && [ "$(first_maths_library "$user")" != libcompat_modf.so.1 ]; then
        fail "$user needs $(first_maths_library "$user") before libcompat_modf.so.1"
    fi
    # The line the docs give to tell which modf a program runs, on the host:
    # the program's own (T), or the library the loader binds it to.
    if [ -n "$consumer_on_host" ] && [ "$origin" != hidden ]; then
        said=$(
            export LD_LIBRARY_PATH="${consumer_loader_path:-}"
            nm "$program" | grep -w modf || :
            LD_DEBUG=bindings ldd -r "$program" 2>&1 | grep -w modf || :
        )
        case $origin in
        program) pattern=' T modf$' ;;
        shared_library) pattern="to .*/libcompat_modf\.so\.1 .*\`modf'" ;;
        host) pattern="to .*/lib[mc]\.so\.[0-9.]* .*\`modf'" ;;
        esac
        echo "$said" | grep -q "$pattern" || fail "the docs' check of $program says:" "$said"
    fi
}

# consume_with_cmake NAME KIND [CMAKE OPTIONS...]: the consumer configured with
# the options, its log in WORK/NAME.log; each of its programs runs this
# library's modf of KIND, static or shared, whatever the order of its link
# line. Through a shared library of the program's, the static kind's modf is
# that library's own; the shared kind's is the loader's first, here the C
# library's.
consume_with_cmake() {
    name=$1 kind=$2
    shift 2
    { "$consumer_cmake" -S "$consumer" -B "$work/$name" "$@" && "$consumer_cmake" --build "$work/$name"; } \
        </dev/null >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: the consumer does not build"; }
    if [ "$kind" = static ]; then
        set -- program program hidden "and in a shared library of the program's"
    else
        set -- shared_library shared_library host "(a shared library of the program's: the C library's, the loader's first)"
    fi
    expect_modf "$1" "$work/$name/library_then_m"
    expect_modf "$2" "$work/$name/m_then_library"
    expect_modf "$3" "$work/$name/through_shared_library" "$work/$name/libmodf_of_shared_library.so"
    echo "$name: the $kind library before m and after it $4: ok"
}

# consume_with_pkg_config NAME MODULE KIND PC_DIR [FLAGS...]: the consumer's
# program built with pkg-config's flags for MODULE, found in PC_DIR (or the
# system's directories, if empty), and FLAGS, as the README's line does it and
# with -lm first: the static kind runs this modf both ways, the shared kind
# only as the README orders it. The programs run with the libraries beside
# PC_DIR on the loader's path.
consume_with_pkg_config() {
    name=$1 module=$2 kind=$3 consumer_loader_path=${4%/pkgconfig}
    flags=$(PKG_CONFIG_PATH=$4 pkg-config --cflags --libs "$module")
    shift 4
    # shellcheck disable=SC2086
    $consumer_cc "$@" -o "$work/$name-library_then_m" "$consumer/modf_origin.c" $flags -lm &&
        $consumer_cc "$@" -o "$work/$name-m_then_library" "$consumer/modf_origin.c" -lm $flags ||
        fail "$name: the program does not build with: $flags"
    if [ "$kind" = static ]; then
        set -- program program "before -lm and after it"
    else
        set -- shared_library host "before -lm (after it: the C library's, the loader's first)"
    fi
    expect_modf "$1" "$work/$name-library_then_m"
    expect_modf "$2" "$work/$name-m_then_library"
    consumer_loader_path=
    echo "$name: pkg-config's $module, the $kind library $3: ok"
}

# consume_each PREFIX [CMAKE OPTIONS...] 3<TABLE: consume_with_cmake for each
# row of the table: the build's name (after PREFIX), the kind the programs
# must run, and the consumer's way (package, add_subdirectory, FetchContent),
# target (compat_modf::...), components and BUILD_SHARED_LIBS, '-' for none.
# The options name the package's place and the compilers.
consume_each() {
    prefix=$1
    shift
    while read -r row kind way target components shared <&3; do
        case $row in '#'* | '') continue ;; esac
        (
            set -- "$@" -DCONSUMER_WAY="$way" -DCONSUMER_TARGET="compat_modf::$target"
            [ "$components" = - ] || set -- "$@" -DCONSUMER_COMPONENTS="$components"
            [ "$shared" = - ] || set -- "$@" -DBUILD_SHARED_LIBS="$shared"
            [ "$way" = package ] || set -- "$@" -DCOMPAT_MODF_SOURCE_DIR="$source_dir" \
                ${consumer_cxx:+-DCMAKE_CXX_COMPILER="$consumer_cxx"}
            consume_with_cmake "$prefix$row" "$kind" "$@"
        ) || exit 1
    done
}
