#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs them, and ends with one table of
# every case: what was measured, the ratio to its goal, and "NOT MET" where the
# goal is not met.
#   scripts/bench.sh [benchmark option...]    e.g. --benchmark_filter=Load
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh libbenchmark-dev
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
export BENCH_SUMMARY=$summary
for program in bench_testfile bench_editor bench_stats bench_banks bench_class bench_classroom \
    bench_school; do
    build-bench/bench/$program "$@" || echo "$program ended with status $?"
done
echo
echo "All cases:"
cat "$summary"
