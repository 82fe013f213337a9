#include "entry/ui/memo_limit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace qov
{

void limitaMemo(QPlainTextEdit *memo, int maximo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximo] {
        QString text = memo->toPlainText();
        const int excess = text.size() - maximo;
        if (excess <= 0)
            return;
        // What went beyond the limit was typed or pasted just before the cursor.
        const int position = memo->textCursor().position();
        const int cutAt = position >= excess ? position - excess : maximo;
        text.remove(cutAt, excess);
        {
            const QSignalBlocker block(memo);
            memo->setPlainText(text);
            QTextCursor cursor = memo->textCursor();
            cursor.setPosition(qMin(cutAt, int(text.size())));
            memo->setTextCursor(cursor);
        }
        emit memo->textChanged();
    });
}

} // namespace qov
