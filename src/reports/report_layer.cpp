#include "reports/report_layer.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace qov::reports
{

namespace
{

const QString kInstituto = QStringLiteral("Instituto ZUNK de Estatística");
const QColor kShade(225, 225, 225);
const QColor kDark(20, 50, 110);
constexpr qreal kPad = 1.0; // mm inside a cell

} // namespace

// A4 less 10 mm on each side leaves 190 x 277 mm, the same area the ReportDocument constructor
// assumes for a device without pages. Call it before constructing the document.
void setupPage(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

// Whole numbers print without decimals and others with two: 1234567 gives "1.234.567" and
// 1234567.5 gives "1.234.567,50". From 1e15 on, whole numbers get the two decimals as well.
QString formatNumber(double value)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const bool inteiro = std::floor(value) == value && std::abs(value) < 1e15;
    return brasil.toString(value, 'f', inteiro ? 0 : 2);
}

// All inner measures are fractions of the width, so the rectangle should be square. The painter's
// state is saved and restored, so the caller's pen, brush and render hints survive.
void drawEmblem(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawEllipse(r);
    // Three rising bars and a baseline: a survey's tally.
    p.setBrush(Qt::white);
    const qreal base = r.top() + s * 0.72;
    const qreal bw = s * 0.12;
    // Heights as fractions of the width. The bars start at 0.26, 0.43 and 0.60 and the last ends
    // at 0.72, inside the baseline, which runs from 0.20 to 0.80.
    const qreal hs[3] = {0.22, 0.34, 0.46};
    for (int i = 0; i < 3; ++i) {
        const qreal x = r.left() + s * (0.26 + i * 0.17);
        p.drawRect(QRectF(x, base - s * hs[i], bw, s * hs[i]));
    }
    p.drawRect(QRectF(r.left() + s * 0.2, base, s * 0.6, s * 0.04));
    // An orbit around the tally.
    QPen orbit(QColor(240, 190, 40));
    orbit.setWidthF(s * 0.05);
    p.setPen(orbit);
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: from 200 to
    // 340 degrees the arc passes under the tally.
    p.drawArc(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08), 200 * 16, 140 * 16);
    p.restore();
}

ReportDocument::ReportDocument(QPaintDevice *device) : m_device(device)
{
    auto *paged = dynamic_cast<QPagedPaintDevice *>(device);
    const int dpi = paged ? paged->logicalDpiY() : device->logicalDpiY();
    // 25.4 mm make an inch, so 1200 dpi gives about 47.2 dots per mm. This has to be set before
    // the mm() calls that follow.
    m_dotsPerMm = dpi / 25.4;
    QRectF paint(0, 0, mm(190), mm(277));
    if (paged) {
        // Only the size of the printable area is taken; every position in the document counts from
        // 0,0 at its top left corner.
        const QRect px = paged->pageLayout().paintRectPixels(dpi);
        paint = QRectF(0, 0, px.width(), px.height());
    }
    m_width = paint.width();
    m_height = paint.height();
    // Header and footer strips take 17 mm together, which leaves 260 of the 277 mm of an A4 page
    // for blocks.
    m_headerHeight = mm(9);
    m_footerHeight = mm(8);
}

QFont ReportDocument::font(qreal points, bool bold, bool italic) const
{
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    // No ligatures: "fi" stays two letters for whoever copies or searches the text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Paper needs no hinting, and skipping it saves most of the font work.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    // Made for the device: every measure, layout and painter that takes it
    // for this device then shares its loaded font instead of looking one up.
    return QFont(f, m_device);
}

// Measured against the document's device, so the result is in the same dots as the block heights.
qreal ReportDocument::lineHeight(const QFont &font) const
{
    return QFontMetricsF(font, m_device).lineSpacing();
}

// Breaks at the line ends in the text first, then at the width. Empty paragraphs are kept, so "a",
// a blank line and "b" give three lines, and an empty text gives one empty line; callers can count
// on at least one.
QStringList ReportDocument::wrap(const QString &text, const QFont &font, qreal width) const
{
    QStringList out;
    QString plain = text;
    // The pair must be replaced first: a lone carriage return also becomes a line break, so the
    // other order would turn each pair into two.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), '\n');
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(para, font, m_device);
        QTextOption option;
        // Breaks between words where it can, and inside a word only when the word alone is wider
        // than the line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The line has no extent until its width is set, so this must come before its start
            // and length are read.
            line.setLineWidth(width);
            // Trimming removes the space left at the break, and also any indentation at the start
            // of a paragraph.
            out << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    if (out.isEmpty())
        out << QString();
    return out;
}

