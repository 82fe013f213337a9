#pragma once
// What the fuzz targets share: one scratch folder per process (made at start,
// removed at exit), file helpers, and a check that stops the run with a
// message, so that a broken promise is reported like a crash.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace qov::fuzz
{

// Called from LLVMFuzzerInitialize: the scratch folder (in TMPDIR) and a Qt
// message handler that treats warnings of the code under test as faults.
void initialize();

// The scratch folder, and a path inside it.
QString scratch();
QString scratchPath(const QString &name);

QByteArray bytesOf(const uint8_t *data, size_t size);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Every entry below a folder (hidden ones included), as paths relative to it, sorted.
QStringList entriesBelow(const QString &folder);
// Removes everything inside a folder, keeping the folder.
void emptyFolder(const QString &folder);

[[noreturn]] void fail(const QString &what);

} // namespace qov::fuzz

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::qov::fuzz::fail(what);                                                               \
    } while (false)
