#!/usr/bin/env bash
# Time to the accept of newcomers asking as the game does (every 301 ticks, each given 14 s, its
# ticks a random phase out of step with the host's) while a flood of declined join requests comes
# from another address or from their own, a joiner in play meanwhile (net_join_flood, beside this
# file), in each case below with the host at 60 frames a second and paused (20), on 8 cores and on 2.
#   bench/net/join_flood.sh BUILD_DIR [newcomers=4]
# BUILD_DIR is the build folder holding net_join_flood (build/release, say). CASES (a list of
# "senders every", "new rate", "one rate" or "own rate" pairs, separated by commas) replaces the
# default: no flood; 8,000 and 20,000 senders each once a second; 10,000 requests a second each
# from a new sender; 2,000 senders each asking as the game does; one address cycling its ports at
# 5,000 and at 10,000 a second; the newcomers' own address cycling its ports at 1,000 and at 10,000
# a second. The machine's load is printed before and after: on a shared machine, run it more than
# once, and pick the quietest cores with CORES_8 and CORES_2 (taskset lists; defaults 0-7 and 0,1).
set -euo pipefail
usage="usage: $0 BUILD_DIR [newcomers=4]"
if [[ $# -lt 1 ]]; then echo "$usage" >&2; exit 2; fi
build=$1
newcomers=${2:-4}
[[ -x $build/net_join_flood ]] || { echo "$0: no $build/net_join_flood (build it first)"; echo "$usage"; exit 2; } >&2
IFS=, read -r -a cases <<<"${CASES:-0 60,8000 60,20000 60,new 10000,2000 301,one 5000,one 10000,own 1000,own 10000}"
echo "load: $(uptime)"
for cores in "8 ${CORES_8:-0-7}" "2 ${CORES_2:-0,1}"; do
    read -r count cpus <<<"$cores"
    for flood in "${cases[@]}"; do
        read -r senders rate <<<"$flood"
        for ticks in 1 3; do
            printf '%s cores: ' "$count"
            taskset -c "$cpus" "$build/net_join_flood" "$senders" "$rate" "$newcomers" "$ticks"
        done
    done
done
echo "load: $(uptime)"
