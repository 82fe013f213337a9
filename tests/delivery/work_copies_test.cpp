#include "company_rows.h"
#include "test_support.h"

#include "delivery/work_copies.h"

#include <QDir>
#include <QFile>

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
    QString rows(const QString &table, const QString &where)
    {
        QStringList quotedColumns;
        for (const QString &c : db->columnNames(table))
            quotedColumns << "quote(" + c + ")";
        const QString row = quotedColumns.join(" || ',' || ");
        return db->scalar("select group_concat(r, char(10)) from (select " + row + " as r from " +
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
