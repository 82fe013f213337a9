#pragma once
#include <QString>
#include <stdexcept>

namespace qov {

// A failure of the table store, carrying the engine's text and, where known,
// the table it concerns.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &table = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_table(table)
    {
    }
    QString message() const { return m_message; }
    QString table() const { return m_table; }

private:
    QString m_message;
    QString m_table;
};

} // namespace qov
