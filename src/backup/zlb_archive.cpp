#include "backup/zlb_archive.h"
#include "backup/member_packer.h"

#include "data/cp1252.h"
#include "delivery/replacing_file.h"
#include "delivery/staging_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace qov
{

namespace
{

// The %1 in UnableToOpen takes a file path, while the one in FileCorrupt takes the zero-based
// index of the member, not its name.
const QString ArchiveNotFound = QStringLiteral("Archive file not found");
const QString UnableToOpen = QStringLiteral("Unable to open file (%1)");
const QString Corrupted = QStringLiteral("The archive file appears to be corrupted");
const QString UnableToReadList = QStringLiteral("Unable to read archive file list");
const QString NoArchiveOpen = QStringLiteral("No archive is currently open");
const QString IndexOutOfBounds = QStringLiteral("Index out of bounds");
const QString FileAlreadyExists = QStringLiteral("File already exists");
const QString UnableToCreatePath = QStringLiteral("Unable to create destination path");
const QString FileCorrupt = QStringLiteral("File (%1) is corrupt");

// ChunkSize is the step for reading files and feeding deflate; extraction works in Piece * 16,
// which is also 65536 bytes. MaxEntries (1048576) caps the directory at about 558 million bytes,
// so the entry count still fits an int.
constexpr qint64 ChunkSize = 64 * 1024;
constexpr qint64 Piece = 4096;
constexpr quint32 MaxEntries = 1u << 20;

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void putU32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// Inverse of putU32. The cast to unsigned char matters where char is signed: a byte 0x80 would
// otherwise widen to 0xFFFFFF80 and set all the higher bits of the result.
quint32 getU32(const char *p)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

// One length byte followed by at most 255 text bytes, so a field fills no more than its 256-byte
// slot. Bytes after the text are left untouched; the entry's buffer is zeroed beforehand.
void putShortString(char *p, const QString &text)
{
    const QByteArray bytes = toCp1252(text).left(255);
    p[0] = char(bytes.size());
    std::memcpy(p + 1, bytes.constData(), size_t(bytes.size()));
}

// The length byte cannot exceed 255, so the read stays inside the 256-byte slot whatever the field
// contains.
QString getShortString(const char *p)
{
    const int length = static_cast<unsigned char>(p[0]);
    return fromCp1252(QByteArray(p + 1, length));
}

// Asked before an entry is written, because putShortString would cut a longer name silently and
// the entry would then carry a different name from the file's.
bool fitsShortString(const QString &text)
{
    return isCp1252Encodable(text) && toCp1252(text).size() <= 255;
}

// Continues a running CRC-32, so a file can be summed in pieces. The size is narrowed to uInt,
// hence one call must stay below 4 GiB.
quint32 crcOf(quint32 crc, const char *data, qint64 size)
{
    return quint32(crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(size)));
}

// A zlib stream (15-bit window, memory level 8, default strategy) of `raw`;
// `consumed` hears how many input bytes have gone in. Empty on failure.
QByteArray zlibCompress(const QByteArray &raw, int level,
                        const std::function<void(qint64)> &consumed)
{
    // The zeroed structure leaves the allocator pointers null, which makes zlib use its own
    // allocation functions.
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives an upper limit for the compressed size, so the buffer is allocated once
    // and the loop never has to grow it.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(raw.size()))), Qt::Uninitialized);
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    qint64 done = 0;
    int rc = Z_OK;
    // Only the last chunk is sent with Z_FINISH: 150000 bytes go in as 65536, 65536 and 18928. The
    // test comes at the end so that empty input still gets one finishing call and yields a valid
    // stream.
    do {
        const qint64 n = std::min(ChunkSize, raw.size() - done);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData() + done));
        zs.avail_in = uInt(n);
        done += n;
        rc = deflate(&zs, done == raw.size() ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR)
            break;
        if (consumed)
            consumed(done);
    } while (done < raw.size());
    const qint64 size = qint64(zs.total_out);
    deflateEnd(&zs);
    // Z_STREAM_END alone proves that the stream was completed. A complete zlib stream has a header
    // and is never empty, so an empty result can only mean failure.
    if (rc != Z_STREAM_END)
        return QByteArray();
    out.truncate(size);
    return out;
}

