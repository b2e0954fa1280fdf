#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them.
#   scripts/bench.sh [benchmark option...]    e.g. --benchmark_filter=Load
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh libbenchmark-dev
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF
build-bench/bench/bench_testfile "$@"
build-bench/bench/bench_banks "$@"
build-bench/bench/bench_stats "$@"
