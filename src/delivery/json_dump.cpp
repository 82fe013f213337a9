#include "delivery/json_dump.h"

#include "base/settings.h"
#include "data/cp1252.h"
#include "data/formats.h"
#include "data/query.h"

#include <sqlcipher/sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>

#include <cmath>

namespace qov {

namespace {

// A column's value as the dump writes it: floats in the general format, integers
// in decimal, texts as stored; backslash and double quote escaped. The general
// path, for every value the direct paths below do not take.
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

void appendInteger(QByteArray &out, qint64 n)
{
    char digits[24];
    int i = sizeof digits;
    const bool negative = n < 0;
    quint64 u = negative ? 0 - quint64(n) : quint64(n);
    do {
        digits[--i] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        digits[--i] = '-';
    out.append(digits + i, int(sizeof digits) - i);
}

// A whole number below 10^15 has the same text in the general format as in
// decimal; anything else goes the general way.
void appendFloat(QByteArray &out, double d)
{
    if (d == 0) {
        out.append('0');
        return;
    }
    if (std::fabs(d) < 1e15 && std::trunc(d) == d) {
        appendInteger(out, qint64(d));
        return;
    }
    out.append(toCp1252(formatFloatGeneral(d)));
}

// UTF-8 text straight into the code page, escaped: plain ASCII and the Latin-1
// letters (U+00A0 to U+00FF, two bytes) byte by byte. Answers false, having
// written nothing, for any other text: the general path then decides.
bool appendText(QByteArray &out, const unsigned char *s, int n)
{
    const int start = out.size();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c == '\\' || c == '"')
                out.append('\\');
            out.append(char(c));
            continue;
        }
        if (i + 1 < n && (s[i + 1] & 0xC0) == 0x80 &&
            ((c == 0xC2 && s[i + 1] >= 0xA0) || c == 0xC3)) {
            out.append(char(c == 0xC2 ? s[i + 1] : s[i + 1] + 0x40));
            ++i;
            continue;
        }
        out.truncate(start);
        return false;
    }
    return true;
}

// Writes one value of the current row; the direct paths give the bytes the
// general path would give.
void writeValue(QByteArray &out, const Statement &st, int i, ColumnType type)
{
    sqlite3_stmt *raw = st.get();
    const int stored = sqlite3_column_type(raw, i);
    if (stored == SQLITE_NULL)
        return;
    switch (type) {
    case ColumnType::Float:
        if (stored == SQLITE_FLOAT) {
            appendFloat(out, sqlite3_column_double(raw, i));
            return;
        }
        if (stored == SQLITE_INTEGER) {
            appendFloat(out, double(sqlite3_column_int64(raw, i)));
            return;
        }
        break;
    case ColumnType::Integer:
        if (stored == SQLITE_INTEGER) {
            appendInteger(out, sqlite3_column_int64(raw, i));
            return;
        }
        break;
    default:
        if (stored == SQLITE_INTEGER) {
            appendInteger(out, sqlite3_column_int64(raw, i));
            return;
        }
        if (stored == SQLITE_TEXT) {
            const auto *text = sqlite3_column_text(raw, i);
            if (appendText(out, text, sqlite3_column_bytes(raw, i)))
                return;
        }
    }
    out.append(toCp1252(valueText(st.column(i), type)));
}

// The dump goes through one buffer: memory stays the same whatever the table's size.
class DumpWriter
{
public:
    DumpWriter(QIODevice &file, const QString &name) : m_file(file), m_name(name)
    {
        m_buffer.reserve(2 * kFlushSize);
    }
    QByteArray &buffer() { return m_buffer; }
    void write(const QString &text) { m_buffer += toCp1252(text); }
    void written()
    {
        if (m_buffer.size() >= kFlushSize)
            flush();
    }
    void flush()
    {
        if (m_file.write(m_buffer) != m_buffer.size())
            throw DbError(QStringLiteral("Erro ao gravar %1").arg(m_name));
        m_buffer.resize(0);
    }

private:
    static constexpr int kFlushSize = 1 << 16;
    QIODevice &m_file;
    QString m_name;
    QByteArray m_buffer;
};

void writeTableJson(Database &db, const QString &table, QIODevice &device, const QString &name)
{
    DumpWriter out(device, name);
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
    // The definition's columns by name, any case, looked up once each: a
    // table has hundreds of them.
    QHash<QString, const ColumnDef *> byName;
    for (const ColumnDef &c : def.columns)
        if (!byName.contains(c.name.toUpper()))
            byName.insert(c.name.toUpper(), &c);
    QVector<ColumnType> types(count, ColumnType::Text);
    QVector<QByteArray> prefixes;
    for (int i = 0; i < count; ++i) {
        QString name = st.columnName(i);
        if (const ColumnDef *c = byName.value(name.toUpper())) {
            name = c->name;
            types[i] = c->type;
        } else {
            const QString d = st.columnDeclType(i).toUpper();
            if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
                types[i] = ColumnType::Float;
            else if (d.contains("INT"))
                types[i] = ColumnType::Integer;
        }
        prefixes << toCp1252((i == 0 ? QStringLiteral("{\"") : QStringLiteral(",\"")) + name +
                             QStringLiteral("\":\""));
    }
    bool first = true;
    QByteArray &buffer = out.buffer();
    while (st.step()) {
        if (!first)
            buffer.append(", ", 2);
        first = false;
        for (int i = 0; i < count; ++i) {
            buffer.append(prefixes[i]);
            writeValue(buffer, st, i, types[i]);
            buffer.append('"');
        }
        buffer.append('}');
        out.written();
    }
    if (first)
        out.write(QStringLiteral("{}"));
    out.write(QStringLiteral("] }"));
    out.flush();
}

} // namespace

QByteArray TabelaJson(Database &db, const QString &table)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTableJson(db, table, buffer, table + QStringLiteral(".json"));
    return bytes;
}

void GravaTabelaJson(Database &db, const QString &table, const QString &outFolder)
{
    QFile file(QDir(outFolder.isEmpty() ? db.directory() : outFolder).filePath(table + ".json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("Não foi possível criar %1").arg(file.fileName()), table);
    writeTableJson(db, table, file, file.fileName());
    if (!file.flush())
        throw DbError(QStringLiteral("Erro ao gravar %1").arg(file.fileName()), table);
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
