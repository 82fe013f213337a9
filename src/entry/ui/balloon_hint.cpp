#include "entry/ui/balloon_hint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace qov
{

namespace
{
constexpr int kPadding = 12;
constexpr int kPointerX = 18; // where the pointer leaves the box
} // namespace

BalloonHint::BalloonHint(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::yellow);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    hide();
}

void BalloonHint::setLines(const QStringList &lines)
{
    m_lines = lines;
    const QFontMetrics fm(font());
    int textWidth = 0;
    for (const QString &line : lines)
        textWidth = qMax(textWidth, fm.horizontalAdvance(line));
    const int textHeight = int(lines.size()) * fm.lineSpacing();
    const int boxWidth = qMax(textWidth + 2 * kPadding, kCorner + 2 * kPointerX);
    const int boxHeight = qMax(textHeight + 2 * kPadding, kCorner);
    if (m_pointer == Pointer::Left)
        resize(boxWidth + kPointerHeight, boxHeight);
    else
        resize(boxWidth, boxHeight + kPointerHeight);
    update();
}

void BalloonHint::showAt(const QPoint &tip)
{
    if (m_pointer == Pointer::Left)
        move(tip.x(), tip.y() - tailY());
    else
        move(tip.x() - kPointerX / 2, tip.y() - height());
    show();
    raise();
}

QPainterPath BalloonHint::outline() const
{
    const QRect box = textBox();
    QPainterPath body;
    body.addRoundedRect(QRectF(box), kCorner / 2.0, kCorner / 2.0);
    QPainterPath pointer;
    if (m_pointer == Pointer::Left) {
        const qreal y = tailY();
        pointer.moveTo(box.left() + 6, y - 8);
        pointer.lineTo(0, y);
        pointer.lineTo(box.left() + 6, y + 8);
        pointer.closeSubpath();
        return body.united(pointer);
    }
    pointer.moveTo(kPointerX, box.bottom() - 1);
    pointer.lineTo(kPointerX / 2.0, height());
    pointer.lineTo(kPointerX + 16, box.bottom() - 1);
    pointer.closeSubpath();
    return body.united(pointer);
}

void BalloonHint::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

void BalloonHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(palette().color(QPalette::Window));
    p.drawPath(outline());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    const int x = textBox().left() + kPadding;
    int y = kPadding + fm.ascent();
    for (const QString &line : m_lines) {
        p.drawText(x, y, line);
        y += fm.lineSpacing();
    }
}

} // namespace qov
