#!/usr/bin/env bash
# Runs a program on an X server of its own, with no window manager, and answers each message box
# it shows with one Return once the box holds the keyboard. Prints the program's output and,
# last, "boxes answered: N"; fails when the program fails, when a box does not take the keyboard
# or does not go on Return, or when the program showed another number of boxes than expected.
# Usage: answer_boxes.sh CAPTION EXPECTED_BOXES PROGRAM
set -euo pipefail

caption=$1
expected=$2
program=$3
output=$(mktemp)
display_number=$(mktemp)
xvfb=
trap 'rm -f "$output" "$display_number"; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT

# An X server of its own: Xvfb picks a free display itself and writes its number once it takes
# connections, so that no other server started at the same time can take it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_number" 2>/dev/null &
xvfb=$!
for _ in $(seq 600); do
    [ -s "$display_number" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done
[ -s "$display_number" ] || { echo "Xvfb did not start within a minute"; exit 1; }
export DISPLAY=":$(cat "$display_number")"

# Holds until the command succeeds, or fails after a minute.
within_a_minute() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
box_has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
box_gone() { ! xdotool search --name "^${caption}\$" >/dev/null 2>&1; }

# Ends the run as failed, with what the program had said.
give_up() {
    echo "$1"
    kill "$pid" 2>/dev/null || true
    cat "$output"
    exit 1
}

"$program" >"$output" &
pid=$!
answered=0
while kill -0 "$pid" 2>/dev/null; do
    if box=$(xdotool search --name "^${caption}\$" 2>/dev/null | head -n 1) && [ -n "$box" ]; then
        answered=$((answered + 1))
        # The box must come up holding the keyboard: one Return, sent nowhere in particular.
        within_a_minute box_has_keyboard "$box" || give_up "the box never held the keyboard"
        xdotool key Return
        within_a_minute box_gone || give_up "Return did not dismiss the box"
    fi
    sleep 0.05
done
status=0
wait "$pid" || status=$?
cat "$output"
echo "boxes answered: $answered"
[ "$status" -eq 0 ] || exit "$status"
[ "$answered" -eq "$expected" ]
