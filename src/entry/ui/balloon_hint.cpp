#include "entry/ui/balloon_hint.h"

#include <QPainter>
#include <QPainterPath>

namespace qov {

namespace {
const int kPointer = 20;  // the balloon is this much taller than its text area
const int kCorner = 35;
} // namespace

BalloonHint::BalloonHint(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void BalloonHint::showFor(QWidget *field, const QStringList &lines, const QSize &size)
{
    m_lines = lines;
    QWidget *host = parentWidget();
    const QRect f(field->mapTo(host, QPoint(0, 0)), field->size());
    // The text must fit: grow to the lines' extent when the font is wider.
    const QFontMetrics fm(font());
    int textWidth = 0;
    for (const QString &l : lines)
        textWidth = qMax(textWidth, fm.horizontalAdvance(l));
    const int w = qMax(size.width(), textWidth + 24);
    const int h = qMax(size.height(), fm.lineSpacing() * int(lines.size()) + 24) + kPointer;
    int x = qMax(0, f.right() - w);
    int y = f.bottom() + 2;
    m_pointerUp = true;
    if (y + h > host->height() && f.top() - h - 2 >= 0) {
        y = f.top() - h - 2;
        m_pointerUp = false;
    }
    setGeometry(x, y, w, h);
    raise();
    show();
    update();
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = m_pointerUp ? QRectF(0.5, kPointer + 0.5, width() - 1, height() - kPointer - 1)
                                    : QRectF(0.5, 0.5, width() - 1, height() - kPointer - 1);
    QPainterPath path;
    path.addRoundedRect(body, kCorner / 2.0, kCorner / 2.0);
    QPainterPath pointer;
    const qreal tipX = width() - 40;
    if (m_pointerUp) {
        pointer.moveTo(tipX - 18, body.top() + 1);
        pointer.lineTo(tipX + 10, 0.5);
        pointer.lineTo(tipX, body.top() + 1);
    } else {
        pointer.moveTo(26, body.bottom() - 1);
        pointer.lineTo(14, height() - 0.5);
        pointer.lineTo(46, body.bottom() - 1);
    }
    path = path.united(pointer);
    p.setPen(QPen(QColor(0x80, 0x80, 0x40), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xC0));
    p.drawPath(path);
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    int y = int(body.top()) + 12 + fm.ascent();
    for (const QString &l : m_lines) {
        p.drawText(12, y, l);
        y += fm.lineSpacing();
    }
}

} // namespace qov
