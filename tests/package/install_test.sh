#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root (no system
# install) and runs the installed command line from there: it must find its
# reference data and documents without any setting, keep its tables in the
# user's data folder, and carry a manual page and a layout document that agree
# with the command table and the import layout.
set -euo pipefail
build="$(cd "$1" && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/qovaria2024_*.deb)
dpkg-deb -x "$deb" "$work/root"
root="$work/root"
control=$(dpkg-deb -f "$deb")
grep -q '^Depends:.*libqt6widgets6' <<<"$control" || fail "Depends does not name the Qt runtime: $control"

for f in usr/bin/qovinf usr/bin/qov; do
  [ -x "$root/$f" ] || fail "$f missing"
done
[ -s "$root/usr/lib/qovaria2024/qov-print.so" ] || fail "usr/lib/qovaria2024/qov-print.so missing"
for f in usr/share/applications/qovaria2024.desktop \
         usr/share/icons/hicolor/48x48/apps/qovaria2024.png \
         usr/share/icons/hicolor/256x256/apps/qovaria2024.png \
         usr/share/man/man1/qov.1.gz usr/share/man/man1/qovinf.1.gz \
         usr/share/qovaria2024/docs/help.pdf \
         usr/share/qovaria2024/docs/HELPQOVINFO24.HTM \
         usr/share/qovaria2024/docs/figuras/005.png \
         usr/share/qovaria2024/docs/Leiaute_Importacao_QOV2024.pdf \
         usr/share/qovaria2024/docs/Leiaute_Importacao_QOV2024.csv \
         usr/share/qovaria2024/docs/Exemplo_Importacao_QOV2024.csv \
         usr/share/qovaria2024/reference/Cnae.csv \
         usr/share/doc/qovaria2024/copyright; do
  [ -s "$root/$f" ] || fail "$f missing or empty"
done

run() { env -u QOV_HOME -u QOV_REFERENCE_DIR HOME="$work/home" XDG_DATA_HOME= "$@"; }

# A data folder named on the command line is filled from the installed reference data.
run "$root/usr/bin/qov" --home "$work/data" init >"$work/init.txt" || fail "qov --home init"
grep -q '^Tabela carregada: Cnae$' "$work/init.txt" || fail "reference tables not loaded: $(cat "$work/init.txt")"
run "$root/usr/bin/qov" --home "$work/data" dump Cnae --out "$work/dump" >/dev/null || fail "qov dump Cnae"
grep -q '6201' "$work/dump/Cnae.json" 2>/dev/null || fail "Cnae table empty after init"

# Without one, the installed program uses the user's data folder, never its own.
run "$root/usr/bin/qov" init >/dev/null || fail "qov init"
[ -f "$work/home/.local/share/QovInf24/db/InfCad.dat" ] || fail "no tables in ~/.local/share/QovInf24/db"
[ ! -e "$root/usr/bin/db" ] || fail "tables written beside the installed program"

# The manual page lists every command that `qov help` prints.
run "$root/usr/bin/qov" help >"$work/help.txt" || fail "qov help"
[ "$(grep -c '^  qov ' "$work/help.txt")" -ge 8 ] || fail "qov help lists too few commands"
zcat "$root/usr/share/man/man1/qov.1.gz" | sed -e 's/\\-/-/g' -e 's/\\fB//g' -e 's/\\fR//g' -e 's/\\e/\\/g' >"$work/man.txt"
while read -r line; do
  grep -qxF -- "$line" "$work/man.txt" || fail "manual page lacks: $line"
done < <(sed -n 's/^  //p' "$work/help.txt")

# qov print loads the installed printing module and draws without a display.
run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/qov" --home "$work/data" \
  print --blank --pdf "$work/blank.pdf" >/dev/null || fail "qov print --blank"
[ "$(head -c 5 "$work/blank.pdf" 2>/dev/null)" = "%PDF-" ] || fail "qov print --blank wrote no PDF"

# The installed program finds its help file and reads a section the windows open.
run "$root/usr/bin/qov" guide 'RelaçãodeAtividades' >"$work/guide.txt" || fail "qov guide: $(cat "$work/guide.txt")"
grep -q '^Capítulo 04 — Dados cadastrais complementares$' "$work/guide.txt" || fail "qov guide: section 04 not read"
grep -q 'figuras/004.png' "$root/usr/share/qovaria2024/docs/HELPQOVINFO24.HTM" || fail "help file shows no picture of chapter 04"

# The layout document has every position of T_DEF_INF, in order.
expected=$(tail -n +2 "$source_dir/data/reference/T_DEF_INF.csv" | tr -d '\r' | cut -d, -f1,4)
actual=$(tail -n +2 "$root/usr/share/qovaria2024/docs/Leiaute_Importacao_QOV2024.csv" | tr -d '\r' | cut -d';' -f1,2 | tr ';' ',')
[ "$(wc -l <<<"$expected")" -eq 298 ] || fail "T_DEF_INF does not hold 298 positions"
[ "$expected" == "$actual" ] || fail "layout document differs from T_DEF_INF: $(diff <(echo "$expected") <(echo "$actual") | head -5)"

# Its example line imports without a single restriction.
run "$root/usr/bin/qov" --home "$work/data" import "$root/usr/share/qovaria2024/docs/Exemplo_Importacao_QOV2024.csv" >"$work/import.txt" \
  || fail "qov import of the example: $(tail -3 "$work/import.txt")"
grep -q 'Importação concluída com sucesso!' "$work/import.txt" || fail "the example line has restrictions: $(grep -v 'Posição:' "$work/import.txt")"

if [ "$failures" -eq 0 ]; then
  echo "package install: all checks passed ($(basename "$deb"))"
  exit 0
fi
exit 1
