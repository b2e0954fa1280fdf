#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
#   ./test.sh              the ordinary build (build/)
#   ./test.sh --sanitize   the same tests built with ASan and UBSan (build-asan/)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    scripts/build.sh "$dir" -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
    dir=build
    scripts/build.sh "$dir"
fi

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
