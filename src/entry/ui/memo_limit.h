#pragma once
// A plain-text memo that takes at most a number of characters: what is typed
// or pasted beyond it is cut off, the cursor kept where the typing stopped.
// A paste that does not fit is reported once it has been cut.
class QLabel;
class QPlainTextEdit;
class QString;
class QWidget;

namespace qov
{

void limitaMemo(QPlainTextEdit *memo, int maximo);

// A label under the memo that shows how many characters are left.
QLabel *contadorMemo(QPlainTextEdit *memo, int maximo, QWidget *parent);

// The counter's text: "Caracteres restantes: N".
QString textoContador(int restantes);

} // namespace qov
