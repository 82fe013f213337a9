#pragma once
#include <QStringList>
#include <QWidget>

namespace qov
{

// The yellow hint balloon the chapter windows show beside a field: its text
// in a rounded box with a pointer at the lower left. The widget is 20 pixels
// taller than its text box to hold the pointer; its shape is also its mask,
// so the window behind shows around it. Beside a field the pointer may
// instead leave the box's left side near its bottom, so the balloon stands
// to the right of what it points at and rises above it.
class BalloonHint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPointerHeight = 20;
    static constexpr int kCorner = 35; // diameter of the rounded corners

    enum class Pointer { LowerLeft, Left };

    explicit BalloonHint(QWidget *parent = nullptr);

    Pointer pointer() const { return m_pointer; }
    // Takes effect at the next setLines.
    void setPointer(Pointer pointer) { m_pointer = pointer; }

    QStringList lines() const { return m_lines; }
    // Sets the text and resizes the balloon to fit it.
    void setLines(const QStringList &lines);
    // Places the tip of the pointer at `tip` (parent coordinates) and shows the
    // balloon: above and to the right of it, or, with the pointer on the left,
    // to its right with the box's bottom just below the tip.
    void showAt(const QPoint &tip);

    // The balloon's outline in its own coordinates.
    QPainterPath outline() const;
    // The text box beside the pointer.
    QRect textBox() const
    {
        return m_pointer == Pointer::Left
                   ? QRect(kPointerHeight, 0, width() - kPointerHeight, height())
                   : QRect(0, 0, width(), height() - kPointerHeight);
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Height of the left pointer's tip in the balloon.
    int tailY() const { return height() - 14; }
    QStringList m_lines;
    Pointer m_pointer = Pointer::LowerLeft;
};

} // namespace qov