// The folder of a file without its drive (up to and including the first ':'),
// ending with a separator.
QString folderWithoutDrive(const QString &file)
{
    // With a Windows path, "C:/Dados/x.dbf" gives "/Dados/". A root folder already ends with a
    // slash and gets no second one.
    QString folder = QFileInfo(file).absolutePath();
    if (!folder.endsWith('/'))
        folder += '/';
    const int colon = folder.indexOf(':');
    return colon >= 0 ? folder.mid(colon + 1) : folder;
}

// The name is appended to the target folder on extraction, so separators, a drive colon, a NUL and
// the two dot names are refused: with them it could denote something other than a plain file in
// that folder.
bool isSafeName(const QString &name)
{
    return !name.trimmed().isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains('/') && !name.contains('\\') && !name.contains(':') &&
           !name.contains(QChar(0));
}

// Both kinds of slash count as separators, and ".." is refused only as a whole part: "a..b/c"
// passes, "a/../c" does not. A leading slash is accepted here because extractAll removes it.
bool isSafeFolder(const QString &path)
{
    if (path.contains(':') || path.contains(QChar(0)))
        return false;
    for (const QString &part : QString(path).replace('\\', '/').split('/'))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

// Two 256-byte strings, four 32-bit numbers and two single bytes take 530 bytes; the last two stay
// zero to fill the fixed size. The offsets must match those in fromBytes.
QByteArray TZLBEntry::toBytes() const
{
    QByteArray b(Size, '\0');
    char *p = b.data();
    putShortString(p, FileName);
    putShortString(p + 256, Path);
    putU32(p + 512, UncompressedSize);
    putU32(p + 516, StoredSize);
    putU32(p + 520, DataOffset);
    putU32(p + 524, CRC);
    p[528] = char(Stored);
    p[529] = char(Level);
    return b;
}

// The caller must supply at least Size readable bytes. The values are taken as they are;
// openArchive and extractAll check them where they are used.
TZLBEntry TZLBEntry::fromBytes(const char *p)
{
    TZLBEntry e;
    e.FileName = getShortString(p);
    e.Path = getShortString(p + 256);
    e.UncompressedSize = getU32(p + 512);
    e.StoredSize = getU32(p + 516);
    e.DataOffset = getU32(p + 520);
    e.CRC = getU32(p + 524);
    e.Stored = quint8(p[528]);
    e.Level = quint8(p[529]);
    return e;
}

// The fields take 21 bytes and the rest of the 36 stays zero.
QByteArray TZLBTrailer::toBytes() const
{
    QByteArray b(Size, '\0');
    char *p = b.data();
    putU32(p, CRC);
    putU32(p + 4, EntryCount);
    putU32(p + 8, Version);
    putU32(p + 12, DirSize);
    putU32(p + 16, DirOffset);
    p[20] = char(DirCompressed);
    return b;
}

TZLBTrailer TZLBTrailer::fromBytes(const char *p)
{
    TZLBTrailer t;
    t.CRC = getU32(p);
    t.EntryCount = getU32(p + 4);
    t.Version = getU32(p + 8);
    t.DirSize = getU32(p + 12);
    t.DirOffset = getU32(p + 16);
    t.DirCompressed = quint8(p[20]);
    return t;
}

TZLBArchive::TZLBArchive() = default;

TZLBArchive::~TZLBArchive()
{
    // Set before closing, because closeArchive reports through idle and the owner of the callback
    // may already be going away.
    m_destroying = true;
    closeArchive();
}

// Translates the enum ordinal, which is what entries record, into zlib's own scale. fcNone still
// produces a zlib stream, made of uncompressed blocks, so a directory written at that level counts
// as compressed.
int TZLBArchive::zlibLevel() const
{
    switch (m_level) {
    case fcNone:
        return 0;
    case fcFastest:
        return 1;
    case fcMaximum:
        return 9;
    case fcDefault:
        break;
    }
    return Z_DEFAULT_COMPRESSION;
}

void TZLBArchive::progress(const QString &message, qint64 done, qint64 total)
{
    if (!onProgress || m_destroying)
        return;
    // Half the total is added to round to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. A
    // zero total, as with an empty file, reports 0 instead of dividing by zero.
    onProgress(message, total > 0 ? int((done * 100 + total / 2) / total) : 0);
}

void TZLBArchive::idle()
{
    if (onProgress && !m_destroying)
        onProgress(m_archiveName, 0);
}

// The previous archive is closed first, so after a failed opening none is open. An empty name just
// closes and answers false; other failures throw.
bool TZLBArchive::openArchive(const QString &fileName)
{
    closeArchive();
    if (fileName.isEmpty())
        return false;
    if (!QFileInfo(fileName).isFile())
        throw ZlbError(ArchiveNotFound);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ZlbError(UnableToOpen.arg(fileName));
    const qint64 size = f.size();
    if (size < TZLBTrailer::Size)
        throw ZlbError(Corrupted);
    // Sums everything except the last 36 bytes without loading the whole file: one of 100036 bytes
    // is read as 65536 and 34464, and the file position then stands at the trailer, which is read
    // without a seek.
    quint32 crc = quint32(crc32(0, nullptr, 0));
    qint64 left = size - TZLBTrailer::Size;
    while (left > 0) {
        const QByteArray chunk = f.read(std::min(left, ChunkSize));
        if (chunk.isEmpty())
            throw ZlbError(Corrupted);
        crc = crcOf(crc, chunk.constData(), chunk.size());
        left -= chunk.size();
    }
    const QByteArray tail = f.read(TZLBTrailer::Size);
    if (tail.size() != TZLBTrailer::Size)
        throw ZlbError(Corrupted);
    const TZLBTrailer trailer = TZLBTrailer::fromBytes(tail.constData());
    if (trailer.CRC != crc)
        throw ZlbError(Corrupted);

    // The CRC is no secret: every field of the directory is checked before use.
    // The entry count must fit the bytes the directory occupies before anything
    // is allocated for it: a raw entry takes 532 of them, and a compressed one
    // (each entry names its own member) never less than one.
    const qint64 dirEnd = qint64(trailer.DirOffset) + qint64(trailer.DirSize);
    // Computed in 64 bits, since a 32-bit product of count and entry size could wrap to a small
    // number and pass the test. Three raw entries need a directory of at least 1596 bytes.
    const qint64 listSize = qint64(trailer.EntryCount) * TZLBEntry::Size;
    const bool countFits = trailer.DirCompressed ? trailer.EntryCount <= trailer.DirSize
                                                 : listSize <= qint64(trailer.DirSize);
    // The directory must end at or before the trailer. These tests come before the read because
    // DirSize decides how much is read.
    if (trailer.EntryCount > MaxEntries || !countFits || dirEnd > size - TZLBTrailer::Size ||
        !f.seek(trailer.DirOffset))
        throw ZlbError(UnableToReadList);
    const QByteArray stored = f.read(trailer.DirSize);
    if (stored.size() != qint64(trailer.DirSize))
        throw ZlbError(UnableToReadList);
    QVector<TZLBEntry> entries;
    if (trailer.DirCompressed) {
        // Inflated entry by entry: only the entries read so far are held.
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK)
            throw ZlbError(UnableToReadList);
        // Releases the inflater on every way out of this block, including the throws inside the
        // loop.
        struct InflateEnd {
            z_stream *zs;
            ~InflateEnd() { inflateEnd(zs); }
        } inflateEndGuard{&zs};
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stored.constData()));
        zs.avail_in = uInt(stored.size());
        char record[TZLBEntry::Size];
        int filled = 0;
        qint64 inflated = 0;
        // A record may need several inflate calls, so `filled` remembers how much of it is present
        // and output resumes there. The loop ends with the last expected entry.
        while (entries.size() < qint64(trailer.EntryCount)) {
            zs.next_out = reinterpret_cast<Bytef *>(record + filled);
            zs.avail_out = uInt(std::min<qint64>(TZLBEntry::Size - filled, Piece));
            const int rc = inflate(&zs, Z_NO_FLUSH);
            const int produced = int(reinterpret_cast<char *>(zs.next_out) - (record + filled));
            filled += produced;
            inflated += produced;
            if (filled == TZLBEntry::Size) {
                entries.append(TZLBEntry::fromBytes(record));
                filled = 0;
                progress(QStringLiteral("Extracting archive registry"), inflated, listSize);
            }
            // Tested only while entries are missing, since the last record may arrive together
            // with Z_STREAM_END. Z_BUF_ERROR is tolerated if bytes came out; a call without output
            // and without remaining input would otherwise repeat forever.
            if (entries.size() < qint64(trailer.EntryCount) &&
                (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) ||
                 (produced == 0 && zs.avail_in == 0) || (produced == 0 && rc == Z_BUF_ERROR)))
                throw ZlbError(UnableToReadList);
        }
    } else {
        entries.reserve(int(trailer.EntryCount));
        for (quint32 i = 0; i < trailer.EntryCount; ++i)
            entries.append(TZLBEntry::fromBytes(stored.constData() + qint64(i) * TZLBEntry::Size));
    }
    // The members are assigned only after all checks have passed, and before the callback, so its
    // receiver can already query the entries.
    m_entries = entries;
    m_trailer = trailer;
    m_archiveName = fileName;
    m_isNew = false;
    if (onArchiveOpened)
        onArchiveOpened(*this);
    idle();
    return true;
}

