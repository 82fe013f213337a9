#pragma once
// The key-rule families of the chapter windows attached to an entry field:
// the shared key rules decide each typed character, refusals show their
// message, Enter moves on, pastes are checked before they reach the field.
#include "base/key_filters.h"
#include "entry/chapter_items.h"

#include <optional>

class QLineEdit;

namespace qov
{

// The decision of a field family on one character (see keyPressChar), given
// the clipboard's text (nothing when it holds no text).
KeyDecision decideInputRule(InputRule rule, QChar key, const std::optional<QString> &clipboard);

// Attaches the family to an edit: keys decided as above, an accepted Ctrl+V
// inserts the clipboard's text without line breaks, no context menu, no
// dropped text.
void installInputRule(QLineEdit *edit, InputRule rule);

} // namespace qov
