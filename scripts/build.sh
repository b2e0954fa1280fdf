#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh BUILD_DIR [cmake option...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
# Let every checkout of the project share the compiler cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir"
