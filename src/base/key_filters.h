#pragma once
// The input rules of the entry fields, as decisions on one typed character:
// accept it, drop it and move the focus to the next field, or drop it and
// report (the caller shows the message in the error box). The chapter
// windows apply the decision (see entry/ui/field_navigation.h).
#include <QChar>
#include <QString>
#include <QtCore/qnamespace.h>
#include <optional>

namespace qov
{

// Characters as the key-press handlers see them.
inline constexpr QChar kKeyBackspace = QChar(8);
inline constexpr QChar kKeyCtrlA = QChar(1);
inline constexpr QChar kKeyCtrlC = QChar(3);
inline constexpr QChar kKeyCtrlV = QChar(22);
inline constexpr QChar kKeyEnter = QChar(13);

enum class KeyAction { Accept, MoveOn, Reject };

struct KeyDecision {
    KeyAction action = KeyAction::Accept;
    QString message; // the error text of a rejection; empty for a silent one
    bool accepted() const { return action == KeyAction::Accept; }
};

// The character a key press stands for: Enter is 13, Backspace 8, Ctrl+C 3,
// Ctrl+V 22, otherwise the event's text; a null character for Tab and for keys
// without text (arrows, function keys).
QChar keyPressChar(int key, Qt::KeyboardModifiers modifiers, const QString &text);

// Digits, Backspace, Ctrl+A, Ctrl+C and Ctrl+V; Ctrl+V only when the clipboard
// holds no text (`clipboardText` empty) or a number `pastedInteger` reads.
// Otherwise "Digite somente números.".
KeyDecision SoNumeros(QChar key, const std::optional<QString> &clipboardText);
// "1".."9" and Backspace; otherwise "Digite somente números de 1 até 9.".
KeyDecision SoDigitosUmANove(QChar key);
// Everything but digits; otherwise "Digite somente letras.".
KeyDecision SoLetras(QChar key);
// Everything but "-", ".", "/" and digits; otherwise "Caracter inválido. Digite somente letras.".
KeyDecision SoLetrasSemSinais(QChar key);
// Digits pass; any other key is dropped without a message (action Reject,
// empty message): the caller reacts to it (the filter's "true").
KeyDecision SoNumerosSilencioso(QChar key);

// When the trimmed text is not empty and made of digits only, shows
// "Campo inválido. Este campo não pode conter apenas números" in the error
// box and answers true; otherwise false.
bool NaoSoNumeros(const QString &text);

// The longest number a paste brings in (amounts have at most 12 digits).
inline constexpr int kMaxPastedDigits = 15;

// The integer a pasted text stands for, as the field stores it: line breaks
// and surrounding blanks dropped, an optional sign, thousands dots where they
// group by three ("1.234.567"), a decimal part after the comma only when it
// is zero ("1.234,00"). Nothing for any other text.
std::optional<QString> pastedInteger(const QString &clipboard);

} // namespace qov
