#pragma once
// A yellow balloon with a short note, shown beside the field it explains.
#include <QStringList>
#include <QWidget>

namespace qov {

class BalloonHint : public QWidget {
    Q_OBJECT
public:
    explicit BalloonHint(QWidget *parent = nullptr);
    QStringList lines() const { return m_lines; }
    // Shows the note for `field` (a descendant of the balloon's parent) with
    // the given size, placed beside it inside the parent.
    void showFor(QWidget *field, const QStringList &lines, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textHeight(int width) const;
    QStringList m_lines;
    bool m_pointerUp = true; // the pointer reaches up to a field above the balloon
};

} // namespace qov
