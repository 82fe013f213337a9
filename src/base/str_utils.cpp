/*
 * Small text helpers for replacing, trimming, cutting tokens and making names. They work on copies
 * and return the result, so the caller's text stays as it was. Missing matches and out-of-range
 * counts give a plain result, while SwpStrL and xToken throw TextError for input they cannot
 * handle. Only uniqueName keeps state between calls.
 */
#include "base/str_utils.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>

namespace qov
{

QString replaceAll(const QString &text, const QString &from, const QString &to)
{
    // QString::replace would find an empty pattern between the characters and insert the new text
    // there.
    if (from.isEmpty())
        return text;
    QString out = text;
    return out.replace(from, to, Qt::CaseSensitive);
}

QString replaceFirst(const QString &text, const QString &from, const QString &to)
{
    const int at = from.isEmpty() ? -1 : text.indexOf(from);
    if (at < 0)
        return text;
    QString out = text;
    return out.replace(at, from.size(), to);
}

QString SwpStrL(const QString &text, const QString &from, const QString &to)
{
    // An empty `from` is contained in every text, so it throws here too and never reaches the
    // loop.
    if (to.contains(from))
        throw TextError(QStringLiteral("[StrUtls.SwpStrL] Recursividade infinita"));
    QString out = text;
    // A replacement can form a new match with its neighbours, hence the repeated passes: "aaab"
    // becomes "aab", then "ab".
    while (out.contains(from))
        out.replace(from, to);
    return out;
}

QString leftStr(const QString &text, int n)
{
    // QString::left returns the whole text for a negative count; here that gives an empty one.
    return n <= 0 ? QString() : text.left(n);
}

QString rightStr(const QString &text, int n)
{
    return n <= 0 ? QString() : text.right(n);
}

QString cutEnds(const QString &text, int n)
{
    if (n <= 0)
        return text;
    // Nothing is left once both cuts meet: "abcd" with n = 2 is empty, while "abcde" with n = 1
    // gives "bcd".
    if (2 * n >= text.size())
        return QString();
    return text.mid(n, text.size() - 2 * n);
}

QString trimRightChars(const QString &text, const QString &chars)
{
    int end = text.size();
    while (end > 0 && chars.contains(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString trimLeftChars(const QString &text, const QString &chars)
{
    int begin = 0;
    while (begin < text.size() && chars.contains(text.at(begin)))
        ++begin;
    return text.mid(begin);
}

QString trimChars(const QString &text, const QString &chars)
{
    return trimLeftChars(trimRightChars(text, chars), chars);
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString textBetween(const QString &text, const QString &open, const QString &close)
{
    const int at = text.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const int from = at + open.size();
    // The search starts behind `open`, so both marks may be the same text: "|x|" between "|" and
    // "|" gives "x".
    const int end = text.indexOf(close, from, Qt::CaseInsensitive);
    if (end < 0)
        return QString();
    return text.mid(from, end - from);
}

QString xToken(const QString &text, int n, const QString &separator)
{
    static const QString candidates = QStringLiteral("@^#$");
    QChar guard;
    for (const QChar c : candidates) {
        if (!text.contains(c)) {
            guard = c;
            break;
        }
    }
    // This comes before the check of n, so a text with all four characters throws whatever token
    // is asked for.
    if (guard.isNull())
        throw TextError(QStringLiteral("[xToken] ERRO INTERNO "));
    if (n < 1 || separator.isEmpty())
        return QString();
    // The guard token after the last separator marks the end of the text.
    const QStringList tokens = (text + separator + guard).split(separator);
    if (n > tokens.size())
        return QString();
    const QString token = tokens.at(n - 1);
    // The text lacks the guard, so a token equal to it can only be the appended one: "a;b" splits
    // into a, b and @, and token 3 comes back empty.
    return token == QString(guard) ? QString() : token;
}

int xTokenInt(const QString &text, int n, const QString &separator, int defaultValue)
{
    bool ok = false;
    const int value = xToken(text, n, separator).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

int tokenCount(const QString &text, const QString &separator)
{
    if (isBlank(text))
        return 0;
    // A separator at the end counts one more, empty token: "a;b;" gives 3.
    return separator.isEmpty() ? 1 : text.count(separator) + 1;
}

QString replaceOutside(const QString &text, const QString &allowed, QChar replacement)
{
    QString out = text;
    for (QChar &c : out) {
        if (!allowed.contains(c))
            c = replacement;
    }
    return out;
}

QStringList splitWords(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString joinWords(const QStringList &words)
{
    return words.join(QLatin1Char(' '));
}

QString uniqueName(bool distinct)
{
    // Holds the last call's time without its letters, and calls without `distinct` update it too.
    static QString previous;
    QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmsszzz"));
    while (distinct && stamp == previous) {
        QThread::usleep(200);
        stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmsszzz"));
    }
    // Must be stored before the letters are added, or the comparison above would never find an
    // equal time.
    previous = stamp;
    for (int i = 0; i < 3; ++i)
        stamp += QChar(QLatin1Char('A').unicode() + QRandomGenerator::global()->bounded(26));
    return stamp;
}

} // namespace qov
