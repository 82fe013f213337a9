#include "entry/ui/input_rules.h"

#include "app/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace qov {

namespace {

const QString kSoNumeros = QStringLiteral("Digite somente números.");
const QString kSoLetras = QStringLiteral("Digite somente letras.");

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

bool isEnter(const QKeyEvent &e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

class InputRuleFilter : public QObject {
public:
    InputRuleFilter(InputRule rule, QObject *parent) : QObject(parent), m_rule(rule) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool clipboardKey =
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy);
        if (event->type() == QEvent::ShortcutOverride) {
            // The field handles its clipboard keys itself, before any shortcut.
            if (clipboardKey) {
                event->accept();
                return true;
            }
            return false;
        }
        const QString clip = key->matches(QKeySequence::Paste)
                                 ? QGuiApplication::clipboard()->text()
                                 : QString();
        const KeyDecision d = decideKey(m_rule, *key, clip);
        switch (d.verdict) {
        case KeyVerdict::Accept:
            return false;
        case KeyVerdict::Drop:
            return true;
        case KeyVerdict::Paste:
            edit->insert(d.pasteText);
            return true;
        case KeyVerdict::MoveOn:
            moveFocusOn(edit);
            return true;
        case KeyVerdict::Reject: {
            QPointer<QLineEdit> guard(edit);
            CaixaErro(d.message);
            if (guard && guard->isVisible())
                guard->setFocus();
            return true;
        }
        }
        return false;
    }

private:
    InputRule m_rule;
};

InputRuleFilter *filterFor(InputRule rule)
{
    static InputRuleFilter *filters[3] = {nullptr, nullptr, nullptr};
    InputRuleFilter *&f = filters[int(rule)];
    if (!f)
        f = new InputRuleFilter(rule, qApp);
    return f;
}

} // namespace

// Ctrl with a key (but not AltGr, which some layouts report as Ctrl+Alt) types nothing.
bool isShortcut(const QKeyEvent &e)
{
    const auto m = e.modifiers();
    return (m & (Qt::ControlModifier | Qt::MetaModifier)) && !(m & Qt::AltModifier);
}

KeyDecision decideKey(InputRule rule, const QKeyEvent &event, const QString &clipboard)
{
    if (isEnter(event))
        return {KeyVerdict::MoveOn, {}, {}};
    if (event.matches(QKeySequence::Copy)) {
        if (rule == InputRule::StrictDigits)
            return {KeyVerdict::Reject, kSoNumeros, {}};
        return {KeyVerdict::Accept, {}, {}};
    }
    if (event.matches(QKeySequence::Paste)) {
        QString text = clipboard;
        switch (rule) {
        case InputRule::StrictDigits:
            return {KeyVerdict::Reject, kSoNumeros, {}};
        case InputRule::Numbers:
            // Line breaks copied with a number do not count against it.
            text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            if (text.isEmpty())
                return {KeyVerdict::Drop, {}, {}};
            if (!allDigits(text))
                return {KeyVerdict::Reject, kSoNumeros, {}};
            return {KeyVerdict::Paste, {}, text};
        case InputRule::Letters:
            for (const QChar c : text)
                if (isDigit(c))
                    return {KeyVerdict::Drop, {}, {}};
            return {KeyVerdict::Accept, {}, {}};
        }
    }
    const QString typed = event.text();
    if (typed.isEmpty() || event.key() == Qt::Key_Backspace || isShortcut(event))
        return {KeyVerdict::Accept, {}, {}};
    const QChar c = typed.at(0);
    if (c.category() == QChar::Other_Control)
        return {KeyVerdict::Accept, {}, {}};
    if (rule == InputRule::Letters)
        return isDigit(c) ? KeyDecision{KeyVerdict::Reject, kSoLetras, {}}
                          : KeyDecision{KeyVerdict::Accept, {}, {}};
    return isDigit(c) ? KeyDecision{KeyVerdict::Accept, {}, {}}
                      : KeyDecision{KeyVerdict::Reject, kSoNumeros, {}};
}

void installInputRule(QLineEdit *edit, InputRule rule)
{
    edit->installEventFilter(filterFor(rule));
    edit->setContextMenuPolicy(Qt::PreventContextMenu);
    edit->setAcceptDrops(false);
}

void moveFocusOn(QWidget *from)
{
    // A Tab sent to the field walks the focus chain the way the keyboard does.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(from, &tab);
}

} // namespace qov
