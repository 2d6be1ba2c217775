#!/usr/bin/env bash
# Builds the Debian package of the guide from the release configuration and checks it as a
# distribution would: lintian with every tag shown (any tag fails), appstreamcli on its AppStream
# metainfo (any issue fails), man --warnings on its manual pages (any warning fails), and its
# dependencies and contents. Then runs both installed programs from the package unpacked into a
# scratch folder: the guide started from its desktop entry on a private display, and the board
# checker on the product's own board. Prints the path of the package.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

install_missing_packages
build_preset release tq5210-settings tq5210-check-board package_documents e2e_tests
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
# The programs link Qt's widgets and libjpeg themselves; the X and offscreen platform plugins come
# with libqt6gui6.
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libstdc++6 libc6; do
    grep -qx "$needed" <<<"$depended_on" || fail "Depends lacks $needed: $depends"
done
! grep -q '^libasan' <<<"$depended_on" || fail "built with the address sanitizer: $depends"

contents=$(dpkg-deb -c "$package")
echo "$contents"
pages=(tq5210-settings tq5210-check-board)
metainfo=./usr/share/metainfo/org.example.tq5210.settings.metainfo.xml
expected=(./usr/bin/tq5210-settings ./usr/bin/tq5210-check-board
    ./usr/share/applications/tq5210-settings.desktop "$metainfo"
    ./usr/share/doc/tq5210-settings/copyright ./usr/share/doc/tq5210-settings/changelog.gz
    ./usr/share/doc/tq5210-settings/board-definition.md.gz
    ./usr/share/doc/tq5210-settings/examples/TQ8044/TQ8044.board
    ./usr/share/doc/tq5210-settings/examples/TQ8044/TQ8044.jpg)
for page in "${pages[@]}"; do
    expected+=("./usr/share/man/man1/$page.1.gz")
done
for size in 16 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tq5210-settings.png")
done
for path in "${expected[@]}"; do
    grep -q " $path\$" <<<"$contents" || fail "does not hold $path"
done

# From here on every check runs, each printing what it found, and the script fails at the end if
# any of them did.
problems=()
problem() {
    echo "error: $*" >&2
    problems+=("$*")
}

# Debian's own checks, with every tag of every level shown. The package must have none at all:
# errors and warnings are what a distribution refuses, and the info level holds the hardening tags.
# Lintian warns against running as root, which CI does, but allows it when asked.
lintian_options=(--display-experimental --display-info --display-level +pedantic --verbose
    --fail-on error,warning,info,pedantic,experimental)
((EUID != 0)) || lintian_options+=(--allow-root)
echo "lintian ${lintian_options[*]} $(basename "$package"):"
lintian_status=0
lintian "${lintian_options[@]}" "$package" || lintian_status=$?
case $lintian_status in
0) echo "lintian: no tags" ;;
2) problem "lintian reported the tags above" ;;
*) problem "lintian did not run (exit status $lintian_status)" ;;
esac

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"

# The metainfo alone, then with the desktop entry and icons it names, as software centres read
# them. --strict fails on any issue but the pedantic ones, which are shown too. No network here:
# the homepage and screenshot addresses are not fetched.
appstream_options=(--no-net --strict --pedantic --explain)
echo "appstreamcli validate ${appstream_options[*]} ${metainfo#./}:"
appstreamcli validate "${appstream_options[@]}" "$root/$metainfo" ||
    problem "appstreamcli validate reported the issues above"
echo "appstreamcli validate-tree ${appstream_options[*]} (the unpacked package):"
appstreamcli validate-tree "${appstream_options[@]}" "$root" ||
    problem "appstreamcli validate-tree reported the issues above"

# The manual pages as man formats them, with groff's warnings on; and their NAME lines, which
# whatis and apropos read.
for page in "${pages[@]}"; do
    manual=$root/usr/share/man/man1/$page.1.gz
    if ! warnings=$(man --warnings -l "$manual" 2>&1 >/dev/null); then
        problem "man could not format $page(1): $warnings"
    elif [[ -n "$warnings" ]]; then
        problem "man --warnings on $page(1): $warnings"
    else
        echo "man --warnings -l $page.1.gz: no warnings"
    fi
    whatis=$(lexgrog "$manual" | sed 's/^[^:]*: *//')
    [[ "$whatis" == "\"$page - "* ]] || problem "$page(1) has no NAME line for whatis: $whatis"
done

# The guide, started from its desktop entry on a private display.
TQ5210_INSTALLED_ROOT=$root "$build/tests/e2e/e2e_tests" --gtest_filter='InstalledProgram.*' ||
    problem "the installed guide failed the tests above"

# The board checker on the product's own board, with pictures of its windows; it needs no display.
checker=$root/usr/bin/tq5210-check-board
"$checker" --help | grep -q '^usage: tq5210-check-board' || problem "tq5210-check-board --help prints no usage"
pictures=$root/pictures
if env -u DISPLAY "$checker" --strict --png "$pictures" resources/TMainForm.board; then
    if [[ "$(file -b "$pictures/MainForm.png")" == "PNG image data, "* ]]; then
        echo "tq5210-check-board: the product's board passes with no errors and no warnings"
    else
        problem "tq5210-check-board --png saved no picture of the main window"
    fi
else
    problem "the installed tq5210-check-board --strict failed on the product's board"
fi
# The example board as installed, read where the package put it.
if env -u DISPLAY "$checker" --strict "$root/usr/share/doc/tq5210-settings/examples/TQ8044/TQ8044.board"; then
    echo "tq5210-check-board: the installed example board passes with no errors and no warnings"
else
    problem "the installed tq5210-check-board --strict failed on the installed example board"
fi

if ((${#problems[@]} > 0)); then
    echo "error: $package failed ${#problems[@]} check(s):" >&2
    printf '  %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "Package: $package"
