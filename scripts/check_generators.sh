#!/usr/bin/env bash
# Builds the generators of the product data (they are left out of the normal build) and checks that
# each still writes the committed file byte for byte: the photograph, the example board's photograph,
# the icon file and the PNGs of the icon theme.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=build/generators
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake -S tools/generators -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
"$build/make_board_photo" "$out/TQ5210.jpg" >/dev/null
"$build/make_example_photo" "$out/TQ8044.jpg" >/dev/null
"$build/make_icon" "$out/Settings.ico" >/dev/null
status=0
check() {
    if ! cmp -s "$1" "$2"; then
        echo "check_generators: $2 differs from what its generator writes" >&2
        status=1
    fi
}
check "$out/TQ5210.jpg" resources/TQ5210.jpg
check "$out/TQ8044.jpg" examples/TQ8044/TQ8044.jpg
check "$out/Settings.ico" resources/Settings.ico
for png in resources/icons/*/tq5210-settings.png; do
    size=$(basename "$(dirname "$png")")
    "$build/make_icon" "$out/$size.png" "${size%%x*}" >/dev/null
    check "$out/$size.png" "$png"
done
[ "$status" -eq 0 ] && echo "check_generators: the photographs and the icons are what their generators write"
exit "$status"
