// The company lock between the desktop program and the `qov` writers, the
// process's private work folder, and a save that finds its rows replaced.
#include "test_support.h"

#include "data/company_lock.h"
#include "data/dmquestionario.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace qov;
using namespace qov::test;

namespace
{

void addCompany(Database &db, const QString &empresa)
{
    db.execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO) values ('2024', :e, "
               "'0001', '95', 'Empresa')",
               {{"e", empresa}});
    db.execute("insert into InfEmp (ANOPESQ, EMPRESA, V0001) values ('2024', :e, 1)",
               {{"e", empresa}});
    db.execute("insert into InfReg (ANOPESQ, EMPRESA) values ('2024', :e)", {{"e", empresa}});
}

// The company's rows deleted and written again, as a restore does.
void replaceCompany(Database &db, const QString &empresa, double v0001)
{
    db.beginTransaction({"InfCad", "InfEmp", "InfReg"});
    for (const char *t : {"InfCad", "InfEmp", "InfReg"})
        db.execute(QStringLiteral("delete from %1 where EMPRESA = :e").arg(t), {{"e", empresa}});
    addCompany(db, empresa);
    db.execute("update InfEmp set V0001 = :v where EMPRESA = :e", {{"v", v0001}, {"e", empresa}});
    db.commit();
    db.releaseAll();
}

} // namespace

TEST(CompanyLock, KindsExcludeEachOtherAsTheyShould)
{
    TempHome home;
    using K = CompanyLock::Kind;
    using H = CompanyLock::Holder;
    struct Case {
        K first, second;
        bool secondGets;
        H refusedBy;
        bool waits; // the refusal came after the timeout, not at once
    };
    const Case cases[] = {
        {K::Program, K::Writer, false, H::Program, false},
        {K::Program, K::Program, false, H::Program, false},
        {K::Writer, K::Writer, false, H::Writers, true},
        {K::Writer, K::Program, false, H::Writers, true},
    };
    for (const Case &c : cases) {
        CompanyLock first(home.path(), "12345678");
        ASSERT_TRUE(first.acquire(c.first));
        EXPECT_EQ(CompanyLock::holder(home.path(), "12345678"),
                  c.first == K::Program ? H::Program : H::Writers);
        CompanyLock other(home.path(), "87654321"); // another company is free
        EXPECT_TRUE(other.acquire(c.second, 0));
        other.release();
        CompanyLock second(home.path(), "12345678");
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(second.acquire(c.second, 300), c.secondGets);
        EXPECT_EQ(second.refusedBy(), c.refusedBy);
        EXPECT_EQ(clock.elapsed() >= 300, c.waits) << clock.elapsed();
        if (c.first == K::Program && c.second == K::Writer)
            EXPECT_EQ(second.errorText(), CompanyLock::textoAbertaNoPrograma("12345678"));
        // Released, the company is anyone's at once.
        first.release();
        EXPECT_EQ(CompanyLock::holder(home.path(), "12345678"), H::None);
        EXPECT_TRUE(second.acquire(c.second, 0));
    }
}

TEST(CompanyLock, PrivateWorkFoldersAreOwnedAndTheDeadOnesGo)
{
    TempHome home;
    const QString mine = privateWorkFolder(home.path());
    ASSERT_FALSE(mine.isEmpty());
    EXPECT_EQ(privateWorkFolder(home.path()), mine);
    EXPECT_TRUE(QFileInfo(mine).isDir());
    // A dead process's folder (its owner file unlocked), one whose owner file
    // is gone, and one of a live owner (an open, locked owner file).
    const QDir dir(home.path());
    for (const char *name : {".trabalho-1-dead", ".trabalho-2-orfa", ".trabalho-3-viva"}) {
        ASSERT_TRUE(dir.mkpath(QString(name) + "/sub"));
        writeFile(dir.filePath(QString(name) + "/sub/InfCad.json"), "{\"RAZAO\":\"secreta\"}");
    }
    writeFile(dir.filePath(".trabalho-1-dead.dono"), "");
    writeFile(dir.filePath(".trabalho-3-viva.dono"), "");
    const int live = ::open(QFile::encodeName(dir.filePath(".trabalho-3-viva.dono")), O_RDWR);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(removeDeadWorkFolders(home.path()), 2);
    QStringList left = folderEntries(home.path()).filter(".trabalho-");
    left.sort();
    const QString own = QFileInfo(mine).fileName();
    QStringList expected = {own, own + ".dono", ".trabalho-3-viva", ".trabalho-3-viva.dono"};
    expected.sort();
    EXPECT_EQ(left, expected);
    ::close(live);
    EXPECT_EQ(removeDeadWorkFolders(home.path()), 1);
    EXPECT_TRUE(QFileInfo(mine).isDir());
}

