#pragma once
// Check boxes and radio buttons whose caption wraps onto several lines, so a
// long caption narrows its window instead of pushing it off a small screen.
#include <QCheckBox>
#include <QRadioButton>

namespace qov
{

namespace wrap
{
QSize sizeHint(const QAbstractButton *b, bool radio, int cap);
int heightForWidth(const QAbstractButton *b, bool radio, int width);
void paint(QAbstractButton *b, bool radio);
} // namespace wrap

// `cap` is the widest the caption's text area asks for; a narrower layout wraps it further.
class WrappingCheckBox : public QCheckBox
{
public:
    explicit WrappingCheckBox(const QString &text, QWidget *parent = nullptr, int cap = 340);
    QSize sizeHint() const override { return wrap::sizeHint(this, false, m_cap); }
    QSize minimumSizeHint() const override { return wrap::sizeHint(this, false, m_cap / 2); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return wrap::heightForWidth(this, false, w); }

protected:
    void paintEvent(QPaintEvent *) override { wrap::paint(this, false); }
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    int m_cap;
};

class WrappingRadioButton : public QRadioButton
{
public:
    explicit WrappingRadioButton(const QString &text, QWidget *parent = nullptr, int cap = 340);
    QSize sizeHint() const override { return wrap::sizeHint(this, true, m_cap); }
    QSize minimumSizeHint() const override { return wrap::sizeHint(this, true, m_cap / 2); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return wrap::heightForWidth(this, true, w); }

protected:
    void paintEvent(QPaintEvent *) override { wrap::paint(this, true); }
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    int m_cap;
};

} // namespace qov
