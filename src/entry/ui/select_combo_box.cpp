/*
 * Turns typing in an editable combo box into a prefix search over its items. Printable characters
 * and Backspace go to the seek, which builds the new prefix from the edit text, its selection and
 * the typed count. On a hit the untyped rest is left selected, and the next key relies on that
 * selection to replace it.
 */
#include "entry/ui/select_combo_box.h"

#include "base/normalizer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qov
{

TSelectComboBox::TSelectComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the seek replaces Qt's own completion
}

// The first pass covers the whole list before accents are ignored, so a closer hit beats an
// earlier loose one: with Agua, Água in the list, á gives index 1, not 0.
int TSelectComboBox::findPrefix(const QString &typed) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    const QString plain = removeAccents(typed);
    for (int i = 0; i < count(); ++i) {
        if (removeAccents(itemText(i)).startsWith(plain, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void TSelectComboBox::seekKey(QChar key)
{
    QLineEdit *edit = lineEdit();
    const QString text = currentText();
    int selStart = text.size();
    int selLength = 0;
    if (edit) {
        selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        selLength = edit->selectedText().size();
    }

    QString wanted;
    int typed = m_typed;
    if (key == QChar(8)) {
        // With Ab typed on Abacate, acate is selected and the count is 2; Backspace leaves Ab, and
        // the count of 1 cuts the search to A.
        if (selLength > 0)
            wanted = text.left(selStart) + text.mid(selStart + selLength);
        else
            wanted = text.left(qMax(0, selStart - 1)) + text.mid(selStart);
        --typed;
    } else {
        wanted = text.left(selStart) + key + text.mid(selStart + selLength);
        ++typed;
    }

    // Has to come before the search, since an empty prefix would match item 0.
    if (typed <= 0) {
        m_typed = 0;
        setCurrentIndex(-1);
        setEditText(QString());
        return;
    }
    const int index = findPrefix(wanted.left(typed));
    if (index < 0) {
        // The typed count stays with the text shown, so the next key continues from it.
        QApplication::beep();
        emit noMatch();
        return;
    }
    m_typed = typed;
    setCurrentIndex(index);
    const QString item = itemText(index);
    if (edit) {
        edit->setText(item);
        // Selecting backwards puts the cursor right after the typed part.
        if (item.size() > typed)
            edit->setSelection(item.size(), typed - item.size());
        else
            edit->setCursorPosition(item.size());
    }
}

void TSelectComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_autoSeek) {
        const bool plain =
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (event->key() == Qt::Key_Backspace) {
            seekKey(QChar(8));
            event->accept();
            return;
        }
        const QString text = event->text();
        if (plain && text.size() == 1 && text.at(0).isPrint()) {
            seekKey(text.at(0));
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void TSelectComboBox::focusInEvent(QFocusEvent *event)
{
    // The next key then searches for a one-character prefix.
    m_typed = 0;
    QComboBox::focusInEvent(event);
}

} // namespace qov