TEST_F(DbTest, TheProgramsSaveFailsLoudlyWhenItsRowsWereReplaced)
{
    addCompany(*db, "12345678");
    addCompany(*db, "87654321");
    db->releaseAll();
    TDmquestionario desktop;
    desktop.start(home.path());
    ASSERT_TRUE(desktop.abreEmpresa("87654321"));
    desktop.DbQov.releaseAll();
    // Behind the window's back (a program that ignores the lock): the company
    // is deleted, another one takes its row ids, and it comes back under new ones.
    for (const char *t : {"InfCad", "InfEmp", "InfReg"})
        db->execute(QStringLiteral("delete from %1 where EMPRESA = '87654321'").arg(t));
    addCompany(*db, "11222333");
    db->releaseAll();
    replaceCompany(*db, "87654321", 5);
    desktop.QryCad->setValue("RAZAO", "Editada na janela");
    desktop.QryEmp->setValue("V0002", 3.0);
    EXPECT_FALSE(desktop.GravaDataSet(desktop.QryCad));
    EXPECT_FALSE(desktop.GravaDataSet(desktop.QryEmp));
    ASSERT_EQ(recorder.texts(MessageKind::Erro).size(), 2);
    for (const QString &text : recorder.texts(MessageKind::Erro))
        EXPECT_TRUE(text.startsWith("Não foi possível efetuar a gravação de: Qry") &&
                    text.contains("substituído por outro programa"))
            << text.toStdString();
    desktop.DbQov.releaseAll();
    // Nothing went into another row: every company is as the others left it.
    EXPECT_EQ(db->scalar("select count(1) from InfCad where RAZAO = 'Empresa'").toInt(), 3);
    EXPECT_EQ(db->scalar("select count(1) from InfEmp where V0002 is not null").toInt(), 0);
    // The user's values stay in the window to be saved again.
    EXPECT_EQ(desktop.QryCad->asString("RAZAO"), "Editada na janela");
    // Rows as they were read are saved as before.
    ASSERT_TRUE(desktop.abreEmpresa("87654321"));
    desktop.QryEmp->setValue("V0002", 3.0);
    EXPECT_TRUE(desktop.GravaDataSet(desktop.QryEmp));
    desktop.QryEmp->setValue("V0002", 4.0);
    EXPECT_TRUE(desktop.GravaDataSet(desktop.QryEmp));
    desktop.DbQov.releaseAll();
    EXPECT_EQ(db->scalar("select V0002 from InfEmp where EMPRESA = '87654321'").toDouble(), 4);
}

TEST_F(DbTest, TwoSetsOnOneCompanyWaitForEachOtherAndBothWrite)
{
    addCompany(*db, "12345678");
    db->releaseAll();
    for (int round = 1; round <= 12; ++round) {
        QProcess *a = startQov(home.path(), {"set", "12345678", "RAZAO=R" + QString::number(round)});
        QProcess *b = startQov(home.path(), {"set", "12345678", "V0002=" + QString::number(round)});
        const QovRun ra = finishQov(a), rb = finishQov(b);
        EXPECT_EQ(ra.code, 0) << round << ra.err.toStdString();
        EXPECT_EQ(rb.code, 0) << round << rb.err.toStdString();
        db->releaseAll();
        EXPECT_EQ(db->scalar("select RAZAO from InfCad").toString(), "R" + QString::number(round));
        EXPECT_EQ(db->scalar("select V0002 from InfEmp").toDouble(), round);
        db->releaseAll();
    }
}

TEST_F(DbTest, SetReadsAndWritesInsideTheLockOfAnotherWriter)
{
    addCompany(*db, "12345678");
    db->releaseAll();
    // Another writer (a restore) holds the company: set waits, then reads the
    // rows the restore wrote and writes into them.
    CompanyLock restore(home.path(), "12345678");
    ASSERT_TRUE(restore.acquire(CompanyLock::Kind::Writer));
    QProcess *set = startQov(home.path(), {"set", "12345678", "V0002=7"});
    EXPECT_FALSE(set->waitForFinished(700)) << "set did not wait for the other writer";
    replaceCompany(*db, "12345678", 5);
    restore.release();
    const QovRun r = finishQov(set);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(db->scalar("select V0002 from InfEmp").toDouble(), 7);
    EXPECT_EQ(db->scalar("select V0001 from InfEmp").toDouble(), 5);
    db->releaseAll();
    // A writer that keeps the company past the wait: set refuses and says why.
    ASSERT_TRUE(restore.acquire(CompanyLock::Kind::Writer));
    const QovRun refused = finishQov(startQov(home.path(), {"set", "12345678", "V0002=8"}));
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(
        CompanyLock::textoEmUsoPorOutroComando("12345678", CompanyLock::kDefaultTimeoutMs)))
        << refused.err.toStdString();
    restore.release();
    EXPECT_EQ(db->scalar("select V0002 from InfEmp").toDouble(), 7);
}