// Nothing is written to disk yet: the name is only reserved in memory, and the first addFiles call
// produces the file.
void TZLBArchive::createArchive(const QString &fileName)
{
    closeArchive();
    if (QFileInfo::exists(fileName))
        throw ZlbError(FileAlreadyExists);
    m_archiveName = fileName;
    m_isNew = true;
    if (onArchiveOpened)
        onArchiveOpened(*this);
}

// Clears the archive's state but keeps the options and callbacks, so the object can be reused with
// the same settings.
void TZLBArchive::closeArchive()
{
    m_entries.clear();
    m_archiveName.clear();
    m_trailer = TZLBTrailer();
    m_isNew = false;
    idle();
}

int TZLBArchive::entryCount() const
{
    if (m_archiveName.isEmpty())
        throw ZlbError(NoArchiveOpen);
    return m_entries.size();
}

void TZLBArchive::getEntry(int index, TZLBEntry &entry) const
{
    // With no archive open the list is empty, so any index ends here as out of bounds.
    if (index < 0 || index >= m_entries.size())
        throw ZlbError(IndexOutOfBounds);
    entry = m_entries.at(index);
}

QString TZLBArchive::entryKey(const QString &path, const QString &name) const
{
    return m_savePaths ? path + name : name;
}

// Compares without regard to case and answers the first match, or -1. The result depends on the
// current savePaths setting.
int TZLBArchive::indexOfFile(const QString &fileName) const
{
    const QString key = entryKey(folderWithoutDrive(fileName), QFileInfo(fileName).fileName());
    for (int i = 0; i < m_entries.size(); ++i) {
        const TZLBEntry &e = m_entries.at(i);
        if (entryKey(e.Path, e.FileName).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TZLBArchive::addFile(const QString &fileName)
{
    // Each call rewrites the whole archive, so several files are better passed to addFiles
    // together.
    addFiles({fileName});
}

void TZLBArchive::addFiles(const QStringList &fileNames)
{
    QVector<TZLBMember> members;
    members.reserve(fileNames.size());
    for (const QString &fileName : fileNames)
        members << TZLBMember::file(fileName);
    addMembers(members);
}

QVector<TZLBEntry> TZLBArchive::newEntries(const QVector<TZLBEntry> &kept,
                                           const QVector<TZLBMember> &members) const
{
    QVector<TZLBEntry> added;
    for (const TZLBMember &member : members) {
        TZLBEntry entry;
        entry.FileName = QFileInfo(member.fileName).fileName();
        if (m_savePaths && !member.inMemory)
            entry.Path = folderWithoutDrive(member.fileName);
        const QString key = entryKey(entry.Path, entry.FileName);
        for (const TZLBEntry &e : kept)
            if (entryKey(e.Path, e.FileName).compare(key, Qt::CaseInsensitive) == 0)
                throw ZlbError(FileAlreadyExists);
        if (!fitsShortString(entry.FileName) || !fitsShortString(entry.Path))
            throw ZlbError(UnableToOpen.arg(member.fileName));
        for (const TZLBEntry &e : added)
            if (entryKey(e.Path, e.FileName).compare(key, Qt::CaseInsensitive) == 0)
                throw ZlbError(FileAlreadyExists);
        added.append(entry);
    }
    return added;
}

void TZLBArchive::writeMembers(const QVector<TZLBEntry> &kept, const QVector<TZLBMember> &members,
                               QVector<TZLBEntry> &added, qint64 offset, quint32 &crc,
                               const std::function<void(const QByteArray &)> &put)
{
    auto write = [&](const QByteArray &bytes) {
        crc = crcOf(crc, bytes.constData(), bytes.size());
        put(bytes);
    };
    // A member stored raw: its own CRC extends the file's without a second pass.
    auto writeRaw = [&](const QByteArray &bytes, quint32 bytesCrc) {
        crc = quint32(crc32_combine(crc, bytesCrc, z_off_t(bytes.size())));
        put(bytes);
    };
    MemberPacker packer(members, zlibLevel());
    for (int n = 0; n < members.size(); ++n) {
        const PackedMember member = packer.take(n);
        const QString &fileName = members[n].fileName;
        TZLBEntry &entry = added[n];
        if (!member.read || member.raw.size() > qint64(0xFFFFFFFFu) - offset)
            throw ZlbError(UnableToOpen.arg(fileName));
        entry.CRC = member.crc;
        entry.UncompressedSize = quint32(member.raw.size());
        entry.DataOffset = quint32(offset);
        if (!member.packed.isEmpty()) {
            write(member.packed);
            entry.StoredSize = quint32(member.packed.size());
            entry.Stored = 0;
            entry.Level = quint8(m_level);
        } else {
            writeRaw(member.raw, member.crc);
            entry.StoredSize = quint32(member.raw.size());
            entry.Stored = 1;
            entry.Level = 0;
        }
        offset += entry.StoredSize;
        progress(QStringLiteral("Updating %1").arg(fileName), member.raw.size(), member.raw.size());
    }

    QByteArray list;
    for (const TZLBEntry &e : kept)
        list += e.toBytes();
    for (const TZLBEntry &e : added)
        list += e.toBytes();
    TZLBTrailer trailer;
    trailer.EntryCount = quint32(kept.size() + added.size());
    trailer.DirOffset = quint32(offset);
    const QByteArray directory = zlibCompress(list, zlibLevel(), [&](qint64 done) {
        progress(QStringLiteral("Writing archive registry"), done, list.size());
    });
    // A directory that cannot be compressed is written raw; readers accept both.
    const QByteArray &dirBytes = directory.isEmpty() ? list : directory;
    trailer.DirCompressed = directory.isEmpty() ? 0 : 1;
    trailer.DirSize = quint32(dirBytes.size());
    if (offset + dirBytes.size() + TZLBTrailer::Size > qint64(0xFFFFFFFFu))
        throw ZlbError(UnableToOpen.arg(members.last().fileName));
    write(dirBytes);
    trailer.CRC = crc;
    put(trailer.toBytes());
}

void TZLBArchive::addMembers(const QVector<TZLBMember> &members)
{
    if (m_archiveName.isEmpty())
        throw ZlbError(NoArchiveOpen);
    if (members.isEmpty())
        return;
    QVector<TZLBEntry> added = newEntries(m_entries, members);

    // The new archive is written once, beside the old one, and renamed over it
    // only when complete, so a failed addition leaves the previous file as it was.
    const QString archive = m_archiveName;
    ReplacingFile out(archive, m_durable);
    if (!out.open())
        throw ZlbError(UnableToOpen.arg(archive));
    quint32 crc = quint32(crc32(0, nullptr, 0));
    auto put = [&](const QByteArray &bytes) {
        if (!out.write(bytes))
            throw ZlbError(UnableToOpen.arg(archive));
    };
    qint64 offset = 0;
    if (!m_isNew) {
        QFile old(archive);
        if (!old.open(QIODevice::ReadOnly))
            throw ZlbError(UnableToOpen.arg(archive));
        qint64 left = m_trailer.DirOffset;
        while (left > 0) {
            const QByteArray chunk = old.read(std::min(left, ChunkSize));
            if (chunk.isEmpty())
                throw ZlbError(UnableToOpen.arg(archive));
            crc = crcOf(crc, chunk.constData(), chunk.size());
            put(chunk);
            left -= chunk.size();
        }
        offset = m_trailer.DirOffset;
    }
    writeMembers(m_entries, members, added, offset, crc, put);
    if (!out.commit())
        throw ZlbError(UnableToOpen.arg(archive));

    openArchive(archive);
}

QByteArray TZLBArchive::newArchiveBytes(const QVector<TZLBMember> &members)
{
    QVector<TZLBEntry> added = newEntries({}, members);
    QByteArray file;
    quint32 crc = quint32(crc32(0, nullptr, 0));
    if (!members.isEmpty())
        writeMembers({}, members, added, 0, crc,
                     [&file](const QByteArray &bytes) { file += bytes; });
    return file;
}

void TZLBArchive::extractAll(const QString &folder)
{
    if (m_archiveName.isEmpty())
        throw ZlbError(NoArchiveOpen);
    QFile archive(m_archiveName);
    if (!archive.open(QIODevice::ReadOnly))
        throw ZlbError(UnableToOpen.arg(m_archiveName));

    // Every member is written into a work folder first and the folder's files
    // move into place only once all of them passed: a damaged member leaves
    // the target as it was.
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    StagingFolder staging(target);
    if (!staging.open())
        throw ZlbError(UnableToCreatePath);
    QStringList written; // in member order
    for (int i = 0; i < m_entries.size(); ++i) {
        const TZLBEntry &e = m_entries.at(i);
        // Entries are written only below the target folder.
        if (!isSafeName(e.FileName) || (m_extractWithPath && !isSafeFolder(e.Path)))
            throw ZlbError(FileCorrupt.arg(i));
        if (!m_extractOnly.isEmpty() && !m_extractOnly.contains(e.FileName, Qt::CaseInsensitive))
            continue;
        QString relative = e.FileName;
        if (m_extractWithPath) {
            const QString sub = QDir::cleanPath(QString(e.Path).replace('\\', '/'));
            const QString trimmed = sub == QLatin1String(".") || sub == QLatin1String("/")
                                        ? QString()
                                        : (sub.startsWith('/') ? sub.mid(1) : sub);
            if (!trimmed.isEmpty())
                relative = trimmed + '/' + e.FileName;
        }
        const QString dest = target + '/' + relative;
        if (QFileInfo::exists(dest) && onReplaceFile) {
            bool replace = true;
            onReplaceFile(dest, replace);
            if (!replace)
                continue;
        }
        const QString work = staging.pathFor(relative);
        if (!QDir().mkpath(QFileInfo(work).absolutePath()))
            throw ZlbError(UnableToCreatePath);

        if (qint64(e.DataOffset) + qint64(e.StoredSize) > qint64(m_trailer.DirOffset) ||
            !archive.seek(e.DataOffset))
            throw ZlbError(FileCorrupt.arg(i));
        const QByteArray block = archive.read(e.StoredSize);
        if (block.size() != qint64(e.StoredSize))
            throw ZlbError(FileCorrupt.arg(i));

        QFile out(work);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ZlbError(UnableToOpen.arg(dest));
        const auto put = [&](const char *data, qint64 n) {
            if (out.write(data, n) != n)
                throw ZlbError(UnableToOpen.arg(dest));
        };
        const QString extracting = QStringLiteral("Extracting %1").arg(e.FileName);
        const qint64 total = e.UncompressedSize;
        quint32 crc = quint32(crc32(0, nullptr, 0));
        qint64 done = 0;
        if (e.Stored == 1) {
            if (total > block.size())
                throw ZlbError(FileCorrupt.arg(i));
            while (done < total) {
                const qint64 n = std::min(Piece * 16, total - done);
                crc = crcOf(crc, block.constData() + done, n);
                put(block.constData() + done, n);
                done += n;
                progress(extracting, done, total);
            }
        } else {
            z_stream zs{};
            if (inflateInit(&zs) != Z_OK)
                throw ZlbError(FileCorrupt.arg(i));
            struct InflateEnd {
                z_stream *zs;
                ~InflateEnd() { inflateEnd(zs); }
            } inflateEndGuard{&zs};
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
            zs.avail_in = uInt(block.size());
            QByteArray piece(qsizetype(Piece * 16), Qt::Uninitialized);
            while (done < total) {
                zs.next_out = reinterpret_cast<Bytef *>(piece.data());
                zs.avail_out = uInt(std::min<qint64>(piece.size(), total - done));
                const int rc = inflate(&zs, Z_NO_FLUSH);
                const qint64 n = qint64(reinterpret_cast<char *>(zs.next_out) - piece.data());
                crc = crcOf(crc, piece.constData(), n);
                put(piece.constData(), n);
                done += n;
                progress(extracting, done, total);
                if (done < total &&
                    (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR) || n == 0))
                    throw ZlbError(FileCorrupt.arg(i));
            }
        }
        if (m_checkCRC && crc != e.CRC)
            throw ZlbError(FileCorrupt.arg(i));
        if (!out.flush())
            throw ZlbError(UnableToOpen.arg(dest));
        out.close();
        if (out.error() != QFileDevice::NoError)
            throw ZlbError(UnableToOpen.arg(dest));
        written << dest;
    }
    if (!staging.commit())
        throw ZlbError(UnableToCreatePath);
    if (onFileExtracted)
        for (const QString &file : written)
            onFileExtracted(file);
    idle();
}

} // namespace qov
