#include "test_support.h"

#include "app/ui/application.h"
#include "app/ui/single_instance.h"
#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

using namespace qov;
using qov::test::TempHome;

// The program's start run by a child process of these tests (see runProgram);
// disabled so that it never runs on its own.
TEST(ProgramaFilho, DISABLED_Executa)
{
    EXPECT_EQ(executaPrograma(), 0);
}

namespace {

// Starts this test program as the desktop program on the data folder `home`.
std::unique_ptr<QProcess> runProgram(const QString &home)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QOV_HOME", home);
    env.insert("QOV_MESSAGES", "console");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(),
             {"--gtest_also_run_disabled_tests", "--gtest_filter=ProgramaFilho.DISABLED_Executa"});
    return p;
}

// Waits with the event loop running (the running copy must answer meanwhile).
bool waitFinished(QProcess &p, int ms)
{
    if (p.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return p.state() == QProcess::NotRunning;
}

bool listening(const QString &name, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        QLocalSocket s;
        s.connectToServer(name);
        if (s.waitForConnected(50))
            return true;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

void stop(QProcess &p)
{
    p.kill();
    p.waitForFinished(5000);
}

// A killed copy leaves its lock and socket in the temporary folder.
void removeLeftovers(const QString &name)
{
    QLocalServer::removeServer(name);
    QFile::remove(QDir(QDir::tempPath()).filePath(name + ".lock"));
}

} // namespace

TEST(SingleInstance, SecondStartWarnsAsksTheRunningCopyToRaiseAndExits)
{
    TempHome home;
    SingleInstance running(SingleInstance::nomePadrao(home.path()));
    ASSERT_TRUE(running.tornaPrincipal());
    QSignalSpy raised(&running, &SingleInstance::trazerAFrente);

    auto second = runProgram(home.path());
    ASSERT_TRUE(waitFinished(*second, 20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    const QString err = QString::fromUtf8(second->readAllStandardError());
    EXPECT_TRUE(err.contains("Aviso!: O Aplicativo já se encontra aberto")) << err.toStdString();
    EXPECT_EQ(raised.count(), 1);

    // Another data folder is another program: no conflict.
    SingleInstance other(SingleInstance::nomePadrao(home.path() + "/outra"));
    EXPECT_TRUE(other.tornaPrincipal());
    EXPECT_NE(other.name(), running.name());
}

TEST(SingleInstance, TwoProgramsStartedOneAfterTheOther)
{
    TempHome home;
    const QString name = SingleInstance::nomePadrao(home.path());

    auto first = runProgram(home.path());
    ASSERT_TRUE(listening(name, 20000)) << first->readAllStandardError().toStdString();

    auto second = runProgram(home.path());
    ASSERT_TRUE(waitFinished(*second, 20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError())
                    .contains("Aviso!: O Aplicativo já se encontra aberto"));
    // The first one keeps running and never warned.
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_FALSE(
        QString::fromUtf8(first->readAllStandardError()).contains("já se encontra aberto"));

    // A copy that died leaves its lock and socket behind: the next start takes over.
    stop(*first);
    auto third = runProgram(home.path());
    ASSERT_TRUE(listening(name, 20000));
    EXPECT_FALSE(waitFinished(*third, 500));
    EXPECT_EQ(third->state(), QProcess::Running);
    EXPECT_FALSE(
        QString::fromUtf8(third->readAllStandardError()).contains("já se encontra aberto"));
    stop(*third);
}