// The running header is an index into the current report's blocks, so it is dropped here; kept, it
// would point at an unrelated block of the new report. The title band always becomes block 0.
void ReportDocument::beginReport(const ReportHeader &header)
{
    m_runningHeader = -1;
    m_reports.append({header, {}});
    m_reports.last().blocks.append(titleBand(header));
    m_laidOut = false;
}

// Every block except the title band comes through here. Clearing m_laidOut makes the next
// pageCount or paint break the pages again.
void ReportDocument::add(Block block)
{
    // Content added before any beginReport opens a report with an empty header.
    if (m_reports.isEmpty())
        beginReport({});
    // The index is fixed when the block is added, so a later change of running header leaves
    // earlier blocks with the one they had.
    if (block.runningHeader < 0)
        block.runningHeader = m_runningHeader;
    m_reports.last().blocks.append(std::move(block));
    m_laidOut = false;
}

// Makes the block added last the header repeated on later pages, so call it directly after adding
// that row: with the title band at 0 and the row at 1 it stores 1. It holds for the blocks that
// follow, until the next call or the next report. Only one block is repeated, so a header made
// with addText keeps just its last line.
void ReportDocument::beginRunningHeader()
{
    if (!m_reports.isEmpty() && !m_reports.last().blocks.isEmpty())
        m_runningHeader = m_reports.last().blocks.size() - 1;
}

