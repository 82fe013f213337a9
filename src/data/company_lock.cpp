/*
 * Coordinates processes that share a data folder through flock on small files in it. A lock lasts
 * as long as its open descriptor, so releasing means closing, and the company lock files
 * themselves stay on disk. Requests never block in the system: waiting is done by polling, and
 * errno tells a conflict from a real error, so it has to be read before a later call changes it. A
 * writer holds the program's file shared and then the writers' file alone, which lets writers
 * queue among themselves while keeping the program out. A private work folder is marked as living
 * by an owner file that its process keeps locked.
 */
#include "data/company_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qov
{

namespace
{

// The pause between tries in both waiting loops; a wait can outlast its timeout by about this
// much.
constexpr int kPollMs = 15;

// Opens the file or creates it readable and writable by its owner alone. O_CLOEXEC keeps a program
// started by this process from inheriting the descriptor, which would keep the lock alive after it
// is closed here.
int openLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Resets the descriptor to -1, so closing twice does no harm and no reused number is closed by
// mistake.
void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd); // closing the last descriptor lets go of the lock
        fd = -1;
    }
}

// On false, errno holds the reason: EWOULDBLOCK when another open of the file has a conflicting
// lock, anything else for a real error. A signal that interrupts the call just repeats it.
bool tryLock(int fd, int operation)
{
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Tries `operation` on `fd` until it succeeds or `timeoutMs` has passed.
bool lockWithin(int fd, int operation, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (tryLock(fd, operation))
            return true;
        // The try comes before the clock, so a timeout of 0 still gives one attempt. Errors other
        // than a conflict end the wait at once.
        if (errno != EWOULDBLOCK || clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(kPollMs);
    }
}

QString hexName(const QString &empresa)
{
    // The root in hexadecimal: whatever it holds, it names a file in the folder.
    return QString::fromLatin1(empresa.toUtf8().toHex());
}

QString segundos(int ms)
{
    // Rounds up, so 1500 ms reads as 2 seconds and a short wait is not told as 0.
    return QString::number((ms + 999) / 1000);
}

} // namespace

// ------------------------------------------------------------------ CompanyLock

CompanyLock::CompanyLock(const QString &dataFolder, const QString &empresa)
    : m_folder(dataFolder), m_empresa(empresa)
{
}

CompanyLock::~CompanyLock()
{
    release();
}

QString CompanyLock::programFile(const QString &dataFolder, const QString &empresa)
{
    return QDir(dataFolder).filePath(QStringLiteral(".empresa-%1.lock").arg(hexName(empresa)));
}

QString CompanyLock::writerFile(const QString &dataFolder, const QString &empresa)
{
    return QDir(dataFolder).filePath(QStringLiteral(".empresa-%1.grava").arg(hexName(empresa)));
}

QString CompanyLock::textoAbertaNoPrograma(const QString &empresa)
{
    return QStringLiteral(
               "A empresa %1 está aberta no programa Qovaria desta pasta de dados: feche-a no "
               "programa antes de alterá-la pela linha de comando. Nada foi gravado.")
        .arg(empresa);
}

QString CompanyLock::textoEmUsoPorOutroComando(const QString &empresa, int timeoutMs)
{
    return QStringLiteral("A empresa %1 está sendo alterada por outro comando desta pasta de dados "
                          "e a espera de %2 segundos terminou. Nada foi gravado; tente novamente.")
        .arg(empresa, segundos(timeoutMs));
}

// Closes whatever acquire had opened, so a refused lock holds nothing. Callers build the text from
// errno before this body runs and can change it.
bool CompanyLock::fail(Holder by, const QString &text)
{
    closeFd(m_writerFd);
    closeFd(m_programFd);
    m_refusedBy = by;
    m_error = text;
    return false;
}

