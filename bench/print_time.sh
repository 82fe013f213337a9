#!/bin/sh
# Whole-command time of `qov print` writing the filled questionnaire (all
# eight reports) as PDF, over several runs, with the file's size; beside it
# the time of `qov get` on the same company (opening the data folder alone).
# Usage: bench/print_time.sh [build/qov] [runs]
set -eu
qov=${1:-build/qov}
runs=${2:-11}
here=$(cd "$(dirname "$0")/.." && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QOV_HOME="$home"
"$qov" init >/dev/null
"$qov" register 11222333000181 >/dev/null
# The company of the validation cases: every chapter filled.
set --
for f in InfCad InfEmp InfReg; do
    while IFS= read -r line; do
        case "$line" in
        \#* | "" | EMPRESA=* | ANOPESQ=*) ;;
        *) set -- "$@" "$line" ;;
        esac
    done <"$here/tests/critique/golden/_base/$f.txt"
done
"$qov" set 11222333 "$@" >/dev/null

median() {
    sort -n | awk '{ v[NR] = $1 } END { printf "median %d ms (min %d, max %d) over %d runs", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}
timed() {
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s%3N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%3N)
        echo $((end - start))
        i=$((i + 1))
    done
}
echo "qov print (8 reports, PDF): $(timed "$qov" print 11222333 --pdf "$home/q.pdf" | median)"
echo "qov get (baseline):         $(timed "$qov" get 11222333 RAZAO | median)"
echo "PDF: $(wc -c <"$home/q.pdf") bytes, $(pdfinfo "$home/q.pdf" 2>/dev/null | sed -n 's/^Pages: *//p') pages"
