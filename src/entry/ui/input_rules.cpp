/*
 * Decides character by character what an entry field takes, and carries out accepted pastes
 * itself. The filter claims the copy and paste shortcuts, turns each key press into a character
 * and has decideInputRule judge it; then it inserts the clipboard text or leaves the decision to
 * ui::applyKeyDecision. A filter holds nothing but its rule, so one per rule serves many edits.
 */
#include "entry/ui/input_rules.h"

#include "entry/ui/field_navigation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qov
{

namespace
{

// Takes ASCII digits only; QChar::isDigit would also pass digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool hasDigit(const QString &text)
{
    for (const QChar c : text)
        if (isDigit(c))
            return true;
    return false;
}

class InputRuleFilter : public QObject
{
public:
    InputRuleFilter(InputRule rule, QObject *parent) : QObject(parent), m_rule(rule) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // The field decides on its clipboard keys itself, before any shortcut.
            auto *key = static_cast<QKeyEvent *>(event);
            // Accepting the override makes Qt deliver the combination to the field as a plain key
            // press, which the code below then judges.
            if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy)) {
                event->accept();
                return true;
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QChar c = keyPressChar(key->key(), key->modifiers(), key->text());
        if (c.isNull())
            return false;
        const std::optional<QString> clip =
            c == kKeyCtrlV ? ui::clipboardText() : std::optional<QString>();
        const KeyDecision d = decideInputRule(m_rule, c, clip);
        if (c == kKeyCtrlV && d.accepted()) {
            // A number copied from a spreadsheet comes in as the digits it
            // stands for ("1.234,00" -> 1234); one that does not fit the
            // field is refused rather than cut.
            QString text = clip.value_or(QString());
            text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            if (m_rule == InputRule::Numbers && clip)
                text = pastedInteger(*clip).value_or(QString());
            // Selected text counts as room because insert() replaces it: maxLength 8 with 5
            // characters, 2 of them selected, leaves 8 - 5 + 2 = 5.
            const int room =
                edit->maxLength() - int(edit->text().size()) + int(edit->selectedText().size());
            if (text.size() > room)
                return ui::applyKeyDecision(
                    edit, key, {KeyAction::Reject, QStringLiteral("Digite somente números.")});
            edit->insert(text);
            // The key is consumed, or the edit would paste a second time by itself.
            return true;
        }
        return ui::applyKeyDecision(edit, key, d);
    }

private:
    InputRule m_rule;
};

// Creates each rule's shared filter on first use. The rule's numeric value is the index, so a
// further rule needs a longer array.
InputRuleFilter *filterFor(InputRule rule)
{
    static InputRuleFilter *filters[3] = {nullptr, nullptr, nullptr};
    InputRuleFilter *&f = filters[int(rule)];
    if (!f)
        f = new InputRuleFilter(rule, qApp);
    return f;
}

} // namespace

KeyDecision decideInputRule(InputRule rule, QChar key, const std::optional<QString> &clipboard)
{
    switch (rule) {
    case InputRule::Numbers:
        return SoNumeros(key, clipboard);
    case InputRule::StrictDigits:
        // The totals of chapter 13: no clipboard keys at all.
        if (key == kKeyEnter)
            return {KeyAction::MoveOn, {}};
        if (isDigit(key) || key == kKeyBackspace)
            return {};
        return {KeyAction::Reject, QStringLiteral("Digite somente números.")};
    case InputRule::Letters:
        // A paste that would bring digits in is dropped; the clipboard itself is kept.
        if (key == kKeyCtrlV && clipboard && hasDigit(*clipboard))
            return {KeyAction::Reject, QString()};
        return SoLetras(key);
    }
    return {};
}

void installInputRule(QLineEdit *edit, InputRule rule)
{
    edit->installEventFilter(filterFor(rule));
    // The menu and drops would bring text in without a key press, past the filter.
    edit->setContextMenuPolicy(Qt::PreventContextMenu);
    edit->setAcceptDrops(false);
}

} // namespace qov
