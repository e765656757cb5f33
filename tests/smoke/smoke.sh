#!/usr/bin/env bash
# Starts the real program on a virtual X display in an empty working directory, checks
# that its window appears titled "Chatbot", fitted to 0.8 of the screen and centred,
# with a drawn picture, closes it as a user would and checks that nothing was saved: an
# unchanged rule base is never written.
#   smoke.sh CHATBOT CLOSER SCREENSHOT
set -euo pipefail

MIN_COLOURS=50
WAIT_STEPS=150      # 0.2 s each
# Smaller than the window's own 1024 x 600, so it is shrunk to 0.8 of each side.
SCREEN=1000x700
EXPECTED_GEOMETRY="800x560+100+70"

if [ "${1:-}" != --inside ]; then
    chatbot=$(realpath "$1")
    closer=$(realpath "$2")
    screenshot=$(realpath -m "$3")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    # The program's settings go to the temporary folder, never to the user's own.
    export XDG_CONFIG_HOME="$work/config"
    # A random first display number: other runs may be starting a display right now.
    xvfb-run -a -n $((RANDOM % 400 + 100)) -s "-screen 0 ${SCREEN}x24" "$(realpath "$0")" --inside \
        "$chatbot" "$closer" "$screenshot"
    exit $?
fi

chatbot=$2
closer=$3
screenshot=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Without a session bus, so that the program's look for a keyring neither reaches the
# user's nor starts one.
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus "$chatbot" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq "$WAIT_STEPS"); do
    # The toolkit's client-leader window is titled with the program's name as well; the
    # main window is the one with a window class.
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Chatbot": \("chatbot"/ { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
    sleep 0.2
done
[ -n "$window" ] || fail "no window titled Chatbot appeared"

title=$(xprop -id "$window" _NET_WM_NAME)
[[ "$title" == *'= "Chatbot"' ]] || fail "unexpected window title: $title"

# Without a window manager the window keeps exactly the geometry the program gave it.
geometry=$(xwininfo -id "$window" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { printf "%sx%s+%s+%s", w, h, x, y }')
[ "$geometry" = "$EXPECTED_GEOMETRY" ] \
    || fail "window geometry $geometry, expected $EXPECTED_GEOMETRY"

sleep 1    # let the first frame be painted
import -window root "$screenshot"
colours=$(convert "$screenshot" -format %k info:)
[ "$colours" -gt "$MIN_COLOURS" ] || fail "the screen looks blank ($colours colours)"
echo "window $window titled Chatbot; screenshot with $colours colours: $screenshot"

"$closer" "$window" || fail "could not ask the window to close"
for _ in $(seq "$WAIT_STEPS"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
wait "$pid" || fail "the program ended with status $?"
trap - EXIT

[ ! -e rules.dat ] || fail "rules.dat was written although nothing changed"
echo "closed cleanly, no rules.dat written"
