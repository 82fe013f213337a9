#pragma once
#include <QStringList>
#include <QWidget>

namespace qov
{

// The yellow hint balloon the chapter windows show beside a field: its text
// in a rounded box with a pointer at the lower left. The widget is 20 pixels
// taller than its text box to hold the pointer; its shape is also its mask,
// so the window behind shows around it.
class BalloonHint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPointerHeight = 20;
    static constexpr int kCorner = 35; // diameter of the rounded corners

    explicit BalloonHint(QWidget *parent = nullptr);

    QStringList lines() const { return m_lines; }
    // Sets the text and resizes the balloon to fit it.
    void setLines(const QStringList &lines);
    // Places the tip of the pointer at `tip` (parent coordinates) and shows the balloon.
    void showAt(const QPoint &tip);

    // The balloon's outline in its own coordinates.
    QPainterPath outline() const;
    // The text box above the pointer.
    QRect textBox() const { return QRect(0, 0, width(), height() - kPointerHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_lines;
};

} // namespace qov
