#!/usr/bin/env bash
# Installs what is missing, builds the given preset (release by default, or asan) and runs every
# test, the end-to-end tests on their own virtual displays included; the soak run (label soak) is
# left out. With fuzz, builds the fuzz targets with Clang and runs each for a few seconds over its
# corpus instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/setup.sh

preset=${1:-release}
case "$preset" in
release | asan) ;;
fuzz)
    install_missing_packages "${fuzz_packages[@]}"
    build_preset fuzz
    exec fuzz/run.sh build/fuzz 5
    ;;
*)
    echo "usage: ./test.sh [release|asan|fuzz]" >&2
    exit 2
    ;;
esac

install_missing_packages
build_preset "$preset"
ctest --preset "$preset" --output-on-failure -j2 -LE soak
