#!/usr/bin/env bash
# Builds the Debian package of the guide from the release configuration, checks its metadata and
# contents, and runs the installed-program tests on the package unpacked into a scratch folder.
# Prints the path of the package.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

install_missing_packages
build_preset release tq5210-settings e2e_tests
build=$PWD/build/release

(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 || {
    cat "$build/cpack.log" >&2
    exit 1
}
package=$(ls -t "$build"/tq5210-settings_*.deb | head -n 1)

fail() {
    echo "error: $package: $*" >&2
    exit 1
}

info=$(dpkg-deb -I "$package")
echo "$info"
depends=$(dpkg-deb -f "$package" Depends)
# Package names only, one a line, without versions.
depended_on=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
# The program links Qt's widgets and libjpeg itself; the X platform plugin comes with libqt6gui6.
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libstdc++6 libc6; do
    grep -qx "$needed" <<<"$depended_on" || fail "Depends lacks $needed: $depends"
done
! grep -q '^libasan' <<<"$depended_on" || fail "built with the address sanitizer: $depends"

contents=$(dpkg-deb -c "$package")
echo "$contents"
expected=(./usr/bin/tq5210-settings ./usr/share/applications/tq5210-settings.desktop)
for size in 16 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tq5210-settings.png")
done
for path in "${expected[@]}"; do
    grep -q " $path\$" <<<"$contents" || fail "does not hold $path"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
TQ5210_INSTALLED_ROOT=$root "$build/tests/e2e/e2e_tests" --gtest_filter='InstalledProgram.*'

echo "Package: $package"
