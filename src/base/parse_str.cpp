/*
 * Cuts a line into fields in one left-to-right scan and keeps them until the line or the separator
 * changes; a changed value makes either setter rebuild the list through split.
 */
#include "base/parse_str.h"

namespace qov
{

namespace
{
QString cleanField(const QString &raw)
{
    QString f = raw.trimmed();
    if (f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"'))) {
        f = f.mid(1, f.size() - 2);
        f.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return f;
}
} // namespace

void TParseStr::setSeparator(QChar separator)
{
    if (separator == m_separator)
        return;
    m_separator = separator;
    if (m_split)
        split();
}

void TParseStr::setLine(const QString &line)
{
    if (m_split && line == m_line)
        return;
    m_line = line;
    split();
}

void TParseStr::split()
{
    m_fields.clear();
    m_split = true;
    if (m_line.isEmpty())
        return;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i < m_line.size(); ++i) {
        const QChar c = m_line.at(i);
        // A doubled quote flips the state twice and so leaves it as it was: a;"b;""c" gives the
        // fields a and b;"c.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == m_separator && !quoted) {
            m_fields.append(cleanField(m_line.mid(start, i - start)));
            start = i + 1;
        }
    }
    // The rest is a field even when empty: "a;" gives two.
    m_fields.append(cleanField(m_line.mid(start)));
}

} // namespace qov
