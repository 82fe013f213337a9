#pragma once
// A plain-text memo that takes at most a number of characters: what is typed
// or pasted beyond it is cut off, the cursor kept where the typing stopped.
class QPlainTextEdit;

namespace qov
{

void limitaMemo(QPlainTextEdit *memo, int maximo);

} // namespace qov
