#pragma once
#include <QString>
#include <QStringList>

namespace qov
{

// Splits one line into fields at a separator that lies outside double quotes.
// Each field is trimmed; a field enclosed in double quotes loses them and a
// doubled double quote inside it becomes one.
class TParseStr
{
public:
    explicit TParseStr(QChar separator = QLatin1Char(';')) : m_separator(separator) {}

    QChar separator() const { return m_separator; }
    void setSeparator(QChar separator);

    QString line() const { return m_line; }
    // Assigning the line that is already current does not split it again.
    void setLine(const QString &line);

    int count() const { return m_fields.size(); }
    // Field n (0-based); empty when n is out of range.
    QString field(int n) const
    {
        return n >= 0 && n < m_fields.size() ? m_fields.at(n) : QString();
    }
    const QStringList &fields() const { return m_fields; }

private:
    void split();

    QChar m_separator;
    QString m_line;
    bool m_split = false;
    QStringList m_fields;
};

} // namespace qov
