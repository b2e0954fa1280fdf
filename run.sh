#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program.
#   ./run.sh           the test editor with the sample test open
#   ./run.sh client    the test-taking program
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build

case "${1:-editor}" in
    editor) program=build/editor/test-editor; args=(build/examples/sample.test) ;;
    client) program=build/client/test-client; args=() ;;
    *) echo "usage: ./run.sh [editor|client]" >&2; exit 2 ;;
esac
# The sample test is made at build time; until it is, the editor starts empty.
if [ ${#args[@]} -gt 0 ] && [ ! -f "${args[0]}" ]; then
    args=()
fi
if [ ! -x "$program" ]; then
    echo "$program is not built yet." >&2
    exit 1
fi
exec "$program" "${args[@]}"
