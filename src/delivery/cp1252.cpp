/*
 * Converts between UTF-16 text and single code page bytes through one 32-entry table, indexed
 * directly to decode and searched backwards to encode.
 */
#include "delivery/cp1252.h"

namespace qov::cp1252
{

namespace
{
// Bytes 0x80..0x9F; the five bytes the code page leaves undefined map to the
// control character of the same value, as Windows does.
const char16_t HighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The position gives the byte: U+20AC is at index 0, so it becomes 0x80. U+0080 is not in the
    // table and yields -1, while U+0081 maps to itself.
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const int b = byteOf(ch.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table range.
        const unsigned char b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(HighControls[b - 0x80]) : QChar(b));
    }
    return out;
}

bool canEncode(const QString &text)
{
    for (QChar ch : text)
        if (byteOf(ch.unicode()) < 0)
            return false;
    return true;
}

} // namespace qov::cp1252
