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
    QStringList filesWithPrefix(const QString &prefix)
    {
        return QDir(home.path()).entryList({prefix + "*"}, QDir::Files);
    }
};

} // namespace

TEST_F(WorkCopiesTest, CopiesKeepOneCompanyAndNoFreePages)
{
    EXPECT_EQ(workCopyName("G", "InfCad"), "GInfCad");
    const QStringList copies = workCopyNames("G", kTables);
    copyTables(*db, kTables, "G");
    for (const QString &copy : copies) {
        EXPECT_TRUE(QFile::exists(home.file(copy + ".dat"))) << copy.toStdString();
        EXPECT_TRUE(QFile::exists(home.file(copy + ".idx"))) << copy.toStdString();
    }
    // Deleting rows alone leaves their pages free in the file: that is what the
    // compaction must remove.
    db->execute("delete from GInfJust where EMPRESA <> '12345678'");
    EXPECT_GT(freePageCount(*db, "GInfJust"), 0);

    keepOnlyCompany(*db, copies, "12345678");
    for (const QString &copy : copies) {
        SCOPED_TRACE(copy.toStdString());
        EXPECT_GT(count(copy, "12345678"), 0);
        EXPECT_EQ(db->scalar("select count(*) from " + copy + " where EMPRESA is not '12345678'")
                      .toLongLong(),
                  0);
        EXPECT_EQ(freePageCount(*db, copy), 0);
    }
    EXPECT_EQ(count("GInfJust", "12345678"), 30);
    // The company tables themselves keep both companies.
    for (const QString &table : kTables)
        EXPECT_GT(count(table, "87654321"), 0) << table.toStdString();

    removeWorkCopies(*db, copies);
    EXPECT_EQ(filesWithPrefix("G"), QStringList());
}

TEST_F(WorkCopiesTest, TheRootIsAValueNeverPartOfTheStatement)
{
    const QStringList copies = workCopyNames("BkpRst", {"InfCad", "InfEmp"});
    copyTables(*db, {"InfCad", "InfEmp"}, "BkpRst");
    // Spliced into the statement, this root would keep company 12345678.
    keepOnlyCompany(*db, copies, "12345678' or EMPRESA = '87654321");
    for (const QString &copy : copies)
        EXPECT_EQ(db->scalar("select count(*) from " + copy).toLongLong(), 0) << copy.toStdString();
    removeWorkCopies(*db, copies);
}

TEST_F(WorkCopiesTest, AFailedCopyLeavesNoCopyBehind)
{
    db->releaseAll();
    ASSERT_TRUE(QFile::remove(home.file("InfJust.idx")));
    try {
        copyTables(*db, kTables, "G");
        FAIL() << "copy of a table without its index file succeeded";
    } catch (const DbError &e) {
        EXPECT_EQ(e.table(), "GInfJust");
        EXPECT_TRUE(e.message().contains("InfJust.idx")) << e.message().toStdString();
    }
    EXPECT_EQ(filesWithPrefix("G"), QStringList());
}

TEST_F(WorkCopiesTest, RemovalTakesEveryFileOfACopyEvenWhileAttached)
{
    copyTables(*db, {"InfCad"}, "G");
    db->repairTable("GInfCad"); // leaves GInfCad.dbk / .ibk
    EXPECT_EQ(db->scalar("select count(*) from GInfCad").toLongLong(), 2); // attached now
    writeFile(home.file("GInfCad.json"), "{}");
    EXPECT_EQ(filesWithPrefix("G").size(), 5);
    removeWorkCopies(*db, {"GInfCad", "GInfEmp"}); // a copy that does not exist is no error
    EXPECT_EQ(filesWithPrefix("G"), QStringList());
    EXPECT_FALSE(db->tableExists("GInfCad"));
    // The source table is untouched and still readable.
    EXPECT_EQ(db->scalar("select count(*) from InfCad").toLongLong(), 2);
}
