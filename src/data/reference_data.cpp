/*
 * Parses CSV files to refill the reference tables, and copies a few data files unchanged. The
 * loader takes table names and column definitions from the schema, maps the CSV header to them,
 * and inserts the rows through one prepared statement inside a transaction for that table. A
 * source file that doesn't exist is skipped, and an exception ends the run while tables committed
 * earlier keep their new rows.
 */
#include "data/reference_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qov {

CsvTable readCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível ler %1").arg(path));
    const QString text = QString::fromUtf8(f.readAll());
    CsvTable out;
    QStringList record;
    QString field;
    bool quoted = false;
    // Set by a character outside quotes and cleared by endRecord, so text ending in a line break
    // adds no extra record, while a last line without one is still flushed after the loop.
    bool any = false;
    auto endRecord = [&]() {
        record << field;
        field.clear();
        // The first record becomes the header. A later blank line arrives as one empty field and
        // is dropped.
        if (out.header.isEmpty())
            out.header = record;
        else if (!(record.size() == 1 && record.first().isEmpty()))
            out.rows << record;
        record.clear();
        any = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    // Steps past the second quote, which would otherwise be read as the closing
                    // one: "a""b" gives a"b.
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << field;
            field.clear();
        } else if (c == '\n') {
            endRecord();
        } else if (c == '\r') {
            // CR LF line ends
        } else if (c == QChar(0xFEFF) && i == 0) {
            // byte-order mark
        } else {
            field += c;
        }
    }
    if (any || !field.isEmpty() || !record.isEmpty())
        endRecord();
    return out;
}

QVector<std::pair<QString, int>> loadReferenceTables(Database &db, const QString &folder)
{
    QVector<std::pair<QString, int>> loaded;
    for (const QString &table : schema::referenceTables()) {
        const QString path = QDir(folder).filePath(table + ".csv");
        if (!QFileInfo::exists(path))
            continue;
        const CsvTable csv = readCsv(path);
        const TableDef def = schema::tableFor(table);
        QVector<int> columnOf; // CSV column -> table column
        QStringList cols, marks;
        for (int i = 0; i < csv.header.size(); ++i) {
            // The match ignores case and outer blanks. An unknown column throws before the
            // transaction starts, so this table's old rows stay.
            const ColumnDef *c = def.column(csv.header[i].trimmed());
            if (!c)
                throw DbError(QStringLiteral("%1: coluna desconhecida %2").arg(path, csv.header[i]),
                              table);
            cols << '"' + c->name + '"';
            marks << QStringLiteral("?%1").arg(i + 1);
            columnOf << def.columnIndex(c->name);
        }
        if (!db.tableExists(table))
            db.createTable(def);
        db.beginTransaction({table});
        try {
            // Shares the transaction with the inserts, so a failed insert brings the old rows
            // back.
            db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
            const QString insert = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(table, cols.join(", "), marks.join(", "));
            Statement st(db, insert);
            for (const QStringList &row : csv.rows) {
                Params p;
                for (int i = 0; i < csv.header.size(); ++i) {
                    // A row shorter than the header is filled up with nulls; cells past the
                    // header's width are ignored.
                    const QString v = i < row.size() ? row[i] : QString();
                    const ColumnDef &c = def.columns[columnOf[i]];
                    // Empty cells become null rather than 0 or empty text. Other text that doesn't
                    // parse as a number is stored as 0 in a numeric column.
                    if (v.isEmpty())
                        p.setAt(i + 1, QVariant());
                    else if (c.type == ColumnType::Integer)
                        p.setAt(i + 1, v.toLongLong());
                    else if (c.type == ColumnType::Float)
                        p.setAt(i + 1, v.toDouble());
                    else
                        p.setAt(i + 1, v);
                }
                st.bind(p);
                while (st.step()) {
                }
                st.reset();
            }
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
        loaded.append({table, int(csv.rows.size())});
    }
    return loaded;
}

QStringList referenceDataFiles()
{
    return {"SrcCNAE.dat", "SrcSIN.dat", "SrcReg.dat", "srcjcomum.dat", "srcjust.dat"};
}

void copyReferenceDataFiles(const QString &folder, const QString &dataFolder)
{
    for (const QString &name : referenceDataFiles()) {
        const QString from = QDir(folder).filePath(name);
        if (!QFileInfo::exists(from))
            continue;
        const QString to = QDir(dataFolder).filePath(name);
        // QFile::copy doesn't overwrite an existing file, so the old one has to go first.
        QFile::remove(to);
        if (!QFile::copy(from, to))
            throw DbError(QStringLiteral("Não foi possível copiar %1").arg(name));
    }
}

} // namespace qov
