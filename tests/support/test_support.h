#pragma once
// Shared test fixtures: a fresh data folder per test with every table.
#include "base/messages.h"
#include "data/database.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qov::test {

// A temporary data folder; QOV_HOME points at it for the test's lifetime.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
};

// A connected database on a fresh folder with every table created (empty).
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempHome home;
    std::unique_ptr<Database> db;
    RecordingMessages recorder;
    std::unique_ptr<ScopedMessages> scope;
};

// Copies a data folder with every table (empty) into `target`.
void copyEmptyTables(const QString &target);

// Every entry of a folder, hidden ones included (unfinished files are hidden).
QStringList folderEntries(const QString &folder);
// A folder's files with their contents, hidden ones included.
QMap<QString, QByteArray> snapshot(const QString &folder);
// A file's bytes (empty when unreadable) and a file written whole (fails the test when it cannot).
QByteArray readAll(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// The message of the error of type E that `operation` raises; empty when none.
template <class E> QString errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const E &e) {
        return e.message();
    }
    return QString();
}

// Path of a built program (qov) in the build tree.
QString builtProgram(const QString &name);

// Runs the built `qov` with QOV_HOME set to `home`; answers its exit code and
// hands back what it printed.
int runQov(const QString &home, const QStringList &args, QString *out = nullptr,
           QString *err = nullptr);

// The built `qov` on the data folder `home` (--home), running beside the test
// until finishQov waits for it (and deletes it).
struct QovRun {
    int code;
    QString err;
};
QProcess *startQov(const QString &home, const QStringList &args);
QovRun finishQov(QProcess *p);

// The process id of a program that has run and ended: the owner of a work
// file that a stopped run left.
QString pidOfEndedProcess();

} // namespace qov::test
