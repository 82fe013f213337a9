/*
 * Turns key presses into characters and characters into decisions, without touching any field. A
 * caller first maps the event with keyPressChar(), then passes the character to the rule of the
 * field. The rules test Enter first, so it moves on whatever else they accept. Pasting is checked
 * through pastedInteger(), which normalizes the clipboard text or returns nothing.
 */
#include "base/key_filters.h"

#include "base/messages.h"
#include "base/text_utils.h"

namespace qov
{

namespace
{
// Compares with ASCII digits because QChar::isDigit() would also accept decimal digits of other
// scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
KeyDecision moveOn()
{
    return {KeyAction::MoveOn, QString()};
}
KeyDecision accept()
{
    return {KeyAction::Accept, QString()};
}
KeyDecision reject(const QString &message)
{
    return {KeyAction::Reject, message};
}
} // namespace

QChar keyPressChar(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return kKeyEnter;
    if (key == Qt::Key_Backspace)
        return kKeyBackspace;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return QChar(); // focus keys never reach a field's key rule
    // Ctrl together with Alt is left out because AltGr can arrive as that pair, and the character
    // it types must come from the event's text.
    if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier)) {
        // Gives the classic control codes: Ctrl+C is C - A + 1 = 3, matching kKeyCtrlC.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
    }
    return text.isEmpty() ? QChar() : text.at(0);
}

std::optional<QString> pastedInteger(const QString &clipboard)
{
    QString t = clipboard;
    t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    t = t.trimmed();
    QString sign;
    // A plus is dropped and a minus is kept apart, so the checks below see the digits alone.
    if (!t.isEmpty() && (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))) {
        sign = t.at(0) == QLatin1Char('-') ? QStringLiteral("-") : QString();
        t.remove(0, 1);
    }
    // A decimal part is welcome only when it is zero: amounts are whole reais.
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QString decimals = t.mid(comma + 1);
        if (decimals.isEmpty())
            return std::nullopt;
        for (const QChar c : decimals)
            if (c != QLatin1Char('0'))
                return std::nullopt;
        t.truncate(comma);
    }
    // Thousands dots only where they group by three ("1.234.567").
    if (t.contains(QLatin1Char('.'))) {
        // "1.234,00" arrives here as "1.234", splits into "1" and "234" and ends as "1234";
        // "12.34" fails because its second group has two digits.
        const QStringList groups = t.split(QLatin1Char('.'));
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return std::nullopt;
        t.remove(QLatin1Char('.'));
    }
    // Counted without sign and dots. A lone "-" is empty by now and is refused.
    if (t.isEmpty() || t.size() > kMaxPastedDigits)
        return std::nullopt;
    for (const QChar c : t)
        if (!isDigit(c))
            return std::nullopt;
    return sign + t;
}

KeyDecision SoNumeros(QChar key, const std::optional<QString> &clipboardText)
{
    if (key == kKeyEnter)
        return moveOn();
    if (isDigit(key) || key == kKeyBackspace || key == kKeyCtrlC || key == kKeyCtrlA)
        return accept();
    if (key == kKeyCtrlV && (!clipboardText || pastedInteger(*clipboardText)))
        return accept();
    return reject(QStringLiteral("Digite somente números."));
}

KeyDecision SoDigitosUmANove(QChar key)
{
    if (key == kKeyEnter)
        return moveOn();
    if ((key >= QLatin1Char('1') && key <= QLatin1Char('9')) || key == kKeyBackspace)
        return accept();
    return reject(QStringLiteral("Digite somente números de 1 até 9."));
}

KeyDecision SoLetras(QChar key)
{
    if (key == kKeyEnter)
        return moveOn();
    // Control characters such as Backspace are not digits, so they pass here without a case of
    // their own.
    if (!isDigit(key))
        return accept();
    return reject(QStringLiteral("Digite somente letras."));
}

KeyDecision SoLetrasSemSinais(QChar key)
{
    if (key == kKeyEnter)
        return moveOn();
    // Codes 45 to 57 are "-", ".", "/" and the digits in one run; Backspace (8) lies below it and
    // passes.
    if (key.unicode() < 45 || key.unicode() > 57)
        return accept();
    return reject(QStringLiteral("Caracter inválido. Digite somente letras."));
}

KeyDecision SoNumerosSilencioso(QChar key)
{
    if (key == kKeyEnter)
        return moveOn();
    // Backspace is not in this test, so it is rejected like other non-digits.
    if (isDigit(key))
        return accept();
    return reject(QString());
}

bool NaoSoNumeros(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !SoDigitos(trimmed))
        return false;
    CaixaErro(QStringLiteral("Campo inválido. Este campo não pode conter apenas números"));
    return true;
}

} // namespace qov
