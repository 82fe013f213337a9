#include "entry/ui/memo_limit.h"

#include "base/messages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <memory>

namespace qov
{

void limitaMemo(QPlainTextEdit *memo, int maximo)
{
    // The length after the last change: a change that adds more than one
    // character at once is a paste.
    auto anterior = std::make_shared<int>(int(memo->toPlainText().size()));
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximo, anterior] {
        QString text = memo->toPlainText();
        const int excess = text.size() - maximo;
        const int added = int(text.size()) - *anterior;
        if (excess <= 0) {
            *anterior = int(text.size());
            return;
        }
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
        *anterior = int(text.size());
        emit memo->textChanged();
        // One key too many is simply not taken; a paste that lost its end is
        // reported, once the memo shows what stayed.
        if (added > 1) {
            const QString aviso =
                QStringLiteral("O texto colado não coube inteiro: o campo aceita até %1 "
                               "caracteres e os últimos %2 caracteres colados foram descartados.")
                    .arg(maximo)
                    .arg(excess);
            QMetaObject::invokeMethod(
                memo, [aviso] { CaixaAviso(aviso); }, Qt::QueuedConnection);
        }
    });
}

QString textoContador(int restantes)
{
    return QStringLiteral("Caracteres restantes: %1").arg(restantes);
}

QLabel *contadorMemo(QPlainTextEdit *memo, int maximo, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(memo->objectName() + QStringLiteral("Restantes"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPointer<QLabel> guard(label);
    auto atualiza = [memo, maximo, guard] {
        if (guard)
            guard->setText(textoContador(qMax(0, maximo - int(memo->toPlainText().size()))));
    };
    QObject::connect(memo, &QPlainTextEdit::textChanged, label, atualiza);
    atualiza();
    return label;
}

} // namespace qov
