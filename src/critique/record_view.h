#pragma once
// Fast read access to the current row of a dataset by column name: the rules
// read a few hundred values per run, so the names are indexed once.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace qov {

class Query;

class RecordView {
public:
    explicit RecordView(const Query &query);
    const Query &query() const { return *m_query; }
    int fieldCount() const { return m_fieldCount; }

    QString s(const char *name) const; // as text; empty for null
    double f(const char *name) const;  // as a number; 0 for null or no number
    // Variable "V" + number in four digits ("V0100").
    double v(int number) const;
    QString vs(int number) const;

private:
    int index(const char *name) const; // throws DbError for an unknown column
    int indexVariavel(int number) const;
    const Query *m_query;
    int m_fieldCount;
    QHash<QByteArray, int> m_index;
    QVector<int> m_variaveis; // column of "V" + four digits, by number; -1 when absent
};

// "V0100" for 100.
QByteArray nomeVariavel(int number);

} // namespace qov
