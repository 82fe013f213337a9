#include "build_paths.h"
#include "test_support.h"

#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace qov::test {

TempHome::TempHome()
{
    m_previousHome = qgetenv("QOV_HOME");
    qputenv("QOV_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    // A variable that was set but empty counts as not set and is removed.
    if (m_previousHome.isEmpty())
        qunsetenv("QOV_HOME");
    else
        qputenv("QOV_HOME", m_previousHome);
}

namespace {
// Every table created once per test program; each test gets a copy.
QString templateFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        Database db;
        db.setDirectory(dir.path());
        db.setPassword(settings::tablePassword());
        db.connect();
        db.createMissingTables();
        // Set only after creation succeeds, so a call that throws leaves the next one to try
        // again.
        made = true;
    }
    return dir.path();
}
} // namespace

void copyEmptyTables(const QString &target)
{
    const QDir from(templateFolder());
    // QFile::copy does not overwrite: a file already in the target stays as it is.
    for (const QString &f : from.entryList(QDir::Files))
        QFile::copy(from.filePath(f), QDir(target).filePath(f));
}

void DbTest::SetUp()
{
    scope = std::make_unique<ScopedMessages>(&recorder);
    copyEmptyTables(home.path());
    db = std::make_unique<Database>();
    db->setDirectory(home.path());
    db->setPassword(settings::tablePassword());
    db->connect();
}

void DbTest::TearDown()
{
    db.reset();
    scope.reset();
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : folderEntries(folder))
        files.insert(name, readAll(folder + '/' + name));
    return files;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT leaves only this function; the calling test carries on, marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QString builtProgram(const QString &name) { return QDir(QOV_BINARY_DIR).filePath(name); }

QProcess *startQov(const QString &home, const QStringList &args)
{
    auto *p = new QProcess;
    p->start(builtProgram("qov"), QStringList{"--home", home} + args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

QString pidOfEndedProcess()
{
    QProcess ended;
    ended.start("true");
    EXPECT_TRUE(ended.waitForFinished());
    return QString::number(ended.processId());
}

QovRun finishQov(QProcess *p)
{
    EXPECT_TRUE(p->waitForFinished(60000));
    QovRun r{p->exitCode(), QString::fromUtf8(p->readAllStandardError())};
    delete p;
    return r;
}

int runQov(const QString &home, const QStringList &args, QString *out, QString *err)
{
    QProcess proc;
    // A copy, so QOV_HOME changes for the child process alone.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QOV_HOME", home);
    proc.setProcessEnvironment(env);
    proc.start(builtProgram("qov"), args);
    proc.waitForFinished(60000);
    if (out)
        *out = QString::fromUtf8(proc.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(proc.readAllStandardError());
    return proc.exitCode();
}

} // namespace qov::test
