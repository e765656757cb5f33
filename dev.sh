#!/usr/bin/env bash
# Builds and starts the program, builds it and runs every test, or builds its Debian
# package.
#   ./dev.sh run      install what the program needs, build it, start it in its own
#                     folder (the one used last, the first time ~/.local/share/Chatbot/Chatbot)
#   ./dev.sh test     install what the tests need, build, run every test
#   ./dev.sh package  install what packaging needs, build chatbot_<version>_amd64.deb here
# Every step is idempotent: packages already present are not fetched again and
# the build only recompiles what changed.
set -euo pipefail
cd "$(dirname "$0")"

# QtKeychain reaches GNOME Keyring through libsecret, which it loads at run time. The
# colour emoji font shows the emoji people write in the Conversations tab.
RUN_PACKAGES=(cmake make g++ qtbase5-dev qttools5-dev qttools5-dev-tools libqxmpp-dev
              qtkeychain-qt5-dev libsecret-1-0 qttranslations5-l10n fonts-noto-color-emoji
              libqt5charts5-dev libqt5websockets5-dev libhttp-parser-dev)
# dpkg-shlibdeps (dpkg-dev) and file find the libraries' packages for the package's
# dependencies.
PACKAGE_PACKAGES=("${RUN_PACKAGES[@]}" dpkg-dev file)
TEST_PACKAGES=("${PACKAGE_PACKAGES[@]}" prosody openssl xvfb xauth imagemagick x11-utils libx11-dev
               clang libclang-rt-14-dev desktop-file-utils appstream
               dbus-daemon dbus-bin gnome-keyring
               chromium chromium-driver python3-selenium)
BUILD_DIR=build
PACKAGE_BUILD_DIR=build-package
FUZZ_BUILD_DIR=build-fuzz
FUZZ_SECONDS=${FUZZ_SECONDS:-35}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' \
            || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
}

# build ON|OFF: with ON the tests, benchmarks and fuzz targets are built as well.
build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTS="$1" >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)"
}

# Each target runs FUZZ_SECONDS on its own corpus (tests/fuzz/corpus/<name>), which
# keeps what it finds between runs in the fuzz build directory.
FUZZ_TARGETS=(aiml aimlfile rulefile conversationlog stanza memoryfile)

run_fuzzers() {
    CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -DBUILD_TESTS=ON -DFUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$FUZZ_BUILD_DIR" -j"$(nproc)" \
        --target "${FUZZ_TARGETS[@]/#/fuzz_}"
    for name in "${FUZZ_TARGETS[@]}"; do
        local corpus="$FUZZ_BUILD_DIR/fuzz-corpus/$name"
        mkdir -p "$corpus"
        cp -n "tests/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
        (cd "$FUZZ_BUILD_DIR" && "./tests/fuzz/fuzz_$name" -max_total_time="$FUZZ_SECONDS" \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "fuzz-corpus/$name")
    done
}

build_package() {
    cmake -S . -B "$PACKAGE_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
    cmake --build "$PACKAGE_BUILD_DIR" -j"$(nproc)"
    rm -rf "$PACKAGE_BUILD_DIR/packages"
    cpack --config "$PACKAGE_BUILD_DIR/CPackConfig.cmake" -B "$PACKAGE_BUILD_DIR/packages"
    rm -f chatbot_*_amd64.deb
    cp "$PACKAGE_BUILD_DIR"/packages/chatbot_*_amd64.deb .
    echo "Built $(ls chatbot_*_amd64.deb); install it with: apt install ./chatbot_*_amd64.deb"
}

case "${1:-}" in
run)
    install_packages "${RUN_PACKAGES[@]}"
    build OFF
    # As the menu entry starts it: in a folder of its own (the folder used last, the
    # first time the user's data folder), never in this checkout. It prints the folder.
    exec "$BUILD_DIR/chatbot" --data-folder
    ;;
test)
    install_packages "${TEST_PACKAGES[@]}"
    build ON
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
    run_fuzzers
    ;;
package)
    install_packages "${PACKAGE_PACKAGES[@]}"
    build_package
    ;;
*)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
