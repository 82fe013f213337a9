#pragma once
#include <QComboBox>

namespace qov
{

// A combo box that seeks as the user types: each key selects the first item
// that begins with the text typed so far (case-insensitively, then ignoring
// accents) and selects the item's untyped rest, so typing goes on; with no
// match it beeps and keeps the text. Backspace shortens the typed text by one;
// at zero characters the text is emptied. Enter, Tab and the other keys keep
// their usual meaning.
class TSelectComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool autoSeek READ autoSeek WRITE setAutoSeek)
public:
    explicit TSelectComboBox(QWidget *parent = nullptr);

    bool autoSeek() const { return m_autoSeek; }
    void setAutoSeek(bool on) { m_autoSeek = on; }

    // Number of characters the user has typed into the current text.
    int typedLength() const { return m_typed; }

    // Applies one typed character (Backspace is QChar(8)) as the seek does.
    void seekKey(QChar key);

    // The first item that begins with `typed`: compared case-insensitively,
    // then with accents removed; -1 when none.
    int findPrefix(const QString &typed) const;

signals:
    // A key found no item (the box beeped).
    void noMatch();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_autoSeek = true;
    int m_typed = 0;
};

} // namespace qov
