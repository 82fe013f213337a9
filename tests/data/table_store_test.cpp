/*
 * Drives a folder of password-protected table files through SQL on `Database` and through the edit
 * states of `Query`, then checks the stored result, often with a separate scalar read. A table is
 * a .dat file with an .idx file beside it, so some tests copy or overwrite these files directly.
 * They first release the table or drop the connection that was using it. The later tests cover
 * transactions, unreadable files and the change of an older table to the current columns.
 */
#include "test_support.h"

#include "base/settings.h"
#include "data/query.h"

#include <QDir>
#include <QFile>

using namespace qov;
using qov::test::DbTest;

namespace {

// Company and name are bound as parameters, which lets a test below pass SQL text through `razao`.
// The other values are the same for each row.
void insertCompany(Database &db, const QString &empresa, const QString &razao)
{
    db.execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO) values ('2024', :e, "
               "'0001', '95', :r)",
               {{"e", empresa}, {"r", razao}});
}

// For n = 3 this describes a table Extra3 with no index.
TableDef numberedTable(int n)
{
    return TableDef{QStringLiteral("Extra%1").arg(n),
                    {{"ID", ColumnType::Integer, 0, false}, {"NOME", ColumnType::Text, 10, false}},
                    {}};
}

} // namespace

TEST_F(DbTest, LiveDatasetInsertsEditsAndDeletesThroughItsStates)
{
    Query q(db.get(), "QryCad");
    q.setSql("Select * From InfCad Where Empresa=:pEmpresa");
    // The SQL spells this parameter pEmpresa: names match whatever their case, or the reopened
    // query below would not find its row.
    q.setParam("pempresa", "12345678");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.state(), Query::State::Browse);
    // In Browse a value cannot be set; edit has to come first.
    EXPECT_THROW(q.setValue("RAZAO", "x"), DbError); // not editing

    q.edit(); // no row: edit becomes insert
    EXPECT_EQ(q.state(), Query::State::Insert);
    q.setValue("EMPRESA", "12345678");
    q.setValue("RAZAO", QStringLiteral("São Paulo Serviços"));
    // Numbers are given as text with a decimal comma: "12,5" is stored as 12.5 and reads back as
    // either form below.
    q.setValue("PERC1", "12,5");
    q.post();
    EXPECT_EQ(q.state(), Query::State::Browse);

    // Reopening makes the values below come from the table and not from the row just edited.
    q.close();
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asString("razao"), QStringLiteral("São Paulo Serviços"));
    EXPECT_DOUBLE_EQ(q.asFloat("PERC1"), 12.5);
    EXPECT_EQ(q.asString("PERC1"), "12,5");
    EXPECT_EQ(q.asString("NFANTEMP"), "");   // empty reads as ""
    EXPECT_EQ(q.asFloat("PERC2"), 0);        // and as 0
    EXPECT_EQ(q.asInteger("IND_IMPORTADO"), 0);

    q.edit();
    // The first long value is dropped by cancel, so the stored name shows again. The second is
    // posted and cut to the column's 55 characters without an error.
    q.setValue("RAZAO", QString(80, 'x')); // longer than its 55 characters
    q.cancel();
    EXPECT_EQ(q.asString("RAZAO"), QStringLiteral("São Paulo Serviços"));
    q.edit();
    q.setValue("RAZAO", QString(80, 'x'));
    q.post();
    EXPECT_EQ(db->scalar("select RAZAO from InfCad").toString(), QString(55, 'x'));

    // The row leaves the table at once; no post follows a removal.
    q.remove();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(db->scalar("select count(1) from InfCad").toInt(), 0);
}

TEST_F(DbTest, ResultsOfJoinsAndExpressionsAreReadOnly)
{
    insertCompany(*db, "11111111", "A");
    Query q(db.get(), "q");
    // A grouped row can stand for several stored rows, so there is none to write back to: the
    // query is not live and edit throws.
    q.setSql("select EMPRESA, count(1) as N from InfCad group by EMPRESA");
    q.open();
    EXPECT_FALSE(q.isLive());
    EXPECT_EQ(q.asInteger("N"), 1);
    EXPECT_THROW(q.edit(), DbError);
}

