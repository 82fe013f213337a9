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
    // The balloon keeps inside the chapter; lines longer than it wrap.
    const int w = qBound(200, size.width(), qMax(200, host->width() - 8));
    const int h = qMax(size.height(), textHeight(w)) + kPointer;
    int x = qBound(0, f.right() - w, qMax(0, host->width() - w));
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
    QRect text = body.toRect().adjusted(12, 12, -12, -8);
    for (const QString &l : m_lines) {
        const QRect used = p.boundingRect(text, Qt::TextWordWrap, l);
        p.drawText(text, Qt::TextWordWrap, l);
        text.setTop(text.top() + qMax(used.height(), fontMetrics().lineSpacing()));
    }
}

int BalloonHint::textHeight(int width) const
{
    const QFontMetrics fm(font());
    int h = 20;
    for (const QString &l : m_lines)
        h += qMax(fm.boundingRect(QRect(0, 0, width - 24, 10000), Qt::TextWordWrap, l).height(),
                  fm.lineSpacing());
    return h;
}

} // namespace qov
