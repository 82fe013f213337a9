#pragma once
// The key-rule families of the chapter windows, attached to an entry field:
// which keys a field accepts, which it refuses with a message, and Enter
// moving on to the next field.
#include "entry/chapter_items.h"

#include <QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace qov {

enum class KeyVerdict { Accept, Reject, MoveOn, Paste, Drop };

struct KeyDecision {
    KeyVerdict verdict = KeyVerdict::Accept;
    QString message;   // for Reject
    QString pasteText; // for Paste: the clipboard text to insert
};

// What a field of `rule` does with a key, given the clipboard text.
// Ctrl with a key types nothing: the key is a shortcut.
bool isShortcut(const QKeyEvent &event);
KeyDecision decideKey(InputRule rule, const QKeyEvent &event, const QString &clipboard);

// Attaches the rule to an edit: keys filtered as decideKey says (a refusal
// shows the error box and leaves the field unchanged), no context menu, no
// dropped text.
void installInputRule(QLineEdit *edit, InputRule rule);

// Moves the keyboard focus to the next control in tab order, as Enter does.
void moveFocusOn(QWidget *from);

} // namespace qov