TEST_F(DbTest, MoreThanTenTablesAreUsableInOneSession)
{
    // SQLite by default lets a connection attach ten databases, so 14 tables oblige the store to
    // let some go. The second round asks again for tables that later ones pushed out.
    for (int n = 1; n <= 14; ++n) {
        db->createTable(numberedTable(n));
        db->execute(QStringLiteral("insert into Extra%1 (ID, NOME) values (:id, 'n')").arg(n),
                    {{"id", n}});
    }
    for (int round = 0; round < 2; ++round)
        for (int n = 1; n <= 14; ++n) {
            EXPECT_EQ(db->scalar(QStringLiteral("select ID from Extra%1").arg(n)).toInt(), n);
            EXPECT_LE(db->attachedCount(), 10);
        }
    // One statement naming several tables attaches them all at once.
    EXPECT_EQ(db->scalar("select count(1) from Extra1, Extra2, Extra3, InfCad, InfEmp").toInt(), 0);
    // Each table holds one row with its own number as ID, so the join gives a single row: 13 + 14
    // = 27. The join above gives 0 because InfCad and InfEmp are empty.
    EXPECT_EQ(db->scalar("select a.ID + b.ID from Extra13 a, Extra14 b").toInt(), 27);
}

TEST_F(DbTest, CopiedTableFileWorksUnderItsNewName)
{
    insertCompany(*db, "12345678", "Original");
    // Released first, so that the files are not copied while the connection is still using the
    // table.
    db->releaseTable("InfCad");
    for (const QString &name : {QStringLiteral("GInfCad"), QStringLiteral("BkpRstInfCad")}) {
        ASSERT_TRUE(QFile::copy(home.file("InfCad.dat"), home.file(name + ".dat")));
        ASSERT_TRUE(QFile::copy(home.file("InfCad.idx"), home.file(name + ".idx")));
        // The file was made as InfCad but answers to the name of its copy. The update then touches
        // the copy alone, as the read of InfCad after the loop shows.
        EXPECT_EQ(db->scalar("select RAZAO from " + name).toString(), "Original");
        db->execute("update " + name + " set RAZAO = 'Copia'");
    }
    EXPECT_EQ(db->scalar("select RAZAO from InfCad").toString(), "Original");
    // The work copy is a live table of its own name, with InfCad's columns.
    Query q(db.get(), "QryBkpRst");
    q.setSql("select * from GInfCad");
    q.open();
    EXPECT_TRUE(q.isLive());
    EXPECT_EQ(q.fieldByName("IND_IMPORTADO").type(), ColumnType::Integer);
    EXPECT_EQ(q.asString("RAZAO"), "Copia");
}

TEST_F(DbTest, UpperLowerAndComparisonHandleAccentedLetters)
{
    // SQLite's own upper, lower and nocase change ASCII letters only: upper('São Paulo') would
    // give 'SãO PAULO'. These checks hold only with replacements that know accented letters.
    db->execute("insert into municipios (UF, CODMUNIC, DSCMUNIC) values ('35', '50308', 'São Paulo')");
    EXPECT_EQ(db->scalar("select upper(DSCMUNIC) from municipios").toString(), "SÃO PAULO");
    EXPECT_EQ(db->scalar("select lower('ÇÃO É')").toString(), "ção é");
    EXPECT_EQ(db->scalar("select count(1) from municipios where upper(DSCMUNIC) = upper(:m)",
                         {{"m", "sÃo pAULO"}})
                  .toInt(),
              1);
    EXPECT_EQ(db->scalar("select 'ÁGUA' = 'água' collate nocase").toInt(), 1);
}

