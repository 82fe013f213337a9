#include "delivery/json_dump.h"

#include "base/settings.h"
#include "data/cp1252.h"
#include "data/formats.h"
#include "data/query.h"

#include <QDir>
#include <QFile>

namespace qov {

namespace {

// A column's value as the dump writes it: floats in the general format, integers
// in decimal, texts as stored; backslash and double quote escaped.
QString valueText(const QVariant &v, ColumnType type)
{
    if (!v.isValid() || v.isNull())
        return QString();
    QString text;
    switch (type) {
    case ColumnType::Float: {
        double d = 0;
        if (v.typeId() == QMetaType::QString)
            parseFloatText(v.toString(), &d);
        else
            d = v.toDouble();
        text = formatFloatGeneral(d);
        break;
    }
    case ColumnType::Integer:
        text =
            QString::number(v.typeId() == QMetaType::Double ? qRound64(v.toDouble())
                                                            : v.toString().trimmed().toLongLong());
        break;
    default:
        text = v.typeId() == QMetaType::Double ? formatFloatGeneral(v.toDouble()) : v.toString();
    }
    text.replace('\\', QStringLiteral("\\\\"));
    text.replace('"', QStringLiteral("\\\""));
    return text;
}

// The dump goes through one buffer: memory stays the same whatever the table's size.
class DumpWriter
{
public:
    explicit DumpWriter(QFile &file) : m_file(file) {}
    void write(const QString &text)
    {
        m_buffer += toCp1252(text);
        if (m_buffer.size() >= kFlushSize)
            flush();
    }
    void flush()
    {
        if (m_file.write(m_buffer) != m_buffer.size() || !m_file.flush())
            throw DbError(QStringLiteral("Erro ao gravar %1").arg(m_file.fileName()));
        m_buffer.clear();
    }

private:
    static constexpr int kFlushSize = 1 << 16;
    QFile &m_file;
    QByteArray m_buffer;
};

} // namespace

void GravaTabelaJson(Database &db, const QString &table, const QString &outFolder)
{
    QFile file(QDir(outFolder.isEmpty() ? db.directory() : outFolder).filePath(table + ".json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("Não foi possível criar %1").arg(file.fileName()), table);
    DumpWriter out(file);
    out.write(QStringLiteral("{ \"") + table + QStringLiteral("\":["));
    // Rows are read one at a time in the table's natural order.
    Statement st(db,
                 QStringLiteral("select * from \"%1\"").arg(QString(table).replace('"', "\"\"")));
    const int count = st.columnCount();
    TableDef def;
    try {
        def = schema::tableFor(table);
    } catch (const DbError &) {
    }
    QVector<ColumnType> types(count, ColumnType::Text);
    QStringList prefixes;
    for (int i = 0; i < count; ++i) {
        QString name = st.columnName(i);
        if (const ColumnDef *c = def.column(name)) {
            name = c->name;
            types[i] = c->type;
        } else {
            const QString d = st.columnDeclType(i).toUpper();
            if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
                types[i] = ColumnType::Float;
            else if (d.contains("INT"))
                types[i] = ColumnType::Integer;
        }
        prefixes << (i == 0 ? QStringLiteral("{\"") : QStringLiteral(",\"")) + name +
                        QStringLiteral("\":\"");
    }
    bool first = true;
    while (st.step()) {
        QString record;
        if (!first)
            record += QStringLiteral(", ");
        first = false;
        for (int i = 0; i < count; ++i)
            record += prefixes[i] + valueText(st.column(i), types[i]) + QLatin1Char('"');
        record += QLatin1Char('}');
        out.write(record);
    }
    if (first)
        out.write(QStringLiteral("{}"));
    out.write(QStringLiteral("] }"));
    out.flush();
    file.close();
}

void GravaTabelaJson(const QString &pasta, const QString &tabela)
{
    Database db(QStringLiteral("JsonDump"));
    db.setDirectory(pasta);
    db.setPassword(settings::tablePassword());
    db.connect();
    GravaTabelaJson(db, tabela);
}

} // namespace qov
