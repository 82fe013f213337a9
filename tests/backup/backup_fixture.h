#pragma once
// Companies with every column of the six company tables filled, per-company
// dumps of those tables for byte-wise comparison, and backup files built
// straight with the archive (any survey year, any table structure).
#include "test_support.h"

#include "../import/import_fixture.h"

#include "backup/zlb_archive.h"
#include "base/settings.h"
#include "data/schema.h"
#include "delivery/json_dump.h"

#include <QDir>
#include <QTemporaryDir>

namespace qov::test
{

inline const QStringList &companyTables6()
{
    static const QStringList t = {"InfCad",  "InfEmp",     "InfReg",
                                  "InfJust", "InfComplem", "InfReg_Imp"};
    return t;
}

// A value for every column: texts with accents, quotes and a backslash (cut to
// the column's size), distinct numbers per column and row.
inline QVariant sampleValue(const ColumnDef &c, int column, int row)
{
    switch (c.type) {
    case ColumnType::Float:
        return 1000.25 + column * 10 + row;
    case ColumnType::Integer:
        return column + row;
    case ColumnType::Text:
        break;
    }
    const QString text = QStringLiteral("%1%2 ç\"\\'%3").arg(c.name).arg(row).arg(column);
    return text.left(c.size > 0 ? c.size : text.size());
}

// A company in the six tables `prefix` + table (justifications, complementary
// answers and InfReg_Imp included). The head office is in São Paulo, the
// collection unit in Recife, both with address codes as the reference rows of
// fillReferenceFixture give them.
inline void fillCompany(Database &db, const QString &root, const QString &ano = "2024",
                        const QString &prefix = QString(), const QString &razao = "Empresa Cheia")
{
    const QHash<QString, QString> fixed = {
        {"ANOPESQ", ano},
        {"EMPRESA", root},
        {"SEDE", "0001"},
        {"DVCNPJ", cnpjDigits(root + "0001")},
        {"RAZAO", razao},
        {"SGLUFEMP", "SP"},
        {"CODUFEMP", "35"},
        {"NMUNEMP", "São Paulo"},
        {"CODMUNEMP", "50308"},
        {"DESC_LOG_EMP", "Rua"},
        {"NDISTREMP", "Moema"},
        {"CODDISTREMP", "02"},
        {"BAIRROEMP", "Moema"},
        {"CODBAIRROEMP", "3550308020002"},
        {"SGLUFUC", "PE"},
        {"CODUFUC", "26"},
        {"NMUNUC", "Recife"},
        {"CODMUNUC", "11606"},
        {"DESC_LOG_UC", "Avenida"},
        {"NDISTRUC", "Recife"},
        {"CODDISTRUC", "05"},
        {"BAIRROUC", "Boa Viagem"},
        {"CODBAIRROUC", "2611606050010"},
        {"MARCAERRO", " "},
    };
    for (const QString &table : companyTables6()) {
        const TableDef def = schema::tableFor(table);
        const QStringList have = db.columnNames(prefix + table);
        const int rows = table == "InfJust" ? 3 : table == "InfComplem" ? 2 : 1;
        for (int row = 0; row < rows; ++row) {
            QStringList cols, marks;
            Params params;
            for (int i = 0; i < have.size(); ++i) {
                const ColumnDef *known = def.column(have[i]);
                const ColumnDef c = known ? *known : ColumnDef{have[i], ColumnType::Text, 10};
                cols << c.name;
                marks << QStringLiteral(":p%1").arg(i);
                QVariant v = sampleValue(c, i, row);
                if (fixed.contains(c.name))
                    v = fixed.value(c.name);
                else if (c.name == "CODERRO")
                    v = QStringLiteral("%1").arg(100 + row);
                else if (c.name == "ITEM")
                    v = QStringLiteral("00%1").arg(row);
                params.set(QStringLiteral("p%1").arg(i), v);
            }
            db.execute("INSERT INTO " + prefix + table + " (" + cols.join(", ") + ") VALUES (" +
                           marks.join(", ") + ")",
                       params);
        }
    }
}

// One company's rows of a table as text: per row and column the name, the
// stored type and the value. Columns in `except` are left out.
inline QString dumpCompany(Database &db, const QString &table, const QString &root,
                           const QStringList &except = {})
{
    Statement st(db, "SELECT * FROM " + table + " WHERE EMPRESA = :e ORDER BY rowid");
    st.bind(Params{{"e", root}});
    QString out;
    while (st.step()) {
        for (int i = 0; i < st.columnCount(); ++i) {
            if (except.contains(st.columnName(i), Qt::CaseInsensitive))
                continue;
            const QVariant v = st.column(i);
            out += st.columnName(i) + '=' + QString::fromLatin1(v.typeName()) + ':' + v.toString() +
                   '|';
        }
        out += '\n';
    }
    return out;
}

inline QString dumpAll(Database &db, const QString &root, const QStringList &except = {})
{
    QString out;
    for (const QString &t : companyTables6())
        out += t + ":\n" + dumpCompany(db, t, root, except);
    return out;
}

// Files of a folder whose name contains "BkpRst".
inline QStringList workFiles(const QString &folder)
{
    QStringList out;
    for (const QString &f : folderEntries(folder))
        if (f.contains("BkpRst", Qt::CaseInsensitive))
            out << f;
    return out;
}

// The members of a backup, in archive order.
inline QStringList backupMembers()
{
    return {"BkpRstInfCad.dat",     "BkpRstInfCad.json",     "BkpRstInfCad.idx",
            "BkpRstInfEmp.dat",     "BkpRstInfEmp.json",     "BkpRstInfEmp.idx",
            "BkpRstInfReg.dat",     "BkpRstInfReg.json",     "BkpRstInfReg.idx",
            "BkpRstInfJust.dat",    "BkpRstInfJust.json",    "BkpRstInfJust.idx",
            "BkpRstInfComplem.dat", "BkpRstInfComplem.json", "BkpRstInfComplem.idx",
            "BkpRstInfReg_Imp.dat", "BkpRstInfReg_Imp.json", "BkpRstInfReg_Imp.idx"};
}

// A backup file of the given companies and survey year, built from fixture
// tables with the archive itself. `oldStructure` writes InfCad as an older
// program would: without OUTFORMASLIG and with a column no longer used.
// `extraMembers` are files added after the eighteen.
inline QString makeBackupFile(const QString &folder, const QString &fileName, const QString &ano,
                              const QStringList &roots, bool oldStructure = false,
                              const QStringList &extraMembers = {})
{
    QTemporaryDir work;
    {
        Database d;
        d.setDirectory(work.path());
        d.setPassword(settings::tablePassword());
        d.connect();
        for (const QString &t : companyTables6()) {
            TableDef def = schema::tableFor("BkpRst" + t);
            if (oldStructure && t == "InfCad") {
                def.columns.removeAt(def.columnIndex("OUTFORMASLIG"));
                def.columns.append({"OBSOLETA", ColumnType::Text, 10, false});
            }
            d.createTable(def);
        }
        for (const QString &root : roots)
            fillCompany(d, root, ano, "BkpRst", "Empresa " + root);
        d.releaseAll();
        for (const QString &t : companyTables6())
            GravaTabelaJson(d, "BkpRst" + t);
        d.disconnect();
    }
    const QString file = QDir(folder).filePath(fileName);
    QFile::remove(file);
    TZLBArchive archive;
    archive.createArchive(file);
    for (const QString &m : backupMembers())
        archive.addFile(QDir(work.path()).filePath(m));
    for (const QString &m : extraMembers)
        archive.addFile(m);
    archive.closeArchive();
    return file;
}

} // namespace qov::test