// The fonts and the header are copied into the closure because drawing happens long after this
// returns. Within the 26 mm the emblem runs from 1 to 19 mm, the title from 19 to 25 mm, and the
// rule lies at 25.5 mm.
Block ReportDocument::titleBand(const ReportHeader &h) const
{
    Block b;
    b.height = mm(26);
    const QFont nome = font(15, true), inst = font(8), pesq = font(12, true), emp = font(9),
                tit = font(10, true);
    const qreal m1 = mm(1);
    b.draw = [=](QPainter &p, const QRectF &r) {
        drawEmblem(p, QRectF(r.left(), r.top() + m1, mm(18), mm(18)));
        p.setPen(kDark);
        p.setFont(nome);
        p.drawText(QRectF(r.left() + mm(21), r.top(), mm(70), mm(9)),
                   Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("ZUNK"));
        p.setFont(inst);
        p.drawText(QRectF(r.left() + mm(21), r.top() + mm(9), mm(70), mm(6)),
                   Qt::AlignLeft | Qt::AlignVCenter, kInstituto);
        p.setPen(Qt::black);
        p.setFont(pesq);
        p.drawText(QRectF(r.right() - mm(95), r.top(), mm(95), mm(9)),
                   Qt::AlignRight | Qt::AlignBottom, h.nomePesq);
        p.setFont(emp);
        p.drawText(QRectF(r.right() - mm(95), r.top() + mm(9), mm(95), mm(6)),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Empresa: ") + h.empresa);
        p.setFont(tit);
        p.drawText(QRectF(r.left(), r.top() + mm(19), r.width(), mm(6)), Qt::AlignCenter, h.titulo);
        QPen line(kDark);
        line.setWidthF(mm(0.4));
        p.setPen(line);
        p.drawLine(QPointF(r.left(), r.bottom() - m1 / 2), QPointF(r.right(), r.bottom() - m1 / 2));
    };
    return b;
}

// A wrapped heading stays one block, so its lines cannot be split between pages. The extra 1.5 mm
// is white space above the bar, and keepWithNext ties the heading to what follows.
void ReportDocument::addHeading(const QString &text, qreal points, bool shaded)
{
    const QFont f = font(points, true);
    // This width must equal the one used in the closure, the bar less the padding on both sides,
    // or the lines would be broken for a different space than they are drawn in.
    const QStringList lines = wrap(text, f, m_width - mm(2 * kPad));
    const qreal lh = lineHeight(f);
    Block b;
    b.height = lines.size() * lh + mm(2 * kPad) + mm(1.5);
    b.keepWithNext = true;
    const qreal pad = mm(kPad), gap = mm(1.5);
    b.draw = [=](QPainter &p, const QRectF &r) {
        const QRectF bar(r.left(), r.top() + gap, r.width(), r.height() - gap);
        if (shaded)
            p.fillRect(bar, kShade);
        p.setPen(Qt::black);
        p.setFont(f);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(
                QRectF(bar.left() + pad, bar.top() + pad + i * lh, bar.width() - 2 * pad, lh),
                Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    };
    add(b);
}

// Each wrapped line becomes its own block. All but the last are tied to the next one, so layout
// measures the text as a unit; the caller's flag decides only whether the last line is tied to
// what follows.
void ReportDocument::addText(const QString &text, const QFont &f, Qt::Alignment align,
                             bool keepWithNext)
{
    const qreal lh = lineHeight(f);
    const QStringList lines = wrap(text, f, m_width);
    for (int i = 0; i < lines.size(); ++i) {
        Block b;
        b.height = lh;
        b.keepWithNext = keepWithNext || i + 1 < lines.size();
        const QString line = lines[i];
        b.draw = [=](QPainter &p, const QRectF &r) {
            p.setPen(Qt::black);
            p.setFont(f);
            p.drawText(r, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        };
        add(b);
    }
}

// The row is a single block as high as its tallest cell, so a page break never cuts through it.
// Cells are laid from left to right by their widths; nothing here checks that the widths add up to
// the page width.
void ReportDocument::addRow(const QVector<Cell> &cells, bool keepWithNext)
{
    // Wrapped lines and line height are kept beside the cell, so drawing uses the same breaks the
    // row height was computed from.
    struct Laid {
        Cell cell;
        QStringList lines;
        qreal lh;
    };
    QVector<Laid> laid;
    qreal height = 0;
    const qreal pad = mm(kPad);
    for (const Cell &c : cells) {
        Laid l{c, wrap(c.text, c.font, c.width - 2 * pad), lineHeight(c.font)};
        height = std::max(height, l.lines.size() * l.lh + 2 * pad);
        laid << l;
    }
    Block b;
    // The 0.6 mm is a gap of 0.3 mm above and below, which the closure takes off again. A row
    // whose tallest cell has three lines is three line heights plus 2.6 mm.
    b.height = height + mm(0.6);
    b.keepWithNext = keepWithNext;
    const qreal gap = mm(0.3);
    b.draw = [=](QPainter &p, const QRectF &r) {
        qreal x = r.left();
        const qreal top = r.top() + gap, h = r.height() - 2 * gap;
        for (const Laid &l : laid) {
            const QRectF cr(x, top, l.cell.width, h);
            if (l.cell.shade)
                p.fillRect(cr, kShade);
            if (l.cell.box) {
                QPen pen(QColor(90, 90, 90));
                pen.setWidthF(mm(0.2));
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // The left edge moves in by 0.5 mm so that the frames of neighbouring cells do not
                // touch.
                p.drawRect(cr.adjusted(mm(0.5), 0, 0, 0));
            }
            p.setPen(Qt::black);
            p.setFont(l.cell.font);
            const qreal textH = l.lines.size() * l.lh;
            // Text starts at the top padding unless the cell asks for vertical centring. With
            // equal fonts, a centred single line in a three-line row starts one line height lower,
            // level with the middle line.
            qreal y = cr.top() + pad;
            if (l.cell.align & Qt::AlignVCenter)
                y = cr.top() + (cr.height() - textH) / 2;
            for (const QString &line : l.lines) {
                p.drawText(
                    QRectF(cr.left() + pad + mm(0.5), y, cr.width() - 2 * pad - mm(0.5), l.lh),
                    (l.cell.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
                y += l.lh;
            }
            x += l.cell.width;
        }
    };
    add(b);
}

// Draws a framed box as one block per line, so the box can run on to the next page. Each line
// draws its piece of the side borders, the first adds the top and the last the bottom, which
// leaves the frame open where a page ends.
void ReportDocument::addMemo(const QString &text, const QFont &f, int minLines)
{
    const qreal pad = mm(kPad);
    QStringList lines = wrap(text, f, m_width - 2 * pad - mm(1));
    // Short or empty text is filled up with blank lines, so the box keeps its minimum size.
    while (lines.size() < minLines)
        lines << QString();
    const qreal lh = lineHeight(f);
    const int n = lines.size();
    for (int i = 0; i < n; ++i) {
        Block b;
        const bool first = i == 0, last = i == n - 1;
        // Only the end lines carry padding: a memo of one line is both first and last and gets it
        // twice, while middle lines stay exactly one line height so the side borders join.
        b.height = lh + (first ? pad : 0) + (last ? pad : 0);
        const QString line = lines[i];
        b.draw = [=](QPainter &p, const QRectF &r) {
            QPen pen(QColor(90, 90, 90));
            pen.setWidthF(mm(0.2));
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.drawLine(r.topRight(), r.bottomRight());
            if (first)
                p.drawLine(r.topLeft(), r.topRight());
            if (last)
                p.drawLine(r.bottomLeft(), r.bottomRight());
            p.setPen(Qt::black);
            p.setFont(f);
            p.drawText(QRectF(r.left() + pad + mm(0.5), r.top() + (first ? pad : 0),
                              r.width() - 2 * pad - mm(1), lh),
                       Qt::AlignLeft | Qt::AlignVCenter, line);
        };
        add(b);
    }
}

// The space is a block like the others: one that no longer fits moves to the next page and takes
// up room at its top.
void ReportDocument::addSpace(qreal millimetres, bool keepWithNext)
{
    Block b;
    b.height = mm(millimetres);
    b.keepWithNext = keepWithNext;
    b.draw = [](QPainter &, const QRectF &) {};
    add(b);
}

// Fills m_pages with the block indices and their heights down the page, measured from below the
// header strip. Each report starts on a new page. It returns at once when nothing was added since
// the last run.
void ReportDocument::layout() const
{
    if (m_laidOut)
        return;
    m_pages.clear();
    const qreal room = m_height - m_headerHeight - m_footerHeight;
    for (int ri = 0; ri < m_reports.size(); ++ri) {
        const QVector<Block> &blocks = m_reports[ri].blocks;
        m_pages.append(Page{ri, {}});
        qreal y = 0;
        for (int bi = 0; bi < blocks.size(); ++bi) {
            // A heading goes with the block after it: measure the chain.
            qreal chain = blocks[bi].height;
            // With 260 mm of room, a heading of 8 mm tied to a row of 12 mm makes a chain of 20.
            // At 245 mm the heading alone would fit, but the chain ends at 265, so the heading
            // moves to the next page with its row.
            for (int j = bi; j + 1 < blocks.size() && blocks[j].keepWithNext; ++j)
                chain += blocks[j + 1].height;
            const qreal need = std::min(chain, room);
            const bool pageEmpty = m_pages.last().blocks.isEmpty();
            // The test for an empty page keeps a block taller than the page from leaving a blank
            // page before it.
            if (!pageEmpty && (y + need > room || y + blocks[bi].height > room)) {
                m_pages.append(Page{ri, {}});
                y = 0;
                const int head = blocks[bi].runningHeader;
                // The header is placed again by its index, so the same block is drawn on several
                // pages. The second test lets only a block that comes earlier in the report be
                // repeated.
                if (head >= 0 && head < bi) {
                    m_pages.last().blocks.append({ri, head, y});
                    y += blocks[head].height;
                }
            }
            m_pages.last().blocks.append({ri, bi, y});
            y += blocks[bi].height;
        }
    }
    m_laidOut = true;
}

int ReportDocument::pageCount() const
{
    layout();
    return m_pages.size();
}

// Draws only inside the two strips that layout keeps free of blocks. On a 277 mm page the footer
// rule lies at 271 mm and its text fills 271.5 to 277 mm.
void ReportDocument::paintPageFrame(QPainter &p, const Page &page, int number, int total) const
{
    const ReportHeader &h = m_reports[page.report].header;
    const QFont f = font(7);
    p.setFont(f);
    p.setPen(QColor(60, 60, 60));
    const QRectF head(0, 0, m_width, m_headerHeight - mm(2));
    p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter,
               h.nomePesq + (h.titulo.isEmpty() ? QString() : QStringLiteral(" - ") + h.titulo));
    p.drawText(head, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Empresa: ") + h.empresa);
    QPen line(QColor(120, 120, 120));
    line.setWidthF(mm(0.2));
    p.setPen(line);
    p.drawLine(QPointF(0, m_headerHeight - mm(1.5)), QPointF(m_width, m_headerHeight - mm(1.5)));
    const qreal top = m_height - m_footerHeight + mm(2);
    p.drawLine(QPointF(0, top), QPointF(m_width, top));
    p.setPen(QColor(60, 60, 60));
    const QRectF foot(0, top + mm(0.5), m_width, m_footerHeight - mm(2.5));
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, kInstituto);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Página %1 de %2").arg(number).arg(total));
}

// The painter must already stand on the first page, since newPage is called only between pages.
// When it answers false, painting ends there and the pages already painted remain.
void ReportDocument::paint(QPainter &painter, const std::function<bool()> &newPage) const
{
    // The pages must be complete before the first is painted, because each footer shows the total.
    layout();
    const int total = m_pages.size();
    for (int i = 0; i < total; ++i) {
        if (i > 0 && newPage && !newPage())
            return;
        const Page &page = m_pages[i];
        paintPageFrame(painter, page, i + 1, total);
        for (const Placed &pl : page.blocks) {
            const Block &b = m_reports[pl.report].blocks[pl.block];
            // Layout positions start below the header strip, so its height is added here. Every
            // block gets the full page width and exactly the height it was measured with.
            if (b.draw)
                b.draw(painter, QRectF(0, m_headerHeight + pl.y, m_width, b.height));
        }
    }
}

} // namespace qov::reports
