#pragma once
// Who may write a company of a data folder, and where a process keeps its own
// work files.
//
// CompanyLock: the desktop program holds a company's lock as a Program for as
// long as the company is open in it. Every other writer (each `qov` command
// that changes a company, a restore, an import, a batch that works through
// many companies) holds it as a Writer while it reads and writes that
// company. Writers wait for one another, up to the busy timeout, and never
// write while the desktop program has the company open; the desktop program
// waits for the writers at work before it opens the company.
//
// The locks are the system's file locks on two small files per company in the
// data folder (".empresa-<root in hex>.lock" for the program, ".grava" for the
// writers). A process that ends, however it ends, lets go of its locks, so
// nothing stale is ever taken over. Two CompanyLock objects of one process
// exclude each other like two processes do.
//
// WorkCopiesLock: the work copies of the data folder ("G" and "BkpRst" tables
// and their dumps) belong to one export, backup, restore or previous-year
// import at a time; the next one waits, saying so.
//
// privateWorkFolder: a folder of the data folder that belongs to this process
// alone, removed when the process ends; the folders of processes that died
// are removed by the next process that asks for one.
#include "data/db_error.h"

#include <QString>

#include <functional>

namespace qov
{

// A company that could not be locked; the message says who holds it.
class CompanyLockError : public DbError
{
public:
    using DbError::DbError;
};

class CompanyLock
{
public:
    enum class Kind { Program, Writer };
    enum class Holder { None, Program, Writers };

    static constexpr int kDefaultTimeoutMs = 5000; // the table store's busy timeout

    CompanyLock(const QString &dataFolder, const QString &empresa);
    ~CompanyLock(); // releases
    CompanyLock(const CompanyLock &) = delete;
    CompanyLock &operator=(const CompanyLock &) = delete;

    // Program: waits up to `timeoutMs` for writers at work; refused at once
    // when another program has the company open.
    // Writer: refused at once while a program has the company open; waits up
    // to `timeoutMs` for another writer.
    // A held lock is released first. On refusal errorText() says why.
    bool acquire(Kind kind, int timeoutMs = kDefaultTimeoutMs);
    void release();
    bool isHeld() const { return m_held; }
    Kind kind() const { return m_kind; }
    QString empresa() const { return m_empresa; }
    // Who held the company when the last acquire was refused.
    Holder refusedBy() const { return m_refusedBy; }
    QString errorText() const { return m_error; }

    // Who holds the company now. Looking never makes a writer or the program
    // wait or fail.
    static Holder holder(const QString &dataFolder, const QString &empresa);
    static bool heldByProgram(const QString &dataFolder, const QString &empresa)
    {
        return holder(dataFolder, empresa) == Holder::Program;
    }

    // The refusals, as the user reads them.
    static QString textoAbertaNoPrograma(const QString &empresa);
    static QString textoEmUsoPorOutroComando(const QString &empresa, int timeoutMs);

    // The lock files of a company (the program's, the writers').
    static QString programFile(const QString &dataFolder, const QString &empresa);
    static QString writerFile(const QString &dataFolder, const QString &empresa);

private:
    bool fail(Holder by, const QString &text);

    QString m_folder;
    QString m_empresa;
    Kind m_kind = Kind::Writer;
    bool m_held = false;
    int m_programFd = -1;
    int m_writerFd = -1;
    Holder m_refusedBy = Holder::None;
    QString m_error;
};

class WorkCopiesLock
{
public:
    static constexpr int kDefaultTimeoutMs = 120000;

    explicit WorkCopiesLock(const QString &dataFolder);
    ~WorkCopiesLock();
    WorkCopiesLock(const WorkCopiesLock &) = delete;
    WorkCopiesLock &operator=(const WorkCopiesLock &) = delete;

    // Waits up to `timeoutMs`, telling the wait notice once when it has to wait.
    bool acquire(int timeoutMs = kDefaultTimeoutMs);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    QString errorText() const { return m_error; }

    // Where a wait is told (the command line prints it); none by default.
    static void setWaitNotice(std::function<void(const QString &)> notice);
    static QString textoAguarde();
    static QString textoDesistiu(int timeoutMs);

private:
    QString m_folder;
    int m_fd = -1;
    QString m_error;
};

// This process's own folder in `dataFolder`, created on the first call (and
// the dead processes' folders removed then); empty when it cannot be made.
QString privateWorkFolder(const QString &dataFolder);
// Removes the work folders of processes that have ended; answers how many.
int removeDeadWorkFolders(const QString &dataFolder);

} // namespace qov
