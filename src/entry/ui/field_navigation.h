#pragma once
// Applying the entry fields' key rules and focus moves to real widgets.
#include "base/key_filters.h"
#include "data/query.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace qov::ui
{

// Moves the focus from the window's focused control to the next one in tab
// order, after the current event has been handled.
void postNextField(QWidget *window);

// The clipboard's text; nothing when it holds no text.
std::optional<QString> clipboardText();

// Applies a key rule's decision to the key event of `field`: Accept leaves the
// event alone (false); MoveOn consumes it and moves the focus on; Reject
// consumes it and shows the message, if any, in the error box. True when consumed.
bool applyKeyDecision(QWidget *field, QKeyEvent *event, const KeyDecision &decision);

// An event filter that runs a key rule on every character typed into a field.
class KeyRuleFilter : public QObject
{
    Q_OBJECT
public:
    using Rule = std::function<KeyDecision(QChar)>;
    KeyRuleFilter(QWidget *field, Rule rule);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Rule m_rule;
};

// Installs `rule` on the field (the filter is owned by the field).
KeyRuleFilter *installKeyRule(QWidget *field, KeyRuleFilter::Rule rule);
// `SoNumeros` with the clipboard read at each key.
KeyRuleFilter *installSoNumeros(QWidget *field);

// The auto-advance of a fixed-width field: when `edit` holds at least
// `length` characters (trimmed), its window is visible and enabled, the edit
// visible and the dataset in edit, insert or browse state, moves the focus on.
// True when it did.
bool autoAdvance(QLineEdit *edit, int length, Query::State datasetState);

} // namespace qov::ui
