# Shared set-up of run.sh and test.sh, meant to be sourced: installs the Debian packages the guide
# needs that are missing, and configures and builds a CMake preset.

guide_packages=(
    # Compiler and build tools.
    g++ cmake ninja-build pkg-config
    # Qt 6 Widgets; Qt's CMake files also look for the OpenGL headers. The X11 client library's
    # headers, for what the platform asks of the window manager itself.
    qt6-base-dev libgl-dev libxcb1-dev
    # The decoder of the board photograph; zlib for the icon generator's PNGs.
    libjpeg62-turbo-dev zlib1g-dev
    # Tests and benchmarks.
    libgtest-dev libgmock-dev libbenchmark-dev
    # A virtual display with two real window managers (xfwm4 reaches its settings over a session
    # bus of its own), and the tools that drive and photograph it.
    xvfb xauth openbox xfwm4 dbus-daemon xdotool wmctrl imagemagick x11-utils fonts-dejavu-core
    # The desktop's accessibility bus and the Python reader of it that screen readers use, for the
    # test that works the guide as a screen reader does (dbus-run-session comes with dbus-daemon).
    at-spi2-core python3-pyatspi
    # Checking the desktop entry; building the Debian package and its manual pages, and checking
    # the package, its AppStream metainfo and its manual pages.
    desktop-file-utils dpkg-dev file scdoc lintian appstream man-db
    # Peak memory of whole processes, for the benchmarks.
    time
)

# The fuzz targets are built with Clang and its libFuzzer runtime (./test.sh fuzz only).
fuzz_packages=(clang-14 libclang-rt-14-dev)

# Installs what is missing of the guide's packages and of any further packages named.
install_missing_packages() {
    local wanted=("${guide_packages[@]}" "$@")
    if ! command -v dpkg-query >/dev/null; then
        echo "warning: not a Debian system; make sure these are installed: ${wanted[*]}" >&2
        return 0
    fi
    local package missing=()
    for package in "${wanted[@]}"; do
        if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    local as_root=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "error: these packages are missing and installing them needs root or sudo: ${missing[*]}" >&2
            return 1
        fi
        as_root=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds one of the presets of CMakePresets.json (release, asan, fuzz) in
# build/<preset>: the preset's targets, or only the targets named after the preset.
build_preset() {
    local preset=$1
    shift
    cmake --preset "$preset"
    if (($# > 0)); then
        cmake --build --preset "$preset" --target "$@"
    else
        cmake --build --preset "$preset"
    fi
}
