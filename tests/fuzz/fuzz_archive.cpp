// Fuzz target of the backup archive reader: open (trailer and directory), the
// entry list, and the extraction of every member into a folder.
//
// The input is the whole archive. Its trailer's CRC is recomputed first, so
// that the fuzzer reaches the directory and the members behind it; the first
// reserved byte of the trailer (outside the CRC) picks the reader's options:
// bit 0 checks the members' CRC, bit 1 extracts with the stored folders.
#include "fuzz_support.h"

#include "backup/zlb_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <zlib.h>

using namespace qov;
using namespace qov::fuzz;

namespace
{

quint8 withValidCrc(QByteArray &file)
{
    const int size = int(file.size());
    if (size < TZLBTrailer::Size)
        return 0;
    const int body = size - TZLBTrailer::Size;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(file.constData()), uInt(body));
    for (int i = 0; i < 4; ++i)
        file[body + i] = char((crc >> (8 * i)) & 0xFF);
    return quint8(file[body + 21]);
}

quint32 crcOfFile(const QString &path)
{
    const QByteArray bytes = readFile(path);
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData()),
                         uInt(bytes.size())));
}

// Where an entry lands below the target, as the reader places it.
QString relativePath(const TZLBEntry &e, bool withPath)
{
    if (!withPath)
        return e.FileName;
    QString sub = QDir::cleanPath(QString(e.Path).replace('\\', '/'));
    if (sub == QLatin1String(".") || sub == QLatin1String("/"))
        sub.clear();
    if (sub.startsWith('/'))
        sub = sub.mid(1);
    return sub.isEmpty() ? e.FileName : sub + '/' + e.FileName;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray file = bytesOf(data, size);
    const quint8 options = withValidCrc(file);
    const QString path = scratchPath(QStringLiteral("copia.dat"));
    const QString target = scratchPath(QStringLiteral("db"));
    writeFile(path, file);
    QDir().mkpath(target);
    const QStringList before = entriesBelow(scratch());

    TZLBArchive archive;
    archive.setCheckCRC(options & 1);
    archive.setExtractWithPath(options & 2);
    try {
        archive.openArchive(path);
    } catch (const ZlbError &) {
        // A failed open leaves no archive open.
        bool closed = false;
        try {
            archive.entryCount();
        } catch (const ZlbError &) {
            closed = true;
        }
        FUZZ_CHECK(closed, "an archive stays open after its open failed");
        return 0;
    }
    const int count = archive.entryCount();
    QVector<TZLBEntry> entries;
    for (int i = 0; i < count; ++i) {
        TZLBEntry e;
        archive.getEntry(i, e);
        FUZZ_CHECK(TZLBEntry::fromBytes(e.toBytes().constData()).toBytes() == e.toBytes(),
                   "an entry does not read back as it was written");
        entries.append(e);
    }

    bool extracted = false;
    try {
        archive.extractAll(target);
        extracted = true;
    } catch (const ZlbError &) {
    }
    if (!extracted) {
        // All or nothing: a damaged member leaves the folder as it was.
        FUZZ_CHECK(entriesBelow(target).isEmpty(), "a failed extraction left files behind");
    } else {
        QHash<QString, int> last; // of equal paths the last entry wins
        for (int i = 0; i < entries.size(); ++i)
            last.insert(relativePath(entries[i], options & 2), i);
        for (auto it = last.cbegin(); it != last.cend(); ++it) {
            const TZLBEntry &e = entries[it.value()];
            const QString written = target + '/' + it.key();
            FUZZ_CHECK(QFileInfo(written).isFile() &&
                           QFileInfo(written).size() == qint64(e.UncompressedSize),
                       "member " + it.key() + " was not extracted whole");
            if (options & 1)
                FUZZ_CHECK(crcOfFile(written) == e.CRC,
                           "member " + it.key() + " was extracted with a wrong CRC");
        }
    }
    archive.closeArchive();
    emptyFolder(target);
    FUZZ_CHECK(entriesBelow(scratch()) == before, "the extraction left work files behind");
    return 0;
}
