#!/bin/sh
# Whole-command time of `qov print` writing the filled questionnaire (all
# eight reports) as PDF, paired with two floors: a bare Qt Gui program writing
# a PDF of as many pages, one line of text each, and the same bare program
# drawing the questionnaire's own pages (recorded once by `qov print` with
# QOV_PRINT_RECORD_PAGES and played back into the PDF writer): what Qt's PDF
# writer alone costs for these pages. All run one after the other in every
# round; printed are the medians and the medians of the paired ratios, with
# the time of `qov get` on the same company beside them.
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

"$qov" print 11222333 --pdf "$home/q.pdf" >/dev/null 2>&1
pages=$(pdfinfo "$home/q.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
pages=${pages:-11}
cat >"$home/bare_pdf.cpp" <<'CPP'
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    QPainter p(&pdf);
    const int pages = atoi(argv[2]);
    for (int i = 0; i < pages; ++i) {
        if (i)
            pdf.newPage();
        p.drawText(QPointF(400, 400), QStringLiteral("Página %1").arg(i + 1));
    }
    return 0;
}
CPP
cat >"$home/replay_pdf.cpp" <<'CPP'
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
// Pages recorded at the PDF's resolution play back at it, not scaled.
class Page : public QPicture
{
protected:
    int metric(PaintDeviceMetric m) const override
    {
        return m == PdmDpiX || m == PdmDpiY || m == PdmPhysicalDpiX || m == PdmPhysicalDpiY
                   ? 600
                   : QPicture::metric(m);
    }
};
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    pdf.setResolution(600);
    QPainter p(&pdf);
    const int pages = atoi(argv[3]);
    for (int i = 0; i < pages; ++i) {
        Page page;
        if (!page.load(QStringLiteral("%1/%2.pic").arg(QString::fromLocal8Bit(argv[2])).arg(i)))
            return 1;
        if (i)
            pdf.newPage();
        p.drawPicture(0, 0, page);
    }
    return 0;
}
CPP
# shellcheck disable=SC2046
g++ -O2 -fPIC "$home/bare_pdf.cpp" -o "$home/bare_pdf" $(pkg-config --cflags --libs Qt6Gui)
# shellcheck disable=SC2046
g++ -O2 -fPIC "$home/replay_pdf.cpp" -o "$home/replay_pdf" $(pkg-config --cflags --libs Qt6Gui)
mkdir "$home/pages"
QOV_PRINT_RECORD_PAGES="$home/pages" "$qov" print 11222333 --pdf "$home/q.pdf" >/dev/null 2>&1
QT_QPA_PLATFORM=offscreen "$home/bare_pdf" "$home/b.pdf" "$pages"
QT_QPA_PLATFORM=offscreen "$home/replay_pdf" "$home/r.pdf" "$home/pages" "$pages"

ms() { date +%s%3N; }
echo "load average: $(cut -d' ' -f1 /proc/loadavg)"
i=0
while [ "$i" -lt "$runs" ]; do
    s=$(ms); QT_QPA_PLATFORM=offscreen "$home/bare_pdf" "$home/b.pdf" "$pages"; e=$(ms)
    bare=$((e - s))
    s=$(ms); QT_QPA_PLATFORM=offscreen "$home/replay_pdf" "$home/r.pdf" "$home/pages" "$pages"; e=$(ms)
    same=$((e - s))
    s=$(ms); "$qov" print 11222333 --pdf "$home/q.pdf" >/dev/null 2>&1; e=$(ms)
    printed=$((e - s))
    s=$(ms); "$qov" get 11222333 RAZAO >/dev/null 2>&1; e=$(ms)
    echo "$printed $bare $((e - s)) $same"
    i=$((i + 1))
done | awk -v pages="$pages" '
    function median(a, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { p[NR] = $1; b[NR] = $2; g[NR] = $3; r[NR] = $4
      q[NR] = $1 / ($2 > 0 ? $2 : 1); qs[NR] = $1 / ($4 > 0 ? $4 : 1); rs[NR] = $4 / ($2 > 0 ? $2 : 1) }
    END {
        printf "qov print (8 reports, %d pages, PDF): median %d ms\n", pages, median(p, NR)
        printf "bare Qt Gui PDF of %d pages:          median %d ms\n", pages, median(b, NR)
        printf "bare Qt Gui PDF of the same pages:    median %d ms\n", median(r, NR)
        printf "qov get (baseline):                   median %d ms\n", median(g, NR)
        printf "print / bare PDF: median of %d paired ratios %.2fx\n", NR, median(q, NR)
        printf "same pages / bare PDF: %.2fx; print / same pages: %.2fx\n", median(rs, NR), median(qs, NR)
    }'
echo "load average: $(cut -d' ' -f1 /proc/loadavg)"
echo "PDF: $(wc -c <"$home/q.pdf") bytes, $pages pages"