bool CompanyLock::acquire(Kind kind, int timeoutMs)
{
    // An earlier lock of this object must go first: flock treats a second open of the same file as
    // a rival, so the object would be refused by its own lock.
    release();
    m_kind = kind;
    m_refusedBy = Holder::None;
    m_error.clear();
    QDir().mkpath(m_folder);
    const QString programPath = programFile(m_folder, m_empresa);
    m_programFd = openLockFile(programPath);
    if (m_programFd < 0)
        return fail(Holder::None, QStringLiteral("Não foi possível criar o arquivo de bloqueio %1: %2")
                                      .arg(QDir::toNativeSeparators(programPath),
                                           QString::fromLocal8Bit(strerror(errno))));
    if (kind == Kind::Program) {
        QElapsedTimer clock;
        clock.start();
        // The exclusive request fails against programs and writers alike, so a shared request then
        // tells them apart: it is refused only if somebody holds the file exclusively. The probe's
        // shared lock is dropped before the pause, so nothing is held while waiting and new
        // writers can still enter between tries.
        for (;;) {
            if (tryLock(m_programFd, LOCK_EX))
                break;
            if (errno != EWOULDBLOCK)
                return fail(Holder::None, QString::fromLocal8Bit(strerror(errno)));
            // Shared holders are writers at work (or someone looking): worth a wait.
            if (!tryLock(m_programFd, LOCK_SH))
                return fail(Holder::Program,
                            QStringLiteral("A empresa %1 já está aberta em outro programa Qovaria "
                                           "desta pasta de dados.")
                                .arg(m_empresa));
            ::flock(m_programFd, LOCK_UN);
            if (clock.elapsed() >= timeoutMs)
                return fail(Holder::Writers,
                            QStringLiteral("A empresa %1 está sendo alterada pela linha de comando "
                                           "e a espera de %2 segundos terminou. Tente abri-la "
                                           "novamente em instantes.")
                                .arg(m_empresa, segundos(timeoutMs)));
            QThread::msleep(kPollMs);
        }
        m_held = true;
        return true;
    }
    // A writer: the program's file shared (refused while the program holds
    // it), then the writers' file alone.
    if (!tryLock(m_programFd, LOCK_SH))
        return fail(errno == EWOULDBLOCK ? Holder::Program : Holder::None,
                    errno == EWOULDBLOCK ? textoAbertaNoPrograma(m_empresa)
                                         : QString::fromLocal8Bit(strerror(errno)));
    // The shared lock on the program's file is kept through the wait for the writers' file. A
    // program therefore cannot open the company between the two steps, and sees even a waiting
    // writer as a writer.
    const QString writerPath = writerFile(m_folder, m_empresa);
    m_writerFd = openLockFile(writerPath);
    if (m_writerFd < 0)
        return fail(Holder::None, QStringLiteral("Não foi possível criar o arquivo de bloqueio %1: %2")
                                      .arg(QDir::toNativeSeparators(writerPath),
                                           QString::fromLocal8Bit(strerror(errno))));
    if (!lockWithin(m_writerFd, LOCK_EX, timeoutMs))
        return fail(Holder::Writers, textoEmUsoPorOutroComando(m_empresa, timeoutMs));
    m_held = true;
    return true;
}

void CompanyLock::release()
{
    closeFd(m_writerFd);
    closeFd(m_programFd);
    m_held = false;
}

