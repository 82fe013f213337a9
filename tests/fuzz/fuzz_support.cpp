/*
 * Keeps the one scratch folder of a fuzzing process and the file helpers built on it. The folder
 * is made by initialize(), which has to run before scratch() or scratchPath(), since both
 * dereference the holder unchecked. Failed writes, failed removals and Qt warnings all end in
 * fail(), which aborts the process.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qov::fuzz
{

namespace
{

std::unique_ptr<QTemporaryDir> &scratchDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// Runs at normal exit only: abort() skips exit handlers, so a failed check leaves the folder on
// disk.
void removeScratch()
{
    scratchDir().reset();
}

// A warning from Qt means the code under test misused it (an invalid regular
// expression, a file opened without a name, an index out of range): a fault.
void onQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    fail(QStringLiteral("Qt message: ") + message);
}

} // namespace

void initialize()
{
    // A second call finds the folder and returns, so the exit handler is registered only once.
    auto &dir = scratchDir();
    if (dir)
        return;
    dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("qov-fuzz-XXXXXX")));
    if (!dir->isValid()) {
        std::fprintf(stderr, "fuzz: cannot create a scratch folder in %s\n",
                     qPrintable(QDir::tempPath()));
        std::abort();
    }
    std::atexit(removeScratch);
    qInstallMessageHandler(onQtMessage);
}

QString scratch()
{
    return scratchDir()->path();
}

QString scratchPath(const QString &name)
{
    return scratchDir()->filePath(name);
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write ") + path);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as a file without bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entriesBelow(const QString &folder)
{
    QStringList found;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << root.relativeFilePath(it.next());
    // Directory order is not fixed, and callers compare a list taken before the work with one
    // taken after it.
    found.sort();
    return found;
}

void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder is removed as a link, so that nothing outside the folder is deleted
        // through it.
        const bool removed = info.isDir() && !info.isSymLink()
                                 ? QDir(info.filePath()).removeRecursively()
                                 : QFile::remove(info.filePath());
        if (!removed)
            fail(QStringLiteral("cannot remove ") + info.filePath());
    }
}

void fail(const QString &what)
{
    std::fprintf(stderr, "\nfuzz check failed: %s\n", qPrintable(what));
    std::fflush(stderr);
    // The abort signal makes libFuzzer report a crash and keep the input that caused it.
    std::abort();
}

} // namespace qov::fuzz
