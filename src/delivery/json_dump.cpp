#include "delivery/json_dump.h"

#include "data/cp1252.h"
#include "data/formats.h"
#include "data/query.h"
#include "data/settings.h"

#include <QDir>
#include <QFile>

namespace qov {

namespace {

QString valueText(const Field &f)
{
    if (f.isNull())
        return QString();
    QString text;
    switch (f.type()) {
    case ColumnType::Float: text = formatFloatGeneral(f.asFloat()); break;
    case ColumnType::Integer: text = QString::number(f.asInteger()); break;
    default: text = f.asString();
    }
    text.replace('\\', QStringLiteral("\\\\"));
    text.replace('"', QStringLiteral("\\\""));
    return text;
}

void writePiece(QFile &file, const QString &text)
{
    const QByteArray bytes = toCp1252(text);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw DbError(QStringLiteral("Erro ao gravar %1").arg(file.fileName()));
}

} // namespace

void GravaTabelaJson(Database &db, const QString &table, const QString &outFolder)
{
    QFile file(QDir(outFolder.isEmpty() ? db.directory() : outFolder).filePath(table + ".json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("Não foi possível criar %1").arg(file.fileName()), table);
    writePiece(file, QStringLiteral("{ \"") + table + QStringLiteral("\":["));
    Query q(&db, table);
    q.setSql(QStringLiteral("select * from \"%1\"").arg(QString(table).replace('"', "\"\"")));
    q.open();
    if (q.isEmpty()) {
        writePiece(file, QStringLiteral("{}"));
    } else {
        for (q.first(); !q.eof(); q.next()) {
            if (q.recNo() > 0)
                writePiece(file, QStringLiteral(", "));
            QString record;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const Field &f = q.field(i);
                record += (i == 0 ? QStringLiteral("{\"") : QStringLiteral(",\"")) + f.name() +
                          QStringLiteral("\":\"") + valueText(f) + QStringLiteral("\"");
            }
            record += '}';
            writePiece(file, record);
        }
    }
    q.close();
    writePiece(file, QStringLiteral("] }"));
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