CompanyLock::Holder CompanyLock::holder(const QString &dataFolder, const QString &empresa)
{
    const QByteArray programPath = QFile::encodeName(programFile(dataFolder, empresa));
    // Opened without O_CREAT, so looking leaves no files behind; a company that was never locked
    // has no file and answers None.
    int fd = ::open(programPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Holder::None;
    Holder who = Holder::None;
    // Shared looks never disturb a writer; only the program holds this file alone.
    if (!tryLock(fd, LOCK_SH)) {
        who = errno == EWOULDBLOCK ? Holder::Program : Holder::None;
    } else {
        // Closing gives back the shared lock of this look before the writers' file is examined.
        closeFd(fd);
        fd = ::open(QFile::encodeName(writerFile(dataFolder, empresa)).constData(),
                    O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && !tryLock(fd, LOCK_SH) && errno == EWOULDBLOCK)
            who = Holder::Writers;
    }
    // Does nothing when the writers' file could not be opened, since the descriptor is then -1.
    closeFd(fd);
    return who;
}

// ------------------------------------------------------------------ WorkCopiesLock

namespace
{

// One notice for the whole process, shared by every WorkCopiesLock.
std::function<void(const QString &)> &waitNotice()
{
    static std::function<void(const QString &)> notice;
    return notice;
}

} // namespace

WorkCopiesLock::WorkCopiesLock(const QString &dataFolder) : m_folder(dataFolder) {}

WorkCopiesLock::~WorkCopiesLock()
{
    release();
}

void WorkCopiesLock::setWaitNotice(std::function<void(const QString &)> notice)
{
    waitNotice() = std::move(notice);
}

QString WorkCopiesLock::textoAguarde()
{
    return QStringLiteral("Aguardando o fim de outra gravação, cópia de segurança, restauração ou "
                          "importação nesta pasta de dados...");
}

QString WorkCopiesLock::textoDesistiu(int timeoutMs)
{
    return QStringLiteral("Outra gravação, cópia de segurança, restauração ou importação usa as "
                          "cópias de trabalho desta pasta de dados e a espera de %1 segundos "
                          "terminou. Nada foi feito; tente novamente.")
        .arg(segundos(timeoutMs));
}

bool WorkCopiesLock::acquire(int timeoutMs)
{
    release();
    m_error.clear();
    QDir().mkpath(m_folder);
    const QString path = QDir(m_folder).filePath(QStringLiteral(".copias-de-trabalho.lock"));
    m_fd = openLockFile(path);
    if (m_fd < 0) {
        m_error = QStringLiteral("Não foi possível criar o arquivo de bloqueio %1: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // A first try without waiting, so the notice is given only when the lock is really taken by
    // another.
    if (tryLock(m_fd, LOCK_EX))
        return true;
    if (errno == EWOULDBLOCK) {
        if (waitNotice())
            waitNotice()(textoAguarde());
        if (lockWithin(m_fd, LOCK_EX, timeoutMs))
            return true;
    }
    // Chosen before closeFd, which may change errno. After a timeout errno is still EWOULDBLOCK
    // from the last try.
    m_error = errno == EWOULDBLOCK ? textoDesistiu(timeoutMs)
                                   : QString::fromLocal8Bit(strerror(errno));
    // isHeld() looks at the descriptor alone, so leaving it open would report a lock that was
    // refused.
    closeFd(m_fd);
    return false;
}

void WorkCopiesLock::release()
{
    closeFd(m_fd);
}

// ------------------------------------------------------------------ private work folders

namespace
{

// The owner file is named like its folder plus the suffix; the cleaner depends on this to get from
// one to the other.
const QString kWorkPrefix = QStringLiteral(".trabalho-");
const QString kOwnerSuffix = QStringLiteral(".dono");

struct OwnedFolder {
    QString path;
    QString ownerFile;
    // Holds the exclusive lock on the owner file; -1 marks an entry that has just been created in
    // the hash.
    int fd = -1;
};

// The folders this process owns, removed when it ends normally.
struct OwnedFolders {
    QMutex mutex;
    QHash<QString, OwnedFolder> byDataFolder;
    ~OwnedFolders()
    {
        // The folder goes first and the lock last. If the process stops partway, the owner file
        // remains without a lock, and the next cleaner finds it and finishes the work.
        for (OwnedFolder &f : byDataFolder) {
            QDir(f.path).removeRecursively();
            QFile::remove(f.ownerFile);
            closeFd(f.fd);
        }
    }
};

OwnedFolders &owned()
{
    static OwnedFolders folders;
    return folders;
}

// Compares device and inode, because a file deleted after it was opened can still be locked
// through its descriptor. Such a lock says nothing about the file now at that path.
bool sameFile(int fd, const QString &path)
{
    struct stat byFd, byPath;
    return ::fstat(fd, &byFd) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &byPath) == 0 &&
           byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

} // namespace

int removeDeadWorkFolders(const QString &dataFolder)
{
    const QDir dir(dataFolder);
    int removed = 0;
    QStringList live;
    {
        // The mutex is held just long enough to copy the names, not during the slow deletions
        // below.
        QMutexLocker guard(&owned().mutex);
        for (const OwnedFolder &f : owned().byDataFolder)
            live << QFileInfo(f.path).fileName();
    }
    // An owner file that can be locked belongs to a process that has ended.
    for (const QString &owner :
         dir.entryList({kWorkPrefix + QLatin1Char('*') + kOwnerSuffix}, QDir::Files | QDir::Hidden)) {
        // ".trabalho-41-0000beef.dono" becomes ".trabalho-41-0000beef".
        const QString folder = owner.chopped(kOwnerSuffix.size());
        // This process's folders are left alone by name; in the second pass that protects one
        // whose owner file has disappeared.
        if (live.contains(folder))
            continue;
        const QString ownerPath = dir.filePath(owner);
        int fd = ::open(QFile::encodeName(ownerPath).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The lock shows that the owner has ended, and sameFile that no other cleaner removed the
        // file in between. The owner file is deleted after the folder, while still locked, so
        // other cleaners keep off.
        if (tryLock(fd, LOCK_EX) && sameFile(fd, ownerPath)) {
            QDir(dir.filePath(folder)).removeRecursively();
            QFile::remove(ownerPath);
            ++removed;
        }
        closeFd(fd);
    }
    // A folder without its owner file was left by a cleaner that stopped halfway.
    for (const QString &folder : dir.entryList({kWorkPrefix + QLatin1Char('*')},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (live.contains(folder) || QFileInfo::exists(dir.filePath(folder + kOwnerSuffix)))
            continue;
        // A new folder gets its owner file first: one without it is no one's.
        if (QDir(dir.filePath(folder)).removeRecursively())
            ++removed;
    }
    return removed;
}

QString privateWorkFolder(const QString &dataFolder)
{
    // Absolute, so that relative and absolute spellings of a data folder share one work folder.
    const QString key = QDir(dataFolder).absolutePath();
    {
        // The guard must end with this block, because removeDeadWorkFolders locks the same
        // non-recursive mutex.
        QMutexLocker guard(&owned().mutex);
        auto it = owned().byDataFolder.constFind(key);
        // A remembered folder that no longer exists on disk is not returned; a new one is made and
        // takes its entry.
        if (it != owned().byDataFolder.constEnd() && QFileInfo(it->path).isDir())
            return it->path;
    }
    if (!QDir().mkpath(key))
        return QString();
    removeDeadWorkFolders(key);
    const QDir dir(key);
    // A name already taken or an owner file lost to a cleaner costs one attempt; other failures
    // give up at once with an empty text.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Process 4321 with random value beef gives ".trabalho-4321-0000beef".
        const QString name = kWorkPrefix + QStringLiteral("%1-%2")
                                               .arg(::getpid())
                                               .arg(QRandomGenerator::global()->generate(), 8, 16,
                                                    QLatin1Char('0'));
        OwnedFolder f;
        f.path = dir.filePath(name);
        f.ownerFile = f.path + kOwnerSuffix;
        // O_EXCL refuses an existing name, so an owner file belonging to another process is never
        // reused.
        f.fd = ::open(QFile::encodeName(f.ownerFile).constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (f.fd < 0) {
            if (errno == EEXIST)
                continue;
            return QString();
        }
        // A cleaner may have taken the new owner file before it was locked.
        if (!tryLock(f.fd, LOCK_EX) || !sameFile(f.fd, f.ownerFile)) {
            closeFd(f.fd);
            continue;
        }
        // Made only once the owner file is locked, so a cleaner that sees the folder also finds a
        // living owner.
        if (!QDir().mkdir(f.path)) {
            QFile::remove(f.ownerFile);
            closeFd(f.fd);
            return QString();
        }
        QMutexLocker guard(&owned().mutex);
        OwnedFolder &slot = owned().byDataFolder[key];
        if (slot.fd >= 0) { // an earlier folder of this process was removed from outside
            QFile::remove(slot.ownerFile);
            closeFd(slot.fd);
        }
        // The entry takes over the descriptor. OwnedFolder has no destructor that closes it, so
        // the lock outlasts `f` and stays until the process ends or the entry is replaced.
        slot = f;
        return f.path;
    }
    return QString();
}

} // namespace qov
