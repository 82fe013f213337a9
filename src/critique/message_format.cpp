/*
 * Builds the final text of a message from a format and its arguments, and trims texts by the rule
 * the character counts use. The formatter scans the format once from left to right, copying plain
 * characters and replacing each directive by the next argument. An explicit index moves that
 * running position, and later directives go on from there. Decimal numbers go through a helper
 * that applies the Brazilian notation. Bad or missing input raises no error: it leaves the
 * directive as written or formats an empty value.
 */
#include "critique/message_format.h"

#include <cmath>

namespace qov {

namespace {

// Formats with a point and then swaps it for a comma, so the result does not depend on the
// machine's locale. Rounding can leave a sign on a zero: -0.004 with 2 decimals gives "-0,00",
// which is shown as "0,00", while -0.05 stays "-0,05".
QString fixedText(double value, int precision)
{
    QString s = QString::number(value, 'f', precision);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    if (s.startsWith(QLatin1Char('-'))) {
        // "-0,00" is shown as "0,00"
        bool allZero = true;
        // Starts after the sign; a single digit other than zero is enough to keep the minus.
        for (int i = 1; i < s.size(); ++i)
            if (s[i] != QLatin1Char('0') && s[i] != QLatin1Char(','))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

} // namespace

// `next` is the argument the next directive will take. With "%0:s" used twice, as in the short
// text of code 159, both take argument 0, while "%s" used twice takes arguments 0 and 1. Each
// directive that is read to its type character consumes an argument, even when the type is
// unknown.
QString FormataMensagem(const QString &format, const QVariantList &args)
{
    QString out;
    out.reserve(format.size() + 32);
    int next = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        int j = i + 1;
        // A doubled percent sign gives one and consumes no argument: "%1.2f%%" with 5.5 gives
        // "5,50%".
        if (j < n && format[j] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        // [index:][-][width][.prec]type
        int start = j;
        while (j < n && format[j].isDigit())
            ++j;
        // Digits here are an index only when a colon follows. Otherwise the position goes back to
        // the first digit so that the same digits are read again as the width, as in "%5d".
        if (j < n && format[j] == QLatin1Char(':') && j > start) {
            // The index replaces the running position, so after "%0:s" a plain "%s" takes argument
            // 1.
            next = format.mid(start, j - start).toInt();
            ++j;
        } else {
            j = start;
        }
        bool left = false;
        if (j < n && format[j] == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        int width = 0;
        start = j;
        while (j < n && format[j].isDigit())
            ++j;
        if (j > start)
            width = format.mid(start, j - start).toInt();
        // -1 means that no precision was written, which is not the same as 0: "%f" falls back to 2
        // decimals and "%.0f" shows none. A point without digits counts as 0.
        int precision = -1;
        if (j < n && format[j] == QLatin1Char('.')) {
            ++j;
            start = j;
            while (j < n && format[j].isDigit())
                ++j;
            precision = format.mid(start, j - start).toInt();
        }
        // The format ended before a type character, as in a text that finishes with "100%". The
        // rest is copied as it stands, which also keeps the reads of format[j] below within the
        // string.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        const QChar type = format[j].toLower();
        // An index past the end of the list gives an empty variant instead of failing, so a
        // missing argument shows as nothing for "s", "0" for "d" and "0,00" for a plain "f".
        const QVariant arg = args.value(next++);
        QString piece;
        if (type == QLatin1Char('s')) {
            piece = arg.toString();
            // For text the precision is a maximum length: "%.3s" with "ABCDE" gives "ABC".
            if (precision >= 0)
                piece = piece.left(precision);
        } else if (type == QLatin1Char('d')) {
            const qint64 v = arg.toLongLong();
            piece = QString::number(std::llabs(v));
            // For integers the precision is a minimum number of digits, filled with zeros: "%.3d"
            // with 7 gives "007". The sign is added afterwards so that it stays in front and is
            // not counted: -7 gives "-007".
            if (precision > piece.size())
                piece = QString(precision - piece.size(), QLatin1Char('0')) + piece;
            if (v < 0)
                piece.prepend(QLatin1Char('-'));
        } else if (type == QLatin1Char('f')) {
            piece = fixedText(arg.toDouble(), precision < 0 ? 2 : precision);
        } else {
            // Any other type is copied unchanged from the percent sign up to that character. In
            // "30% do total" the type read is the blank, so the text survives, but the argument
            // was already consumed and a later directive takes the following one. A percent sign
            // in a text that also has directives should therefore be doubled.
            piece = format.mid(i, j - i + 1);
        }
        // The width only pads and never cuts, so the 1 in "%1.2f" has no effect on the result.
        // Blanks go on the left unless the directive has "-".
        if (piece.size() < width) {
            const QString pad(width - piece.size(), QLatin1Char(' '));
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
        // Leaves `i` on the type character; the loop's own increment moves past it.
        i = j;
    }
    return out;
}

// Differs from QString::trimmed in going by character code alone: tabs, line breaks and other
// control characters up to 32 are cut, but a no-break space (160) is kept and counts as text. A
// text made only of blanks gives an empty string, because the first loop runs to the end and the
// second then has nothing to do.
QString TrimTexto(const QString &text)
{
    int b = 0;
    int e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    // Nothing to cut: the string is returned as it is, which shares its data and avoids a copy.
    if (b == 0 && e == text.size())
        return text;
    return text.mid(b, e - b);
}

} // namespace qov
