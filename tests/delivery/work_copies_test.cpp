#include "company_rows.h"
#include "test_support.h"

#include "base/settings.h"
#include "data/company_lock.h"
#include "delivery/work_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qov;
using namespace qov::test;

namespace
{

const QStringList kTables = {"InfCad", "InfEmp", "InfReg", "InfJust", "InfComplem"};

class WorkCopiesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CompanyRows a;
        a.justificativas = 30;
        addCompany(*db, a);
        CompanyRows b;
        b.empresa = "87654321";
        b.razao = "Outra Empresa";
        b.justificativas = 30;
        addCompany(*db, b);
    }
    qint64 count(const QString &table, const QString &empresa)
    {
        return db->scalar("select count(*) from " + table + " where EMPRESA = :e", {{"e", empresa}})
            .toLongLong();
    }
    // The rows of a table, every column quoted, in a stable order.
    QString rows(const QString &table, const QString &where) { return rows(*db, table, where); }
    QString rows(Database &d, const QString &table, const QString &where)
    {
        QStringList quotedColumns;
        for (const QString &c : d.columnNames(table))
            quotedColumns << "quote(" + c + ")";
        const QString row = quotedColumns.join(" || ',' || ");
        return d.scalar("select group_concat(r, char(10)) from (select " + row + " as r from " +
                          table + " where " + where + " order by r)")
            .toString();
    }
    QStringList filesWithPrefix(const QString &prefix)
    {
        return QDir(home.path()).entryList({prefix + "*"}, QDir::Files);
    }
};

} // namespace

TEST_F(WorkCopiesTest, CopiesHoldOneCompanyAsTheTablesHaveIt)
{
    EXPECT_EQ(workCopyName("G", "InfCad"), "GInfCad");
    const QStringList copies = workCopyNames("G", kTables);
    copyCompanyTables(*db, kTables, "G", "12345678");
    for (const QString &table : kTables) {
        const QString copy = "G" + table;
        SCOPED_TRACE(copy.toStdString());
        ASSERT_TRUE(QFile::exists(home.file(copy + ".dat")));
        EXPECT_EQ(readAll(home.file(copy + ".idx")), readAll(home.file(table + ".idx")));
        EXPECT_EQ(db->columnNames(copy), db->columnNames(table));
        // Every column of every row of the company, and nothing else.
        EXPECT_GT(count(copy, "12345678"), 0);
        EXPECT_EQ(rows(copy, "1 = 1"), rows(table, "EMPRESA = '12345678'"));
        EXPECT_EQ(freePageCount(*db, copy), 0);
    }
    EXPECT_EQ(count("GInfJust", "12345678"), 30);
    // The company tables themselves keep both companies.
    for (const QString &table : kTables)
        EXPECT_GT(count(table, "87654321"), 0) << table.toStdString();

    // Deleted rows leave their pages free in a file: the company filter
    // compacts them away and keeps the company's rows.
    db->execute("insert into GInfJust select * from InfJust where EMPRESA = '87654321'");
    db->execute("delete from GInfJust where EMPRESA <> '12345678'");
    EXPECT_GT(freePageCount(*db, "GInfJust"), 0);
    keepOnlyCompany(*db, copies, "12345678");
    EXPECT_EQ(freePageCount(*db, "GInfJust"), 0);
    EXPECT_EQ(rows("GInfJust", "1 = 1"), rows("InfJust", "EMPRESA = '12345678'"));

    removeWorkCopies(*db, copies);
    EXPECT_EQ(filesWithPrefix("G"), QStringList());
}

TEST_F(WorkCopiesTest, TheRootIsAValueNeverPartOfTheStatement)
{
    // Spliced into a statement, this root would take or keep company 87654321.
    const QString injected = "12345678' or EMPRESA = '87654321";
    const QStringList copies = workCopyNames("BkpRst", {"InfCad", "InfEmp"});
    copyCompanyTables(*db, {"InfCad", "InfEmp"}, "BkpRst", injected);
    for (const QString &copy : copies)
        EXPECT_EQ(db->scalar("select count(*) from " + copy).toLongLong(), 0) << copy.toStdString();
    copyCompanyTables(*db, {"InfCad", "InfEmp"}, "BkpRst", "12345678");
    keepOnlyCompany(*db, copies, injected);
    for (const QString &copy : copies)
        EXPECT_EQ(db->scalar("select count(*) from " + copy).toLongLong(), 0) << copy.toStdString();
    removeWorkCopies(*db, copies);
}

TEST_F(WorkCopiesTest, AFailedCopyLeavesNoCopyBehind)
{
    db->releaseAll();
    ASSERT_TRUE(QFile::remove(home.file("InfJust.idx")));
    try {
        copyCompanyTables(*db, kTables, "G", "12345678");
        FAIL() << "copy of a table without its index file succeeded";
    } catch (const DbError &e) {
        EXPECT_EQ(e.table(), "GInfJust");
        EXPECT_TRUE(e.message().contains("InfJust.idx")) << e.message().toStdString();
    }
    EXPECT_EQ(filesWithPrefix("G"), QStringList());
}

