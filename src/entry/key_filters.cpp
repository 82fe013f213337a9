/*
 * Turns a key press into one character and judges it by a field's typing rule, answering with a
 * decision instead of touching the field. keyPressChar runs first; its result goes to one of the
 * rules, which test Enter before anything else so that it moves on whatever the field allows. The
 * rules keep no state. NaoSoNumeros differs: it checks a finished text and shows the error itself.
 */
#include "entry/key_filters.h"

#include "app/messages.h"
#include "app/text_utils.h"

namespace qov
{

namespace
{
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
    // Ctrl with a letter becomes its control code, Ctrl+C giving 3 and Ctrl+V 22. Ctrl with Alt is
    // left out because AltGr can arrive as that pair, and its typed character must come through.
    if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
    }
    return text.isEmpty() ? QChar() : text.at(0);
}

bool isIntegerText(const QString &text)
{
    const QString &t = text;
    // toInt tolerates surrounding white space, so it is refused here first.
    if (t.isEmpty() || t.at(0).isSpace() || t.at(t.size() - 1).isSpace())
        return false;
    int i = (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) ? 1 : 0;
    if (i >= t.size())
        return false;
    for (; i < t.size(); ++i) {
        if (!isDigit(t.at(i)))
            return false;
    }
    bool ok = false;
    // The digits alone don't bound the value: "2147483648" passes the loop but overflows an int
    // and is refused.
    t.toInt(&ok);
    return ok;
}

KeyDecision SoNumeros(QChar key, const std::optional<QString> &clipboardText)
{
    if (key == kKeyEnter)
        return moveOn();
    if (isDigit(key) || key == kKeyBackspace || key == kKeyCtrlC)
        return accept();
    if (key == kKeyCtrlV) {
        // Without a clipboard text there is nothing to judge, so the paste passes.
        if (!clipboardText)
            return accept();
        QString pasted = *clipboardText;
        // Line breaks are dropped from a copy just for the test: "12\r\n" is judged as "12".
        pasted.remove(QLatin1Char('\r'));
        pasted.remove(QLatin1Char('\n'));
        if (isIntegerText(pasted))
            return accept();
    }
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
    if (!isDigit(key))
        return accept();
    return reject(QStringLiteral("Digite somente letras."));
}

KeyDecision SoLetrasSemSinais(QChar key)
{
    if (key == kKeyEnter)
        return moveOn();
    // Codes 45 to 57 are '-', '.', '/' and the digits; a space (32) or a comma (44) passes.
    if (key.unicode() < 45 || key.unicode() > 57)
        return accept();
    return reject(QStringLiteral("Caracter inválido. Digite somente letras."));
}

KeyDecision SoNumerosSilencioso(QChar key)
{
    if (key == kKeyEnter)
        return moveOn();
    if (isDigit(key))
        return accept();
    return reject(QString());
}

bool NaoSoNumeros(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text counts as no error, so an empty field raises no message.
    if (trimmed.isEmpty() || !SoDigitos(trimmed))
        return false;
    CaixaErro(QStringLiteral("Campo inválido. Este campo não pode conter apenas números"));
    return true;
}

} // namespace qov