TEST_F(DbTest, ValuesAreBoundNeverSpliced)
{
    // Spliced into the insert, this text would close the literal and run the delete. Bound, it is
    // stored whole and found again by equality, and the count stays at 1.
    const QString hostile = "x'); delete from InfCad; --";
    insertCompany(*db, "12345678", hostile);
    EXPECT_EQ(db->scalar("select RAZAO from InfCad where RAZAO = :r", {{"r", hostile}}).toString(),
              hostile);
    EXPECT_EQ(db->scalar("select count(1) from InfCad").toInt(), 1);
}

TEST_F(DbTest, TransactionRollbackLeavesNothingHalfWritten)
{
    // The two tables live in separate files, and the rollback has to undo both; otherwise a
    // company could stay in InfCad without its InfEmp row.
    db->beginTransaction({"InfCad", "InfEmp"});
    insertCompany(*db, "12345678", "A");
    db->execute("insert into InfEmp (ANOPESQ, EMPRESA) values ('2024', '12345678')");
    db->rollback();
    EXPECT_EQ(db->scalar("select count(1) from InfCad").toInt(), 0);
    EXPECT_EQ(db->scalar("select count(1) from InfEmp").toInt(), 0);
    // This second begin also shows that the rollback ended the first transaction, since SQLite
    // does not nest them.
    db->beginTransaction({"InfCad"});
    insertCompany(*db, "12345678", "A");
    db->commit();
    EXPECT_EQ(db->scalar("select count(1) from InfCad").toInt(), 1);
}

TEST_F(DbTest, WrongPasswordOrForeignFileFailsWithTheTableNamedAndSparesTheOthers)
{
    insertCompany(*db, "12345678", "A");
    // From here on the fixture's connection is gone; the rest of the test uses its own two.
    db.reset();
    {
        Database other;
        other.setDirectory(home.path());
        other.setPassword("wrong-pass");
        // Connecting succeeds even with the wrong password, since it stands outside the try block.
        // The error comes with the first use of a table.
        other.connect();
        try {
            other.scalar("select count(1) from InfCad");
            FAIL() << "a wrong password must fail";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains("InfCad")) << e.message().toStdString();
        }
    }
    {
        // The file keeps its name and place, but its whole content becomes 4096 letters that are
        // no database.
        QFile f(home.file("InfReg.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'Z'));
    }
    Database right;
    right.setDirectory(home.path());
    right.setPassword(settings::tablePassword());
    right.connect();
    try {
        right.scalar("select count(1) from InfReg");
        FAIL() << "a foreign file must fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("InfReg")) << e.message().toStdString();
    }
    // The same connection that just failed on InfReg still reads InfCad.
    EXPECT_EQ(right.scalar("select RAZAO from InfCad").toString(), "A");
    // A missing table is reported by name.
    try {
        right.scalar("select count(1) from NaoExiste");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("NaoExiste"));
    }
}

TEST_F(DbTest, UpgradeBringsAnOlderTableToTheCurrentColumns)
{
    // Dropped so that it can be created again in an older shape: with OBSOLETA, which the current
    // columns lack, and without MSGERRO.
    db->dropTable("InfJust");
    TableDef old{"InfJust",
                 {{"ANOPESQ", ColumnType::Text, 4, false},
                  {"EMPRESA", ColumnType::Text, 8, false},
                  {"CODERRO", ColumnType::Text, 3, false},
                  {"JUSTERRO", ColumnType::Text, 200, false},
                  {"OBSOLETA", ColumnType::Text, 5, false}},
                 {}};
    db->createTable(old);
    // Values are given by position, so their order must follow the five columns above.
    db->execute("insert into InfJust values ('2024', '12345678', '297', 'porque sim', 'x')");
    // The upgrade removes OBSOLETA, adds MSGERRO and keeps the row.
    db->upgradeTable("InfJust");
    EXPECT_EQ(db->columnNames("InfJust"),
              QStringList({"ANOPESQ", "EMPRESA", "CODERRO", "JUSTERRO", "MSGERRO"}));
    EXPECT_EQ(db->scalar("select JUSTERRO from InfJust where CODERRO = '297'").toString(),
              "porque sim");
    EXPECT_NO_THROW(db->upgradeTable("NaoExiste"));
}