TEST_F(WorkCopiesTest, RemovalTakesEveryFileOfACopyEvenWhileAttached)
{
    copyCompanyTables(*db, {"InfCad"}, "G", "12345678");
    db->repairTable("GInfCad"); // leaves GInfCad.dbk / .ibk
    EXPECT_EQ(db->scalar("select count(*) from GInfCad").toLongLong(), 1); // attached now
    writeFile(home.file("GInfCad.json"), "{}");
    EXPECT_EQ(filesWithPrefix("G").size(), 5);
    removeWorkCopies(*db, {"GInfCad", "GInfEmp"}); // a copy that does not exist is no error
    EXPECT_EQ(filesWithPrefix("G"), QStringList());
    EXPECT_FALSE(db->tableExists("GInfCad"));
    // The source table is untouched and still readable.
    EXPECT_EQ(db->scalar("select count(*) from InfCad").toLongLong(), 2);
}

TEST_F(WorkCopiesTest, AWorkAreaKeepsTheCopiesOutOfTheDataFolder)
{
    // The data folder's own files (the hidden ones are locks and private folders).
    const auto ownFiles = [this] { return QDir(home.path()).entryList(QDir::AllEntries); };
    const QStringList dataFolder = ownFiles();
    QString path;
    {
        WorkArea area(*db);
        path = area.path();
        EXPECT_TRUE(path.startsWith(home.path() + "/.")) << path.toStdString();
        copyCompanyTables(*db, area.db(), kTables, "G", "12345678");
        keepOnlyCompany(area.db(), workCopyNames("G", kTables), "12345678");
        for (const QString &table : kTables) {
            const QString copy = "G" + table;
            SCOPED_TRACE(copy.toStdString());
            EXPECT_EQ(readAll(path + "/" + copy + ".idx"), readAll(home.file(table + ".idx")));
            EXPECT_EQ(rows(area.db(), copy, "1 = 1"), rows(*db, table, "EMPRESA = '12345678'"));
            EXPECT_EQ(freePageCount(area.db(), copy), 0);
        }
        EXPECT_EQ(filesWithPrefix("G"), QStringList());
        // A copy is a table file of the folder's kind: any connection with the password reads it.
        area.db().releaseAll();
        Database reader("Leitor");
        reader.setDirectory(path);
        reader.setPassword(settings::tablePassword());
        reader.connect();
        EXPECT_EQ(reader.scalar("select count(*) from GInfJust").toLongLong(), 30);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // What stays is this process's private folder, without any copy.
    const QString privada = QFileInfo(path).path();
    EXPECT_EQ(privada, privateWorkFolder(home.path()));
    EXPECT_EQ(folderEntries(privada).filter("Inf"), QStringList());
    EXPECT_EQ(ownFiles(), dataFolder);
}

TEST_F(WorkCopiesTest, ACopyWithItsOwnDescriptorIsWhatARepairAndACompactionLeave)
{
    // The delivery file carries its copies as a repair and a compaction leave
    // them; a copy built that way at once needs neither, and its bytes that
    // do not depend on the encryption are the same.
    WorkArea area(*db);
    Database &work = area.db();
    copyCompanyTables(*db, work, kTables, "G", "12345678", CopyDescriptor::Own);
    keepOnlyCompany(work, workCopyNames("G", kTables), "12345678");
    const auto state = [&work](const QString &copy) {
        const QString schema = work.attachedSchema(copy);
        return QStringList{
            QString::fromUtf8(readAll(work.indexFile(copy))),
            work.scalar("select group_concat(type || ' ' || name || ' ' || coalesce(sql, ''), "
                        "char(10)) from " +
                        schema + ".sqlite_master")
                .toString(),
            work.scalar("PRAGMA " + schema + ".page_count").toString(),
            work.scalar("PRAGMA " + schema + ".freelist_count").toString()};
    };
    for (const QString &table : kTables) {
        const QString copy = "G" + table;
        SCOPED_TRACE(copy.toStdString());
        const QStringList built = state(copy);
        EXPECT_TRUE(built[1].contains("index " + copy + "_EMPRESA ")) << built[1].toStdString();
        EXPECT_TRUE(built[0].contains("\"table\": \"" + copy + "\"")) << built[0].toStdString();
        EXPECT_EQ(rows(work, copy, "1 = 1"), rows(*db, table, "EMPRESA = '12345678'"));
        work.repairTable(copy);
        work.optimizeTable(copy);
        EXPECT_EQ(state(copy), built);
    }
}
