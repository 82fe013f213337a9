/*
 * Converts between Unicode text and single-byte Windows-1252. Only 0x80 to 0x9F needs a table,
 * read directly for decoding and inverted once for encoding; other bytes equal their code points.
 * Every byte decodes to a character that encodes back to the same byte.
 */
#include "data/cp1252.h"

#include <QHash>

namespace qov {

namespace {
// 0x80..0x9F; 0 where the code page leaves the byte undefined (kept as C1 control).
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const QHash<char16_t, char> &reverseTable()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        // An undefined byte maps to the control character of equal value, so 0x81 pairs with
        // U+0081.
        for (int i = 0; i < 32; ++i)
            t.insert(kHigh[i] ? kHigh[i] : char16_t(0x80 + i), char(0x80 + i));
        return t;
    }();
    return table;
}

int encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    const auto &t = reverseTable();
    auto it = t.constFind(c);
    // The cast keeps high bytes positive where char is signed: the euro sign gives 128, not -128,
    // and -1 stays free for "no such byte".
    return it == t.constEnd() ? -1 : (unsigned char)it.value();
}
} // namespace

QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // Works on UTF-16 units, so a character outside the basic plane becomes two question marks.
    for (QChar ch : text) {
        const int b = encodeChar(ch.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            out += QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b));
        else
            out += QChar(char16_t(b));
    }
    return out;
}

bool isCp1252Encodable(const QString &text)
{
    for (QChar ch : text)
        if (encodeChar(ch.unicode()) < 0)
            return false;
    return true;
}

} // namespace qov
