#!/usr/bin/env bash
# Time to the accept of real joining players while one address floods the real game with join
# requests, cycling its ports. The release game hosts its mission (PELLAM_NETWORK_HOST), flying or
# paused by its player script, on an X server of its own; net_join_flood's flood alone (beside this
# file) sends it declined join requests, each from a fresh port, from 127.0.0.2 (FLOOD=one, the
# default) or from the joiners' own 127.0.0.1 (FLOOD=own: a shared router, a carrier's NAT, or a
# forger of their address), at 5,000 and at 10,000 a second. Once the flood's ports have come round
# once and half again, real games join from 127.0.0.1 (PELLAM_NETWORK_JOIN), all started together,
# each on an X server of its own and leaving once in: for each, the seconds from its first frame (its
# first request) to its accept (the host's names of the game in: its script's "until joined") and
# the frames it drew meanwhile, read from their time-stamped logs, or "never" within 30 s (a
# newcomer asks every 301 ticks: over 5 s, his first request went unanswered). Also the flood's rate
# as sent, and the datagrams the system dropped of the host's, its socket's room full. On 8 cores,
# then on 2 (taskset: the games, their X servers and the flood). Unlike a newcomer on a machine of
# his own, a joiner here may hold a port the flood used before: a decline the host sends to the
# flood's address at that port then reaches him, and he gives up (the host declines 120 of the
# flood's requests a second over its 28,232 ports: about one joiner in 250 while he waits his second).
#   bench/net/game_join_flood.sh BUILD_DIR [joiners=4]
# BUILD_DIR holds pellam and net_join_flood (build/release, say). RATES (requests a second,
# separated by spaces; 0 is no flood) replaces the default "0 5000 10000"; LOGS=DIR keeps each
# case's game logs there, their lines time-stamped (a folder CORES-STATE-RATE). The machine's load
# is printed before and after: on a shared machine, run it more than once, and pick the quietest
# cores with CORES_8 and CORES_2 (taskset lists; defaults 0-7 and 0,1).
set -euo pipefail
usage="usage: $0 BUILD_DIR [joiners=4]"
if [[ $# -lt 1 ]]; then echo "$usage" >&2; exit 2; fi
build=$(realpath "$1")
joiners=${2:-4}
for program in pellam net_join_flood; do
    [[ -x $build/$program ]] || { echo "$0: no $build/$program (build it first)"; echo "$usage"; exit 2; } >&2
done
under_xvfb="$(dirname "$(realpath "$0")")/../../tests/under_xvfb.sh"
xvfb=$(command -v Xvfb) || { echo "$0: no Xvfb" >&2; exit 2; }
work=$(mktemp -d)
pids=()  # the games and the flood running now
# Ends them (the flood then says what it sent, the games quit as at a window's close).
stop() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait
}
trap 'stop; rm -rf "$work"' EXIT

# Each line of the input with the time it came (s since the epoch) before it.
stamp() { while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done; }
# The time of the first line of LOG holding TEXT, waited for up to SECONDS; empty if none came.
await() {
    local log=$1 text=$2 end=$((SECONDS + $3)) at=
    until at=$(awk -v t="$text" 'index($0, t) { print $1; exit }' "$log" 2>/dev/null) && [[ -n $at ]] ||
        ((SECONDS >= end)); do sleep 0.05; done
    echo "$at"
}
# start NAME CPUS SCRIPT [SWITCH...]: the game on an X server of its own, flying, its settings, its
# player's script and its stamped log in a folder of its own; its pid in NAME/pid.
start() {
    local dir=$work/$1 cpus=$2
    mkdir -p "$dir/config/pellam"
    echo "{\"Pilot1NameKey\": \"$1\"}" > "$dir/config/pellam/defaults.json"
    printf '%b' "$3" > "$dir/script"
    # shellcheck disable=SC2016  # expanded by that shell
    env SDL_AUDIODRIVER=dummy HOME="$dir" XDG_CONFIG_HOME="$dir/config" PELLAM_AUTOFLY=1 PELLAM_AUTOQUIT_SECONDS=600 \
        PELLAM_PLAYER_SCRIPT="$dir/script" "${@:4}" taskset -c "$cpus" "$under_xvfb" "$xvfb" "-screen 0 1024x768x24" \
        sh -c 'echo $$ > "$0"; exec "$1"' "$dir/pid" "$build/pellam" &> >(stamp > "$dir/log") &
    until [[ -s $dir/pid ]]; do sleep 0.01; done
    pids+=("$(cat "$dir/pid")")
}
# A script line that holds at once: logged in the frame that plays it.
now='until mission-time 0'

# run CORES CPUS STATE RATE: one case, its line printed.
run() {
    local cores=$1 cpus=$2 state=$3 rate=$4 port flood=0 times="" k log asked in frames drops
    rm -rf "${work:?}"/*
    pids=()
    local set='expect flying'
    [[ $state == paused ]] && set='key p\nframes 10\nexpect paused'
    start host "$cpus" "frames 60\n$set\n$now\nframes 100000000\n" PELLAM_NETWORK_HOST=0
    asked=$(await "$work/host/log" "\"$now\" after" 120)
    port=$(sed -n 's/.*Hosting on port \([0-9]*\).*/\1/p' "$work/host/log" | head -1)
    if [[ -z $asked || -z $port ]]; then
        echo "$cores cores, host $state: the host did not start as asked:"; tail -5 "$work/host/log"
        return
    fi
    if ((rate > 0)); then
        taskset -c "$cpus" "$build/net_join_flood" flood "${FLOOD:-one}" "$rate" "$port" 600 > "$work/flood" &
        flood=$!
        pids+=("$flood")
        # One address's ports (28,232) come round once and half again.
        sleep "$(awk -v r="$rate" 'BEGIN { print 1 + 1.5 * 28232 / r }')"
    fi
    for ((k = 1; k <= joiners; ++k)); do
        start "joiner$k" "$cpus" "$now\nuntil joined\nquit\n" PELLAM_NETWORK_JOIN="127.0.0.1:$port"
    done
    for ((k = 1; k <= joiners; ++k)); do
        log=$work/joiner$k/log
        asked=$(await "$log" "\"$now\" after" 120)
        in=""
        [[ -n $asked ]] && in=$(await "$log" '"until joined" after' 30)
        frames=$(sed -n 's/.*"until joined" after \([0-9]*\) frames/\1/p' "$log")
        times+=$(awk -v a="$asked" -v i="$in" -v f="$frames" 'BEGIN {
            if (a == "") printf " (no start)"; else if (i == "" || i - a > 30) printf " never"; else printf " %.2f/%d", i - a, f }')
    done
    # What the system dropped of the host's datagrams, its socket's room full.
    drops=$(awk -v p="$(printf ':%04X' "$port")" '$2 ~ p "$" { print $NF; exit }' /proc/net/udp)
    kill -0 "${pids[0]}" 2>/dev/null || { echo "the host ended early:"; tail -5 "$work/host/log"; }
    stop
    [[ -n ${LOGS:-} ]] && mkdir -p "$LOGS" && cp -r "$work" "$LOGS/$cores-$state-$rate"
    local sent=none
    ((flood)) && sent=$(sed 's/.*, \([0-9]*\) a second/sent \1\/s/' "$work/flood")
    printf '%s cores, host %s, flood %5d/s from %s (%s, host socket dropped %s): time to accept, s/frames:%s\n' \
        "$cores" "$state" "$rate" "${FLOOD:-one}" "$sent" "${drops:-?}" "$times"
}

echo "load: $(uptime)"
for cores in "8 ${CORES_8:-0-7}" "2 ${CORES_2:-0,1}"; do
    read -r count cpus <<<"$cores"
    for state in flying paused; do
        for rate in ${RATES:-0 5000 10000}; do run "$count" "$cpus" "$state" "$rate"; done
    done
done
echo "load: $(uptime)"
