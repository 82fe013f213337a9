#pragma once
// String routines used across the program.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace qov
{

// Raised by a string routine asked to do something it cannot finish.
class TextError : public std::runtime_error
{
public:
    explicit TextError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Every occurrence of `from` replaced (case-sensitive); an empty `from` changes nothing.
QString replaceAll(const QString &text, const QString &from, const QString &to);
// Only the first occurrence replaced.
QString replaceFirst(const QString &text, const QString &from, const QString &to);
// Replaces every occurrence again and again until none remains ("aaab", "aa",
// "a" -> "ab"). Throws TextError "[StrUtls.SwpStrL] Recursividade infinita"
// when `to` contains `from`, as that would never end.
QString SwpStrL(const QString &text, const QString &from, const QString &to);

// The first / last n characters.
QString leftStr(const QString &text, int n);
QString rightStr(const QString &text, int n);
// n characters cut from each end.
QString cutEnds(const QString &text, int n);

// Characters of `chars` removed from the right end, the left end or both.
QString trimRightChars(const QString &text, const QString &chars);
QString trimLeftChars(const QString &text, const QString &chars);
QString trimChars(const QString &text, const QString &chars);

// True for an empty text or one of blanks only.
bool isBlank(const QString &text);

// The text between the first `open` and the next `close` after it, both found
// case-insensitively; empty when either is missing.
QString textBetween(const QString &text, const QString &open, const QString &close);

// Token n (1-based) of a text split at `separator`; empty when out of range.
// The end of the text is marked by a guard character, the first of "@", "^",
// "#", "$" that the text lacks; with all four present it throws TextError
// "[xToken] ERRO INTERNO ".
QString xToken(const QString &text, int n, const QString &separator);
// Token n as an integer; `defaultValue` when it is not one.
int xTokenInt(const QString &text, int n, const QString &separator, int defaultValue);
// 0 for a blank text, otherwise the number of separators + 1.
int tokenCount(const QString &text, const QString &separator);

// Every character that is not in `allowed` replaced by `replacement`.
QString replaceOutside(const QString &text, const QString &allowed, QChar replacement);

// The words of a text split at blanks, and a list joined with single blanks.
QStringList splitWords(const QString &text);
QString joinWords(const QStringList &words);

// `whenTrue` if the flag holds, else `whenFalse`.
inline QString iif(bool flag, const QString &whenTrue, const QString &whenFalse)
{
    return flag ? whenTrue : whenFalse;
}

// "yymmddhhnnsszzz" of the current time followed by three random letters.
// With `distinct`, waits until the time differs from the previous call's.
QString uniqueName(bool distinct = false);

} // namespace qov
