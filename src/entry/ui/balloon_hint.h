#pragma once
#include <QStringList>
#include <QWidget>

namespace qov
{

// The yellow hint balloon the chapter windows show beside a field: its text
// in a rounded box with a pointer. By default the pointer leaves the box at
// its lower left and the widget is 20 pixels taller than its text box to
// hold it; with the pointer on the left or right side the widget is 20 pixels
// wider instead. Its shape is also its mask, so the window behind shows
// around it.
class BalloonHint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPointerHeight = 20;
    static constexpr int kCorner = 35; // diameter of the rounded corners

    // Where the pointer leaves the text box.
    enum class PointerSide {
        Below, // at the lower left, the tip under the box
        Left,  // on the left side: the balloon stands right of what it points at
        Right, // on the right side: the balloon stands left of what it points at
    };

    explicit BalloonHint(QWidget *parent = nullptr);

    PointerSide pointerSide() const { return m_side; }
    // Moves the pointer to another side, keeping the text box's size.
    void setPointerSide(PointerSide side);

    QStringList lines() const { return m_lines; }
    // Sets the text and resizes the balloon to fit it.
    void setLines(const QStringList &lines);
    // Places the tip of the pointer at `tip` (parent coordinates) and shows the balloon.
    void showAt(const QPoint &tip);
    // Shows the balloon beside `target` (parent coordinates) on the side its
    // pointer faces away from, kept inside `bounds` as far as its size allows,
    // the tip at the middle of the target's near edge or as close to it as
    // the box's corners let it. Only for a side pointer.
    void showBeside(const QRect &target, const QRect &bounds);
    // The tip of the pointer, in the balloon's own coordinates.
    QPoint tip() const;

    // The balloon's outline in its own coordinates.
    QPainterPath outline() const;
    // The text box beside the pointer.
    QRect textBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_lines;
    PointerSide m_side = PointerSide::Below;
    int m_tipOffset = 0; // side pointer: from the box's top to the tip
};

} // namespace qov
