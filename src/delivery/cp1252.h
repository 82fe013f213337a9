#pragma once
// The single-byte Windows Latin-1 (code page 1252) text of the files that the
// institute reads: member names, header lines, archive entry names.
#include <QByteArray>
#include <QString>

namespace qov::cp1252
{

// Characters outside the code page become '?'.
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
// True when every character of `text` has a byte in the code page.
bool canEncode(const QString &text);

} // namespace qov::cp1252
