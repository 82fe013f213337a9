/*
 * Draws a hint balloon whose outline serves both as painted shape and as window mask. The widget's
 * size is the text box plus the pointer's strip, and textBox, tip and outline derive everything
 * from that size, the side and the tip offset. Choose the side and the lines before showAt or
 * showBeside: placement reads the final size, and later changes resize the balloon without moving
 * it.
 */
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
constexpr int kSideHalf = 9;  // half the base of a side pointer
constexpr int kSideGap = 2;   // between a side pointer's tip and its target
} // namespace

BalloonHint::BalloonHint(QWidget *parent) : QWidget(parent)
{
    // Clicks pass through to the widgets beneath, and without a focus policy the balloon can't
    // take the focus from the field being typed in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::yellow);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    // An explicit hide keeps the balloon from appearing together with its parent.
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
    // The minimum is 71 by 35 pixels, so even an empty text leaves room for the corners and the
    // lower pointer's base.
    const QSize box(qMax(textWidth + 2 * kPadding, kCorner + 2 * kPointerX),
                    qMax(textHeight + 2 * kPadding, kCorner));
    if (m_side == PointerSide::Below)
        resize(box.width(), box.height() + kPointerHeight);
    else
        resize(box.width() + kPointerHeight, box.height());
    update();
}

void BalloonHint::setPointerSide(PointerSide side)
{
    if (side == m_side)
        return;
    // The box must be measured before m_side changes, because textBox subtracts the pointer's
    // strip according to the current side.
    const QSize box = textBox().size();
    m_side = side;
    m_tipOffset = kCorner;
    if (m_side == PointerSide::Below)
        resize(box.width(), box.height() + kPointerHeight);
    else
        resize(box.width() + kPointerHeight, box.height());
    // Going from left to right keeps the widget's size, so no resize event would renew the mask.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    update();
}

QRect BalloonHint::textBox() const
{
    switch (m_side) {
    case PointerSide::Left:
        return QRect(kPointerHeight, 0, width() - kPointerHeight, height());
    case PointerSide::Right:
        return QRect(0, 0, width() - kPointerHeight, height());
    case PointerSide::Below:
        break;
    }
    return QRect(0, 0, width(), height() - kPointerHeight);
}

QPoint BalloonHint::tip() const
{
    // Keeps the pointer's base off the rounded corners: at height 80 the offset stays within 26
    // and 54. The inner qMax keeps the upper limit from falling under the lower one in a low box,
    // where 26 is used.
    const int offset = qBound(kCorner / 2 + kSideHalf, m_tipOffset,
                              qMax(kCorner / 2 + kSideHalf, height() - kCorner / 2 - kSideHalf));
    switch (m_side) {
    case PointerSide::Left:
        return QPoint(0, offset);
    case PointerSide::Right:
        return QPoint(width(), offset);
    case PointerSide::Below:
        break;
    }
    return QPoint(kPointerX / 2, height());
}

void BalloonHint::showAt(const QPoint &tip)
{
    if (m_side == PointerSide::Below)
        move(tip.x() - kPointerX / 2, tip.y() - height());
    else
        move(tip - this->tip());
    show();
    raise();
}

void BalloonHint::showBeside(const QRect &target, const QRect &bounds)
{
    // QRect::right() is the last pixel inside, hence the 1: a target at x 100 and 50 wide puts the
    // tip at 152.
    const int tipX =
        m_side == PointerSide::Left ? target.right() + 1 + kSideGap : target.left() - kSideGap;
    const int tipY = target.center().y();
    // The text starts a little above the target's middle, as far as the bounds allow.
    const int reach = kCorner / 2 + kSideHalf; // the tip keeps clear of the corners
    const int preferred = qBound(reach, kCorner, qMax(reach, height() - reach));
    // The bottom limit is applied first and the top last, so a balloon taller than the bounds
    // keeps its first lines in view.
    int y = qMin(tipY - preferred, bounds.bottom() + 1 - height());
    y = qMax(y, bounds.top());
    // Shifting the box changes where the tip sits on its side. The offset must be stored before
    // the mask is built, since outline reads it through tip, which also clamps it.
    m_tipOffset = tipY - y;
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    update();
    move(m_side == PointerSide::Left ? tipX : tipX - width(), y);
    show();
    raise();
}

QPainterPath BalloonHint::outline() const
{
    const QRect box = textBox();
    QPainterPath body;
    body.addRoundedRect(QRectF(box), kCorner / 2.0, kCorner / 2.0);
    QPainterPath pointer;
    const QPoint t = tip();
    if (m_side == PointerSide::Below) {
        // The base starts inside the box so that the union is a single shape without a seam.
        pointer.moveTo(kPointerX, box.bottom() - 1);
        pointer.lineTo(t);
        pointer.lineTo(kPointerX + 16, box.bottom() - 1);
    } else {
        // The base lies a pixel inside the box so the two shapes join.
        const int edge = m_side == PointerSide::Left ? box.left() + 1 : box.right() - 1;
        pointer.moveTo(edge, t.y() - kSideHalf);
        pointer.lineTo(t);
        pointer.lineTo(edge, t.y() + kSideHalf);
    }
    pointer.closeSubpath();
    return body.united(pointer);
}

void BalloonHint::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask doesn't follow the size by itself; a stale one would cut off a balloon that has
    // grown.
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
    const QRect box = textBox();
    // drawText takes the baseline, so the first line is lowered by the ascent to keep the padding
    // above it.
    int y = box.top() + kPadding + fm.ascent();
    for (const QString &line : m_lines) {
        p.drawText(box.left() + kPadding, y, line);
        y += fm.lineSpacing();
    }
}

} // namespace qov
