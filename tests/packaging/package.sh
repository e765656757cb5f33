#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks what it holds and what it
# depends on, installs it into a temporary tree (dpkg-deb -x) and starts the installed
# program on a virtual X display in a fresh home: as the menu entry starts it, it works
# in the user's data folder; with --workdir, in that folder.
#   package.sh BUILD_DIR VERSION APP_ID CLOSER
set -euo pipefail

WAIT_STEPS=150      # 0.2 s each

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "${1:-}" = --inside ]; then
    # On the virtual display: start the program, wait for its window and its files,
    # close the window as a user would.
    #   package.sh --inside CLOSER EXPECTED_FOLDER PROGRAM [ARGUMENTS...]
    closer=$2
    expected=$3
    shift 3
    "$@" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    window=""
    for _ in $(seq "$WAIT_STEPS"); do
        # The main window, not the toolkit's client-leader window of the same title.
        window=$(xwininfo -root -tree 2>/dev/null | awk '/"Chatbot": \("chatbot"/ { print $1; exit }')
        [ -n "$window" ] && [ -e "$expected/chat_conversations.log" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
        sleep 0.2
    done
    [ -n "$window" ] || fail "no window titled Chatbot appeared"
    for file in aiml_parser.log chat_conversations.log; do
        [ -e "$expected/$file" ] || fail "$file was not written to $expected"
    done
    "$closer" "$window" || fail "could not ask the window to close"
    wait "$pid" || fail "the program ended with status $?"
    trap - EXIT
    exit 0
fi

build_dir=$(realpath "$1")
version=$2
app_id=$3
closer=$(realpath "$4")
self=$(realpath "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1. The package.
cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
deb="$work/out/chatbot_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

# 2. What it installs: the program, its menu entry, its icon in the theme's sizes and
#    its metainfo, nothing else.
expected_files="./usr/bin/chatbot
./usr/share/applications/$app_id.desktop
./usr/share/metainfo/$app_id.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    expected_files+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
done
if [ -e "$(dirname "$self")/../../packaging/chatbot.service" ]; then
    expected_files+=$'\n'"./usr/lib/systemd/system/chatbot.service"
fi
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$(sort <<<"$expected_files")" ] \
    || fail "the package holds:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected_files"

# 3. What it depends on: the libraries the program is linked with, and Qt's own
#    Spanish texts.
depends=$(dpkg-deb -f "$deb" Depends)
required="libqt5core5a libqt5gui5 libqt5widgets5 libqt5network5 libqt5xml5 libqxmpp3
          libqt5keychain1 qttranslations5-l10n"
for package in $required; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "no dependency on $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/bin/chatbot"

# The service unit is well formed (with its program where the package was unpacked).
unit="$work/root/usr/lib/systemd/system/chatbot.service"
if [ -e "$unit" ] && command -v systemd-analyze >/dev/null; then
    sed "s|/usr/bin/chatbot|$program|" "$unit" >"$work/chatbot.service"
    systemd-analyze verify --man=no "$work/chatbot.service" || fail "the service unit does not verify"
fi

# 4. The installed program answers without a display.
answer=$(env -u DISPLAY -u QT_QPA_PLATFORM "$program" --version)
[ "$answer" = "chatbot $version" ] || fail "--version printed '$answer'"
# With a display the toolkit's own options are left to it.
answer=$(QT_QPA_PLATFORM=offscreen "$program" -style fusion --version 2>/dev/null)
[ "$answer" = "chatbot $version" ] || fail "-style fusion --version printed '$answer'"

# 5. Started in a fresh home from an empty directory: with --workdir it works in that
#    folder (created), as the menu entry starts it in the user's data folder, and never
#    in the directory it was started from.
home="$work/home"
start="$work/start"
mkdir -p "$home" "$start" "$work/runtime"
chmod 700 "$work/runtime"
menu_command=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/$app_id.desktop")
[[ "$menu_command" == "chatbot "* ]] || fail "unexpected Exec line: $menu_command"
data_folder="$home/.local/share/Chatbot/Chatbot"
run_on_display() {
    (cd "$start" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u QT_QPA_PLATFORM HOME="$home" \
        XDG_RUNTIME_DIR="$work/runtime" \
        xvfb-run -a -n $((RANDOM % 400 + 100)) -s "-screen 0 1280x800x24" "$self" --inside "$closer" "$@")
}
run_on_display "$work/chosen/bot" "$program" --workdir "$work/chosen/bot"
[ ! -e "$data_folder" ] || fail "--workdir also wrote to the data folder"
# shellcheck disable=SC2086  # the menu's command line is split as the desktop splits it
run_on_display "$data_folder" "$program" ${menu_command#chatbot }
[ -z "$(ls -A "$start")" ] || fail "files were written to the start directory: $(ls -A "$start")"
echo "package $(basename "$deb") checked; the installed program works in --workdir and in $data_folder"
