#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
# Inputs that crash are saved in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh clang-14 libclang-rt-14-dev

dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DFUZZING=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$dir"

corpus_seeds() {
    case "$1" in
        fuzz_test_file)
            ls tests/common/golden/*.test build/examples/*.test fuzz/seeds/"$1"/* 2>/dev/null || true ;;
        *) ls fuzz/seeds/"$1"/* 2>/dev/null || true ;;
    esac
}

mkdir -p "$dir/findings"
for target in "$dir"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$dir/corpus/$name"
    mkdir -p "$corpus"
    for seed in $(corpus_seeds "$name"); do cp -n "$seed" "$corpus/" ; done
    echo "== $name: ${seconds}s"
    "$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/findings/$name-" -print_final_stats=1 2>&1 | tail -n 4
done
