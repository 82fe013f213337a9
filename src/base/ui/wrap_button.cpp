/*
 * Measures and paints check boxes and radio buttons with wrapping captions. Both classes pass
 * themselves to the shared functions, with a flag that selects the radio or check box metrics of
 * the style. Sizing and painting rely on the same indicator room and the same 4 pixels of vertical
 * margin, so a change to one must be made in the other or captions get clipped.
 */
#include "base/ui/wrap_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace qov
{

namespace wrap
{
namespace
{
constexpr int kFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;

// Room taken left of the text: the indicator and its spacing.
int indicatorRoom(const QAbstractButton *b, bool radio)
{
    const QStyle *s = b->style();
    const int w = s->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b);
    const int gap = s->pixelMetric(
        radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    // sizeHint adds this room to the text width, heightForWidth subtracts it again, and paint
    // starts the caption at this offset.
    return w + gap + 4;
}

int indicatorHeight(const QAbstractButton *b, bool radio)
{
    return b->style()->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, b);
}

QRect textBounds(const QAbstractButton *b, int textWidth)
{
    // The huge height leaves the width as the only limit on wrapping. qMax keeps the rectangle
    // from becoming empty or negative when the button is narrower than its indicator room.
    return b->fontMetrics().boundingRect(QRect(0, 0, qMax(1, textWidth), 100000), kFlags,
                                         b->text());
}
} // namespace

QSize sizeHint(const QAbstractButton *b, bool radio, int cap)
{
    const int natural = b->fontMetrics().horizontalAdvance(b->text()) + 2;
    // The cap limits the caption alone, not the indicator. With a cap of 340, a caption 500 wide
    // wraps at 340, while one 200 wide asks for 202.
    const int textWidth = qMin(natural, cap);
    const int width = indicatorRoom(b, radio) + textWidth;
    return QSize(width, heightForWidth(b, radio, width));
}

int heightForWidth(const QAbstractButton *b, bool radio, int width)
{
    const int text = textBounds(b, width - indicatorRoom(b, radio)).height();
    // A short caption still leaves room for the whole indicator. The 4 extra pixels are the 2
    // above and 2 below the text in paint.
    return qMax(text, indicatorHeight(b, radio)) + 4;
}

void paint(QAbstractButton *b, bool radio)
{
    QStylePainter p(b);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (b->isDown())
        opt.state |= QStyle::State_Sunken;
    // The indicator beside the first line.
    const int ih = indicatorHeight(b, radio);
    const int lineHeight = b->fontMetrics().height();
    QStyleOptionButton ind = opt;
    const int iw = b->style()->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b);
    // Centres the indicator on the first line: a line of 20 and an indicator of 14 give a top of 2
    // + 3 = 5. A taller indicator stays at 2.
    ind.rect = QRect(0, 2 + qMax(0, (lineHeight - ih) / 2), iw, ih);
    // Focus is shown by the frame round the caption further down, so the indicator is drawn
    // without it.
    ind.state &= ~QStyle::State_HasFocus;
    p.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, ind);
    const QRect textRect(indicatorRoom(b, radio), 2, b->width() - indicatorRoom(b, radio),
                         b->height() - 4);
    p.setPen(b->palette().color(b->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                QPalette::WindowText));
    const QRect drawn =
        p.boundingRect(textRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, b->text());
    p.drawText(textRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, b->text());
    if (b->hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(b);
        fr.rect = drawn.adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, fr);
    }
}

} // namespace wrap

WrappingCheckBox::WrappingCheckBox(const QString &text, QWidget *parent, int cap)
    : QCheckBox(text, parent), m_cap(cap)
{
    // Narrower than its caption when the room is short (the caption then wraps).
    QSizePolicy sp = sizePolicy();
    // Preferred lets a layout shrink the box below sizeHint, down to minimumSizeHint, which halves
    // the cap: 170 for the default 340.
    sp.setHorizontalPolicy(QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

WrappingRadioButton::WrappingRadioButton(const QString &text, QWidget *parent, int cap)
    : QRadioButton(text, parent), m_cap(cap)
{
    // Narrower than its caption when the room is short (the caption then wraps).
    QSizePolicy sp = sizePolicy();
    sp.setHorizontalPolicy(QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

} // namespace qov
