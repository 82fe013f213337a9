#!/bin/sh
# Time from starting qovinf to its main window painted and to the program
# ready (data module connected), paired with two bare Qt Widgets programs: one
# that shows one empty main window, and one that shows what the program must
# show at its start (a splash with its five lines of text, then a maximized
# main window with a menu bar, a toolbar of 18 icons, a bold two-panel status
# bar and a tiled background): what Qt alone costs for those windows. All
# start one after the other in every round. Printed: medians, and the medians
# of the paired ratios.
# Usage (a display is needed; under a virtual one):
#   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" bench/startup_time.sh build/qovinf [runs]
set -eu
program=${1:-build/qovinf}
runs=${2:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The floors, ready once the main window's first paint is done: one empty
# QMainWindow shown ("bare"), and the same windows as the program's start
# without the program ("furnished").
cat >"$home/floor.cpp" <<'CPP'
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstring>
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
class Splash : public QWidget {
public:
    Splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) { setFixedSize(475, 235); }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x2b, 0x4a, 0x74));
        const struct { int px; bool bold; int y; const char *text; } lines[] = {
            {13, true, 22, "ZUNK"}, {13, false, 40, "Instituto ZUNK de Estatística"},
            {38, true, 88, "Qovaria - 2024"}, {14, false, 138, "Questionário eletrônico"},
            {12, false, 199, "Versão 1.01 - 30/04/2025"}};
        for (const auto &l : lines) {
            QFont f = font();
            f.setPixelSize(l.px);
            f.setBold(l.bold);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QRect(30, l.y + 2, 420, 50), Qt::AlignLeft, QString::fromUtf8(l.text));
            p.setPen(Qt::white);
            p.drawText(QRect(28, l.y, 420, 50), Qt::AlignLeft, QString::fromUtf8(l.text));
        }
    }
};
class Area : public QMdiArea {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        QPixmap tile(48, 48);
        tile.fill(QColor(0x3a, 0x5f, 0x8c));
        p.drawTiledPixmap(viewport()->rect(), tile);
    }
};
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "furnished") != 0) {
        Window w;
        w.resize(800, 600);
        w.show();
        return app.exec();
    }
    Splash s;
    s.show();
    s.repaint();
    QApplication::processEvents();
    Window w;
    w.setWindowTitle("Qovaria - 2024");
    for (const char *m : {"&Arquivo", "&Ferramentas", "&Ajuda"}) {
        QMenu *menu = w.menuBar()->addMenu(QString::fromUtf8(m));
        for (int i = 0; i < 8; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i));
    }
    QToolBar *bar = w.addToolBar("ToolBar");
    for (int i = 0; i < 18; ++i) {
        QPixmap icon(24, 24);
        icon.fill(QColor::fromHsv(i * 20, 200, 200));
        bar->addAction(QIcon(icon), QStringLiteral("Botão %1").arg(i));
        if (i == 2 || i == 4 || i == 7 || i == 11 || i == 14 || i == 15)
            bar->addSeparator();
    }
    QFont bold = w.statusBar()->font();
    bold.setBold(true);
    w.statusBar()->setFont(bold);
    w.statusBar()->addWidget(new QLabel("Pronto..."), 1);
    w.statusBar()->addPermanentWidget(new QLabel("Versão 1.01 - 30/04/2025"));
    w.setCentralWidget(new Area);
    w.showMaximized();
    return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -O2 -fPIC "$home/floor.cpp" -o "$home/floor" $(pkg-config --cflags --libs Qt6Widgets)
export QOV_HOME="$home/data" QOV_MESSAGES=console QOV_STARTUP_PROBE=exit
mkdir -p "$QOV_HOME"
# The first starts create the tables and warm the caches; they are not counted.
"$program" >/dev/null 2>&1
"$home/floor" >/dev/null 2>&1
"$home/floor" furnished >/dev/null 2>&1
echo "load average: $(cut -d' ' -f1 /proc/loadavg)"
i=0
while [ "$i" -lt "$runs" ]; do
    sleep 0.2 # the display server done with the previous program
    start=$(date +%s%3N)
    bare=$("$home/floor" 2>/dev/null | sed -n 's/^ready epoch=\([0-9]*\).*/\1/p')
    bare=$((bare - start))
    sleep 0.2 # the display server done with the previous program
    start=$(date +%s%3N)
    furnished=$("$home/floor" furnished 2>/dev/null | sed -n 's/^ready epoch=\([0-9]*\).*/\1/p')
    furnished=$((furnished - start))
    sleep 0.2 # the display server done with the previous program
    start=$(date +%s%3N)
    out=$("$program" 2>&1 | grep startup-probe)
    window=$(echo "$out" | sed -n 's/.*probe janela .*epoch=\([0-9]*\).*/\1/p')
    ready=$(echo "$out" | sed -n 's/.*probe pronto .*epoch=\([0-9]*\).*/\1/p')
    echo "$((window - start)) $((ready - start)) $bare $furnished"
    i=$((i + 1))
done | awk '
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { w[NR] = $1; r[NR] = $2; b[NR] = $3; f[NR] = $4; q[NR] = $2 / ($3 > 0 ? $3 : 1)
      qf[NR] = $2 / ($4 > 0 ? $4 : 1); fb[NR] = $4 / ($3 > 0 ? $3 : 1) }
    END {
        printf "qovinf: start to main window median %d ms; to ready median %d ms\n", median(w, NR), median(r, NR)
        printf "bare Qt Widgets window: start to first paint median %d ms\n", median(b, NR)
        printf "bare program with the same windows: to first paint median %d ms\n", median(f, NR)
        printf "ready / bare window: median of %d paired ratios %.2fx\n", NR, median(q, NR)
        printf "same windows / bare window: %.2fx; ready / same windows: %.2fx\n", median(fb, NR), median(qf, NR)
    }'
echo "load average: $(cut -d' ' -f1 /proc/loadavg)"
