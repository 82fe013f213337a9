#pragma once
// A small banded-report engine on QPainter. A document is a run of reports;
// each report starts on a new page with its title band (the institute's
// emblem and name, the survey title and the company), every page carries the
// page header and a footer with "Página N de M", and the detail is a flow of
// blocks that are never split across pages. Long texts are broken into one
// block per line, so a memo flows over as many pages as it needs. The
// document is laid out first and painted afterwards, so the page count is
// known when the footers are drawn.
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;

namespace qov::reports
{

// What the title band and the page header of one report show.
struct ReportHeader {
    QString nomePesq; // the application title ("Qovaria - 2024")
    QString empresa;  // the open company's root, empty when none
    QString titulo;   // the report's own title line
};

// A band, or a piece of one, drawn into a rectangle of its height and the
// page width.
struct Block {
    qreal height = 0;
    bool keepWithNext = false; // headings: never the last block of a page
    int runningHeader = -1;    // block repeated on top of a page this block opens
    std::function<void(QPainter &, const QRectF &)> draw;
};

// One cell of a table row: its width, text and look. Text wraps inside the
// cell; the row is as high as its tallest cell.
struct Cell {
    qreal width = 0;
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool box = false;   // a field frame
    bool shade = false; // a grey background (headers, codes)
};

class ReportDocument
{
public:
    // `device` gives the resolution; it must have its page layout set (setupPage).
    explicit ReportDocument(QPaintDevice *device);

    qreal mm(qreal millimetres) const { return millimetres * m_dotsPerMm; }
    qreal width() const { return m_width; }
    QFont font(qreal points, bool bold = false, bool italic = false) const;

    // Starts a report on a new page with its title band.
    void beginReport(const ReportHeader &header);
    void add(Block block);

    // Building blocks.
    // Wrapped text lines of `text` in `width` (a word longer than the width is
    // broken; explicit line breaks are kept; an empty text gives one empty line).
    QStringList wrap(const QString &text, const QFont &font, qreal width) const;
    qreal lineHeight(const QFont &font) const;
    // A heading bar: bold text on a grey band, kept with what follows.
    void addHeading(const QString &text, qreal points = 9, bool shaded = true);
    // Plain wrapped text, one block per line.
    void addText(const QString &text, const QFont &font, Qt::Alignment align = Qt::AlignLeft,
                 bool keepWithNext = false);
    // A table row of cells.
    void addRow(const QVector<Cell> &cells, bool keepWithNext = false);
    // A framed memo: one block per line, at least `minLines` lines high.
    void addMemo(const QString &text, const QFont &font, int minLines = 1);
    void addSpace(qreal millimetres, bool keepWithNext = false);
    // The last block added is repeated on top of every page that the blocks
    // added until endRunningHeader() continue on (a table's column headers).
    void beginRunningHeader();
    void endRunningHeader() { m_runningHeader = -1; }

    // Lays the blocks out on pages (done once, on first need).
    int pageCount() const;
    // Paints every page; `newPage` is called between pages and answers false
    // when the device refuses a new page.
    void paint(QPainter &painter, const std::function<bool()> &newPage) const;

private:
    struct Report {
        ReportHeader header;
        QVector<Block> blocks;
    };
    struct Placed {
        int report;
        int block;
        qreal y;
    };
    struct Page {
        int report = 0;
        QVector<Placed> blocks;
    };
    Block titleBand(const ReportHeader &header) const;
    void layout() const;
    void paintPageFrame(QPainter &p, const Page &page, int number, int total) const;

    QPaintDevice *m_device;
    qreal m_dotsPerMm = 1;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    QVector<Report> m_reports;
    int m_runningHeader = -1;
    mutable QVector<Page> m_pages;
    mutable bool m_laidOut = false;
};

// A4 portrait, margins of 10 mm on all four sides.
void setupPage(QPagedPaintDevice &device);

// The institute's emblem, drawn into a square.
void drawEmblem(QPainter &painter, const QRectF &square);

// Numbers as the program shows them: "1.234.567", with two decimals when the
// value has a fraction ("1.234.567,89").
QString formatNumber(double value);

} // namespace qov::reports
