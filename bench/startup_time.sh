#!/bin/sh
# Time from starting qovinf to its main window painted (and to the program ready,
# data module connected), over several runs on one data folder.
# Usage (a display is needed; under a virtual one):
#   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" bench/startup_time.sh build/qovinf [runs]
set -eu
program=${1:-build/qovinf}
runs=${2:-10}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QOV_HOME="$home" QOV_MESSAGES=console QOV_STARTUP_PROBE=exit
# The first start creates the tables; it is not counted.
"$program" >/dev/null 2>&1
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%3N)
    out=$("$program" 2>&1 | grep startup-probe)
    window=$(echo "$out" | sed -n 's/.*probe janela .*epoch=\([0-9]*\).*/\1/p')
    ready=$(echo "$out" | sed -n 's/.*probe pronto .*epoch=\([0-9]*\).*/\1/p')
    echo "$((window - start)) $((ready - start))"
    i=$((i + 1))
done | sort -n | awk '{ w[NR] = $1; r[NR] = $2 }
    END { printf "start to main window: median %d ms (min %d, max %d); to ready: median %d ms over %d runs\n",
          w[int((NR + 1) / 2)], w[1], w[NR], r[int((NR + 1) / 2)], NR }'
