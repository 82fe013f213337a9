#!/bin/sh
# Time from starting qovinf to its main window painted and to the program
# ready (data module connected), paired with a bare Qt Widgets program that
# shows one main window: the two start one after the other in every round.
# Printed: medians, and the median of the paired ratios qovinf / bare window.
# Usage (a display is needed; under a virtual one):
#   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" bench/startup_time.sh build/qovinf [runs]
set -eu
program=${1:-build/qovinf}
runs=${2:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The floor: one QMainWindow shown, ready once its first paint is done.
cat >"$home/bare.cpp" <<'CPP'
#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent *e) override
    {
        QMainWindow::paintEvent(e);
        if (painted++ == 0)
            QTimer::singleShot(0, [] {
                std::printf("ready epoch=%lld\n", (long long)QDateTime::currentMSecsSinceEpoch());
                std::fflush(stdout);
                QApplication::quit();
            });
    }
    int painted = 0;
};
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    w.resize(800, 600);
    w.show();
    return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -O2 -fPIC "$home/bare.cpp" -o "$home/bare" $(pkg-config --cflags --libs Qt6Widgets)
export QOV_HOME="$home/data" QOV_MESSAGES=console QOV_STARTUP_PROBE=exit
mkdir -p "$QOV_HOME"
# The first starts create the tables and warm the caches; they are not counted.
"$program" >/dev/null 2>&1
"$home/bare" >/dev/null 2>&1
echo "load average: $(cut -d' ' -f1 /proc/loadavg)"
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%3N)
    bare=$("$home/bare" 2>/dev/null | sed -n 's/^ready epoch=\([0-9]*\).*/\1/p')
    bare=$((bare - start))
    start=$(date +%s%3N)
    out=$("$program" 2>&1 | grep startup-probe)
    window=$(echo "$out" | sed -n 's/.*probe janela .*epoch=\([0-9]*\).*/\1/p')
    ready=$(echo "$out" | sed -n 's/.*probe pronto .*epoch=\([0-9]*\).*/\1/p')
    echo "$((window - start)) $((ready - start)) $bare"
    i=$((i + 1))
done | awk '
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { w[NR] = $1; r[NR] = $2; b[NR] = $3; q[NR] = $2 / ($3 > 0 ? $3 : 1) }
    END {
        printf "qovinf: start to main window median %d ms; to ready median %d ms\n", median(w, NR), median(r, NR)
        printf "bare Qt Widgets window: start to first paint median %d ms\n", median(b, NR)
        printf "ready / bare window: median of %d paired ratios %.2fx\n", NR, median(q, NR)
    }'
echo "load average: $(cut -d' ' -f1 /proc/loadavg)"
