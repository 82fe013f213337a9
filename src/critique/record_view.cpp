/*
 * Looks up columns by name in an index built once at construction and reads their values from the
 * query at each call. The view keeps only a pointer, so the query must outlive it and keep the
 * same columns. Variable numbers are turned into names first and then take the same path.
 */
#include "critique/record_view.h"

#include "data/db_error.h"
#include "data/query.h"

#include <cstring>

namespace qov {

RecordView::RecordView(const Query &query) : m_query(&query), m_fieldCount(query.fieldCount())
{
    m_index.reserve(query.fieldCount() * 2);
    m_variaveis.fill(-1, 241);
    for (int i = 0; i < query.fieldCount(); ++i) {
        const QByteArray name = query.field(i).name().toUpper().toLatin1();
        m_index.insert(name, i);
        // "V0100" is entered under 100; "V0021A" has six characters and is found by name only.
        if (name.size() == 5 && name[0] == 'V') {
            bool ok = false;
            const int n = name.mid(1).toInt(&ok);
            if (ok && n >= 0 && n < m_variaveis.size())
                m_variaveis[n] = i;
        }
    }
}

int RecordView::indexVariavel(int number) const
{
    const int i = number >= 0 && number < m_variaveis.size() ? m_variaveis[number] : -1;
    return i >= 0 ? i : index(nomeVariavel(number).constData());
}

int RecordView::index(const char *name) const
{
    // Wraps the caller's text without copying it; the key is needed only during this lookup.
    const auto it = m_index.constFind(QByteArray::fromRawData(name, int(std::strlen(name))));
    if (it != m_index.constEnd())
        return it.value();
    // The index holds upper-case names, so "Cnae" misses above and is found here as "CNAE".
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
