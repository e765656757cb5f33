#!/usr/bin/env bash
# Starts the real program on a virtual X display in an empty working directory, checks
# that its window appears titled "Chatbot" with a drawn picture, closes it as a user
# would and checks that nothing was saved: an unchanged rule base is never written.
#   smoke.sh CHATBOT CLOSER SCREENSHOT
set -euo pipefail

MIN_COLOURS=50
WAIT_STEPS=150      # 0.2 s each

if [ "${1:-}" != --inside ]; then
    chatbot=$(realpath "$1")
    closer=$(realpath "$2")
    screenshot=$(realpath -m "$3")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    xvfb-run -a -s "-screen 0 1280x800x24" "$(realpath "$0")" --inside \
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

"$chatbot" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq "$WAIT_STEPS"); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Chatbot": \(/ { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
    sleep 0.2
done
[ -n "$window" ] || fail "no window titled Chatbot appeared"

title=$(xprop -id "$window" _NET_WM_NAME)
[[ "$title" == *'= "Chatbot"' ]] || fail "unexpected window title: $title"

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
