#pragma once
// The single-byte Windows-1252 text of the files peers read (delivery dumps,
// import file, archives); inside the program text is Unicode.
#include <QByteArray>
#include <QString>

namespace qov {

QByteArray toCp1252(const QString &text); // characters outside the code page become '?'
QString fromCp1252(const QByteArray &bytes);
bool isCp1252Encodable(const QString &text);

} // namespace qov
