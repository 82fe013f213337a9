#include "critique/record_view.h"

#include "data/db_error.h"
#include "data/query.h"

#include <cstring>

namespace qov
{

RecordView::RecordView(const Query &query) : m_query(&query)
{
    m_index.reserve(query.fieldCount() * 2);
    for (int i = 0; i < query.fieldCount(); ++i)
        m_index.insert(query.field(i).name().toUpper().toLatin1(), i);
}

int RecordView::index(const char *name) const
{
    const auto it = m_index.constFind(QByteArray::fromRawData(name, int(std::strlen(name))));
    if (it != m_index.constEnd())
        return it.value();
    const QByteArray upper = QByteArray(name).toUpper();
    const auto up = m_index.constFind(upper);
    if (up != m_index.constEnd())
        return up.value();
    throw DbError(QStringLiteral("%1: Campo '%2' não encontrado")
                      .arg(m_query->componentName(), QString::fromLatin1(name)));
}

QString RecordView::s(const char *name) const
{
    return m_query->field(index(name)).asString();
}

double RecordView::f(const char *name) const
{
    return m_query->field(index(name)).asFloat();
}

QByteArray nomeVariavel(int number)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "V%04d", number);
    return QByteArray(buf);
}

double RecordView::v(int number) const
{
    return f(nomeVariavel(number).constData());
}

QString RecordView::vs(int number) const
{
    return s(nomeVariavel(number).constData());
}

} // namespace qov
