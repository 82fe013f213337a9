#include "test_support.h"

#include "backup/zlb_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zlib.h>

#include <functional>

using namespace qov;
using namespace qov::test;

namespace
{

QByteArray textData(int lines)
{
    QByteArray out;
    for (int i = 0; i < lines; ++i)
        out += "INSERT 12345678;" + QByteArray::number(i * 37 % 1000) + ";2024\r\n";
    return out;
}

QByteArray randomData(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each call, so a member's contents can be made again
    // for comparison and a failure repeats. Bytes this random do not shrink, which forces raw
    // storage.
    QRandomGenerator rng(11);
    for (int i = 0; i < size; ++i)
        out[i] = char(rng.bounded(256));
    return out;
}

quint32 crcOf(const QByteArray &b)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size())));
}

quint32 u32(const QByteArray &b, int at)
{
    // Reads four bytes, lowest first: 14 02 00 00 in hex gives 0x214, or 532. The step through
    // quint8 stops a byte above 0x7F from being sign-extended over the higher bits.
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(b[at + i])) << (8 * i);
    return v;
}

void putU32(QByteArray &b, int at, quint32 v)
{
    // Writes in place and in the same byte order as u32, so the array must already reach at + 4
    // bytes.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray inflateZlib(const QByteArray &stream, int expected)
{
    // The expected size is the room given to zlib. Longer contents make uncompress fail, and the
    // text returned then cannot match real data; shorter contents are cut to their true length.
    QByteArray out(expected, '\0');
    uLongf size = uLongf(expected);
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                   reinterpret_cast<const Bytef *>(stream.constData()),
                   uLong(stream.size())) != Z_OK)
        return QByteArray("inflate failed");
    out.truncate(int(size));
    return out;
}

QByteArray deflateZlib(const QByteArray &data)
{
    // compressBound gives the worst-case size, so compress2 has room even when the data grows; the
    // tail it did not use is cut off afterwards.
    QByteArray out(int(compressBound(uLong(data.size()))), '\0');
    uLongf size = uLongf(out.size());
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 6);
    out.truncate(int(size));
    return out;
}

// An archive written byte by byte here (raw blocks, raw directory), for
// entries no sound program would write.
QByteArray handmadeArchive(const QVector<QPair<QByteArray, QByteArray>> &members,
                           bool compressDirectory,
                           const std::function<void(int index, QByteArray &entry)> &edit = {})
{
    QByteArray file;
    QByteArray dir;
    for (const auto &m : members) {
        // An entry holds the name length in byte 0 and the name from byte 1, then at 512 the size,
        // at 516 the stored size, at 520 the offset, at 524 the CRC and at 528 the flag for raw
        // storage. Both sizes are equal because blocks are not compressed here.
        QByteArray entry(532, '\0');
        entry[0] = char(m.first.size());
        entry.replace(1, m.first.size(), m.first);
        putU32(entry, 512, quint32(m.second.size()));
        putU32(entry, 516, quint32(m.second.size()));
        // The length of the file so far is where this block will start, so the block may be
        // appended only after the entry is filled. Members of 4 and 4 bytes get offsets 0 and 4,
        // and the directory starts at 8.
        putU32(entry, 520, quint32(file.size()));
        putU32(entry, 524, crcOf(m.second));
        entry[528] = 1;
        // The edit comes last so that it can override each field set above. The index is counted
        // from the entries already appended: 1064 / 532 = 2 for the third member.
        if (edit)
            edit(int(dir.size() / 532), entry);
        dir += entry;
        file += m.second;
    }
    QByteArray trailer(36, '\0');
    const QByteArray dirBytes = compressDirectory ? deflateZlib(dir) : dir;
    putU32(trailer, 4, quint32(members.size()));
    putU32(trailer, 8, 1);
    putU32(trailer, 12, quint32(dirBytes.size()));
    // The directory offset has to be taken before the directory is appended in the lines below.
    putU32(trailer, 16, quint32(file.size()));
    trailer[20] = compressDirectory ? 1 : 0;
    file += dirBytes;
    // The CRC covers blocks and directory but not the trailer, so a trailer field can be changed
    // later without making this value wrong.
    putU32(trailer, 0, crcOf(file));
    return file + trailer;
}

class ZlbArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("src");
        QDir(dir.path()).mkpath("out");
        src = dir.filePath("src");
        out = dir.filePath("out");
        archivePath = dir.filePath("BkpQov24_12345678.dat");
        // One member that shrinks, one that does not and one that is empty. The tests address them
        // by position, so their order matters.
        members = {{"BkpRstInfCad.json", textData(2000)},
                   {"BkpRstInfCad.dat", randomData(5000)},
                   {"BkpRstInfCad.idx", QByteArray()}};
        for (const auto &m : members)
            writeFile(src + '/' + m.first, m.second);
    }

    void buildArchive(TFileCompressionLevel level = fcDefault)
    {
        // createArchive refuses a path that exists, so a test that builds twice must remove the
        // first archive before calling this again.
        TZLBArchive a;
        a.setCompressionLevel(level);
        a.createArchive(archivePath);
        for (const auto &m : members)
            a.addFile(src + '/' + m.first);
        a.closeArchive();
    }

    QTemporaryDir dir;
    QString src, out, archivePath;
    QVector<QPair<QString, QByteArray>> members;
};

TEST_F(ZlbArchiveTest, LayoutOfBlocksDirectoryAndTrailer)
{
    buildArchive();
    const QByteArray file = readAll(archivePath);
    ASSERT_GT(file.size(), 36);
    const QByteArray trailer = file.right(36);
    EXPECT_EQ(u32(trailer, 0), crcOf(file.left(file.size() - 36)));
    EXPECT_EQ(u32(trailer, 4), 3u);
    EXPECT_EQ(u32(trailer, 8), 1u);
    const quint32 dirSize = u32(trailer, 12);
    const quint32 dirOffset = u32(trailer, 16);
    EXPECT_EQ(quint8(trailer[20]), 1);
    EXPECT_EQ(trailer.mid(21), QByteArray(15, '\0'));
    // The directory must end exactly where the trailer begins, with no gap and no overlap.
    EXPECT_EQ(qint64(dirOffset) + dirSize + 36, file.size());

    const QByteArray directory = inflateZlib(file.mid(int(dirOffset), int(dirSize)), 3 * 532);
    ASSERT_EQ(directory.size(), 3 * 532);
    quint32 expectedOffset = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(members[i].first.toStdString());
        const QByteArray e = directory.mid(i * 532, 532);
        const QByteArray name = members[i].first.toLatin1();
        const QByteArray &data = members[i].second;
        EXPECT_EQ(quint8(e[0]), name.size());
        EXPECT_EQ(e.mid(1, name.size()), name);
        // The name field is 255 bytes long and padded with zeros: the 17 letters of
        // BkpRstInfCad.json leave 238 of them.
        EXPECT_EQ(e.mid(1 + name.size(), 255 - name.size()), QByteArray(255 - name.size(), '\0'));
        EXPECT_EQ(e.mid(256, 256), QByteArray(256, '\0')); // no paths saved
        EXPECT_EQ(u32(e, 512), quint32(data.size()));
        const quint32 stored = u32(e, 516);
        EXPECT_EQ(u32(e, 520), expectedOffset);
        EXPECT_EQ(u32(e, 524), crcOf(data));
        EXPECT_EQ(e.mid(530, 2), QByteArray(2, '\0'));
        const QByteArray block = file.mid(int(expectedOffset), int(stored));
        if (i == 0) { // text shrinks: a zlib stream, level ordinal of fcDefault
            EXPECT_EQ(quint8(e[528]), 0);
            EXPECT_EQ(quint8(e[529]), 2);
            // 0x78 is the usual first byte of a zlib stream: the deflate method with a 32 KB
            // window.
            EXPECT_EQ(quint8(block[0]), 0x78);
            EXPECT_LT(stored, quint32(data.size()));
            EXPECT_EQ(inflateZlib(block, data.size()), data);
        } else { // random bytes and an empty file do not: stored raw
            EXPECT_EQ(quint8(e[528]), 1);
            EXPECT_EQ(quint8(e[529]), 0);
            EXPECT_EQ(block, data);
        }
        expectedOffset += stored;
    }
    EXPECT_EQ(expectedOffset, dirOffset); // blocks follow each other from offset 0

    TZLBArchive a;
    ASSERT_TRUE(a.openArchive(archivePath));
    ASSERT_EQ(a.entryCount(), 3);
    TZLBEntry e;
    a.getEntry(2, e);
    EXPECT_EQ(e.FileName, "BkpRstInfCad.idx");
    // The last member is empty, so its offset plus its stored size of 0 is already the start of
    // the directory.
    EXPECT_EQ(e.DataOffset + e.StoredSize, dirOffset);
    EXPECT_EQ(errorOf<ZlbError>([&] { a.getEntry(3, e); }), "Index out of bounds");
    EXPECT_EQ(errorOf<ZlbError>([&] { a.getEntry(-1, e); }), "Index out of bounds");
}

TEST_F(ZlbArchiveTest, CompressionLevelsRoundTrip)
{
    // The two numbers are what the directory must say of the text member: whether it is stored
    // raw, and the level ordinal. Only fcNone keeps text raw.
    struct Case {
        TFileCompressionLevel level;
        int textStored;
        int textLevel;
    } cases[] = {{fcNone, 1, 0}, {fcFastest, 0, 1}, {fcDefault, 0, 2}, {fcMaximum, 0, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.level));
        QFile::remove(archivePath);
        // The target folder is removed as well, so each level has to create it again and cannot
        // pass on files extracted by the one before.
        QDir(out).removeRecursively();
        buildArchive(c.level);
        TZLBArchive a;
        a.setCheckCRC(true);
        a.openArchive(archivePath);
        TZLBEntry e;
        a.getEntry(0, e);
        EXPECT_EQ(e.Stored, c.textStored);
        EXPECT_EQ(e.Level, c.textLevel);
        QStringList extracted;
        a.onFileExtracted = [&](const QString &name) { extracted << name; };
        a.extractAll(out);
        ASSERT_EQ(extracted.size(), 3);
        for (const auto &m : members)
            EXPECT_EQ(readAll(out + '/' + m.first), m.second) << m.first.toStdString();
    }
}

TEST_F(ZlbArchiveTest, DamagedArchivesAreRefusedOnOpen)
{
    buildArchive();
    const QByteArray good = readAll(archivePath);
    // The first byte of the first block, a byte in the middle, and the last byte of the directory,
    // which sits just ahead of the 36 bytes of trailer.
    const qsizetype positions[] = {0, good.size() / 2, good.size() - 37};
    for (qsizetype at : positions) {
        SCOPED_TRACE(at);
        QByteArray bad = good;
        // One flipped bit is enough, since a CRC-32 detects each single-bit change.
        bad[at] = char(bad[at] ^ 0x10);
        writeFile(archivePath, bad);
        TZLBArchive a;
        EXPECT_EQ(errorOf<ZlbError>([&] { a.openArchive(archivePath); }),
                  "The archive file appears to be corrupted");
        // A refused open must leave the object with no archive, not with one half read.
        EXPECT_EQ(errorOf<ZlbError>([&] { a.entryCount(); }), "No archive is currently open");
    }
    // Twenty bytes cannot even hold the trailer, so there is no CRC to compare, yet the message is
    // the same.
    writeFile(archivePath, good.left(20));
    TZLBArchive a;
    EXPECT_EQ(errorOf<ZlbError>([&] { a.openArchive(archivePath); }),
              "The archive file appears to be corrupted");
    EXPECT_EQ(errorOf<ZlbError>([&] { a.openArchive(dir.filePath("none.dat")); }),
              "Archive file not found");
    // An empty path is answered with false, whereas a missing file raises an error.
    EXPECT_FALSE(a.openArchive(QString()));

    // A right CRC over a directory that claims more entries than it holds.
    QByteArray lying = handmadeArchive({{"a.txt", "abc"}}, true);
    // Size - 32 is byte 4 of the trailer, the entry count. Five entries need 2660 bytes, but the
    // directory inflates to 532.
    putU32(lying, lying.size() - 32, 5);
    putU32(lying, lying.size() - 36, crcOf(lying.left(lying.size() - 36)));
    writeFile(archivePath, lying);
    EXPECT_EQ(errorOf<ZlbError>([&] { a.openArchive(archivePath); }),
              "Unable to read archive file list");
}

TEST_F(ZlbArchiveTest, AdditionsRefusedLeaveTheArchiveUntouched)
{
    buildArchive();
    const QByteArray before = readAll(archivePath);
    const QStringList filesBefore = folderEntries(dir.path());
    TZLBArchive a;
    a.openArchive(archivePath);
    writeFile(dir.filePath("BKPRSTINFCAD.JSON"), "other");
    EXPECT_EQ(errorOf<ZlbError>([&] { a.addFile(dir.filePath("BKPRSTINFCAD.JSON")); }),
              "File already exists");
    // Without saved paths the folder is ignored and so is the case of the name, which is why the
    // upper-case file above counts as a duplicate.
    EXPECT_EQ(a.indexOfFile("/elsewhere/bkprstinfcad.dat"), 1);
    const QString missing = dir.filePath("Missing.dat");
    EXPECT_EQ(errorOf<ZlbError>([&] { a.addFile(missing); }),
              "Unable to open file (" + missing + ")");
    EXPECT_EQ(readAll(archivePath), before);
    EXPECT_EQ(a.entryCount(), 3);
    // The test's own input file has to go before the listing is compared, or it would look like
    // something left by the archive.
    QFile::remove(dir.filePath("BKPRSTINFCAD.JSON"));
    EXPECT_EQ(folderEntries(dir.path()), filesBefore); // no temporary file left

    // The failed createArchive also closes the archive that was open, as the refusal of the next
    // addFile shows.
    EXPECT_EQ(errorOf<ZlbError>([&] { a.createArchive(archivePath); }), "File already exists");
    EXPECT_EQ(errorOf<ZlbError>([&] { a.addFile(src + "/BkpRstInfCad.dat"); }),
              "No archive is currently open");

    // A further member goes after the existing blocks.
    writeFile(src + "/BkpRstInfEmp.json", textData(500));
    a.openArchive(archivePath);
    const quint32 oldDirOffset = a.trailer().DirOffset;
    a.addFile(src + "/BkpRstInfEmp.json");
    ASSERT_EQ(a.entryCount(), 4);
    TZLBEntry e;
    a.getEntry(3, e);
    // The new block starts where the old directory stood, and the directory is written again after
    // it. All bytes before that point stay as they were.
    EXPECT_EQ(e.DataOffset, oldDirOffset);
    EXPECT_EQ(readAll(archivePath).left(int(oldDirOffset)), before.left(int(oldDirOffset)));
}

TEST_F(ZlbArchiveTest, ExtractOverwritesAndChecksCrcOnlyWhenAsked)
{
    buildArchive();
    writeFile(out + "/BkpRstInfCad.json", "old contents");
    {
        TZLBArchive a;
        a.openArchive(archivePath);
        a.extractAll(out);
    }
    EXPECT_EQ(readAll(out + "/BkpRstInfCad.json"), members[0].second);

    // The same archive with a wrong CRC field for the second member.
    QByteArray file = readAll(archivePath);
    // Counted from the end, size - 24 is byte 12 of the trailer, the directory size, and size - 20
    // is byte 16, the directory offset.
    const quint32 dirSize = u32(file, file.size() - 24);
    const quint32 dirOffset = u32(file, file.size() - 20);
    QByteArray directory = inflateZlib(file.mid(int(dirOffset), int(dirSize)), 3 * 532);
    // The second entry starts at 532, so its CRC field is at 1056. Flipping the lowest bit
    // guarantees a value that differs from the right one.
    putU32(directory, 532 + 524, crcOf(members[1].second) ^ 1);
    const QByteArray newDir = deflateZlib(directory);
    file = file.left(int(dirOffset)) + newDir + file.right(36);
    // The directory may compress to another length after the change, so its size is written anew;
    // its offset still holds because the blocks did not move. The CRC of the whole file follows,
    // or the open itself would be refused.
    putU32(file, file.size() - 24, quint32(newDir.size()));
    putU32(file, file.size() - 36, crcOf(file.left(file.size() - 36)));
    writeFile(archivePath, file);

    writeFile(out + "/BkpRstInfCad.dat", "keep me");
    TZLBArchive a;
    a.setCheckCRC(true);
    a.openArchive(archivePath);
    // Members are numbered from 0 in this message, so File (1) is the second one.
    EXPECT_EQ(errorOf<ZlbError>([&] { a.extractAll(out); }), "File (1) is corrupt");
    EXPECT_EQ(readAll(out + "/BkpRstInfCad.dat"), "keep me"); // a bad member replaces nothing
    EXPECT_EQ(folderEntries(out),
              (QStringList{"BkpRstInfCad.dat", "BkpRstInfCad.idx", "BkpRstInfCad.json"}));
    // The member's bytes are whole and only its CRC field is wrong, so with the check off it
    // extracts with the right contents.
    a.setCheckCRC(false);
    a.extractAll(out);
    EXPECT_EQ(readAll(out + "/BkpRstInfCad.dat"), members[1].second);

    // The handler may keep an existing file.
    writeFile(out + "/BkpRstInfCad.idx", "mine");
    // Setting replace to false keeps the existing file and lets the extraction go on without an
    // error.
    a.onReplaceFile = [](const QString &name, bool &replace) { replace = !name.endsWith(".idx"); };
    a.extractAll(out);
    EXPECT_EQ(readAll(out + "/BkpRstInfCad.idx"), "mine");
}

TEST_F(ZlbArchiveTest, HostileEntryNamesAreRefused)
{
    // Parent folders, subfolders with either slash, a drive prefix, an absolute path and the two
    // dot names: each must be refused as a file name, even with extraction by path switched on.
    const QByteArray names[] = {
        "../evil.txt", "sub/evil.txt", "sub\\evil.txt", "C:evil.txt", "/tmp/evil.txt", "..", "."};
    for (const QByteArray &hostile : names) {
        SCOPED_TRACE(hostile.constData());
        writeFile(archivePath, handmadeArchive({{"good.txt", "fine"}, {hostile, "evil"}}, false));
        // The target lies one level down so that "../evil.txt" would land in deep, where the test
        // can look for it.
        const QString target = dir.filePath("deep/target");
        TZLBArchive a;
        a.setExtractWithPath(true);
        ASSERT_TRUE(a.openArchive(archivePath));
        EXPECT_EQ(errorOf<ZlbError>([&] { a.extractAll(target); }), "File (1) is corrupt");
        EXPECT_FALSE(QFile::exists(dir.filePath("deep/evil.txt")));
        EXPECT_FALSE(QFile::exists(target + "/sub/evil.txt"));
        QDir(dir.filePath("deep")).removeRecursively();
    }
    // An empty name, and a folder part with "..".
    QByteArray withPath = handmadeArchive({{"", "x"}}, true);
    writeFile(archivePath, withPath);
    TZLBArchive a;
    a.openArchive(archivePath);
    EXPECT_EQ(errorOf<ZlbError>([&] { a.extractAll(out); }), "File (0) is corrupt");

    // Raw directories are read too; a sound one extracts.
    writeFile(archivePath, handmadeArchive({{"a.txt", "abc"}, {"b.txt", ""}}, false));
    a.setCheckCRC(true);
    a.openArchive(archivePath);
    a.extractAll(out);
    EXPECT_EQ(readAll(out + "/a.txt"), "abc");
    EXPECT_TRUE(QFile::exists(out + "/b.txt"));
}

TEST_F(ZlbArchiveTest, SavedPathsAreKeptUnderTheTargetFolder)
{
    QDir(src).mkpath("nested");
    writeFile(src + "/nested/x.txt", "nested");
    TZLBArchive a;
    a.setSavePaths(true);
    a.createArchive(archivePath);
    a.addFile(src + "/nested/x.txt");
    a.addFile(src + "/BkpRstInfCad.json");
    TZLBEntry e;
    a.getEntry(0, e);
    EXPECT_EQ(e.Path, QDir(src).absolutePath() + "/nested/");
    // Same name, other folder: a different entry when paths are saved.
    EXPECT_EQ(a.indexOfFile(src + "/x.txt"), -1);
    // The folder part takes part in the comparison but its case does not, so this finds the nested
    // entry while the same name directly in src does not match.
    EXPECT_EQ(a.indexOfFile(src + "/NESTED/X.TXT"), 0);
    a.setExtractWithPath(true);
    a.extractAll(out);
    // The saved path is absolute and is hung below the target folder, so the file lands under out
    // and not back at its source.
    EXPECT_EQ(readAll(out + QDir(src).absolutePath() + "/nested/x.txt"), "nested");
}

TEST_F(ZlbArchiveTest, CommandLineAddListExtract)
{
    auto run = [&](const QStringList &args, QString *stdOut = nullptr, QString *stdErr = nullptr) {
        return runQov(dir.filePath("home"), args, stdOut, stdErr);
    };
    QString o, e;
    EXPECT_EQ(
        run({"archive", "add", archivePath, src + "/BkpRstInfCad.json", src + "/BkpRstInfCad.dat"}),
        0);
    // The first add had to create the archive; this one finds it there and appends, so the same
    // command serves both.
    EXPECT_EQ(run({"archive", "add", archivePath, src + "/BkpRstInfCad.idx"}), 0);
    EXPECT_EQ(run({"archive", "list", archivePath}, &o), 0);
    const QStringList lines = o.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // The tab-separated fields are name, size, stored size, offset, CRC as eight hex digits, raw
    // flag and level. The second line's offset is checked below against the first line's stored
    // size, since blocks follow one another.
    const QStringList first = lines[0].split('\t');
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first[0], "BkpRstInfCad.json");
    EXPECT_EQ(first[1], QString::number(members[0].second.size()));
    EXPECT_EQ(first[3], "0");
    EXPECT_EQ(first[4], QString("%1").arg(crcOf(members[0].second), 8, 16, QChar('0')));
    EXPECT_EQ(first.mid(5), (QStringList{"0", "2"}));
    EXPECT_EQ(lines[1], QString("BkpRstInfCad.dat\t5000\t5000\t%1\t%2\t1\t0")
                            .arg(first[2])
                            .arg(crcOf(members[1].second), 8, 16, QChar('0')));
    EXPECT_EQ(lines[2].split('\t').mid(1, 2), (QStringList{"0", "0"}));

    // No file was written in src under this upper-case name, so the message shows that the
    // duplicate check comes before an attempt to open the file.
    EXPECT_EQ(run({"archive", "add", archivePath, src + "/BKPRSTINFCAD.IDX"}, &o, &e), 1);
    EXPECT_EQ(e.trimmed(), "File already exists");
    EXPECT_EQ(run({"archive", "extract", archivePath, out}), 0);
    for (const auto &m : members)
        EXPECT_EQ(readAll(out + '/' + m.first), m.second);

    QByteArray bytes = readAll(archivePath);
    bytes[3] = char(bytes[3] ^ 1);
    writeFile(archivePath, bytes);
    EXPECT_EQ(run({"archive", "list", archivePath}, &o, &e), 1);
    EXPECT_EQ(e.trimmed(), "The archive file appears to be corrupted");
    // Leaving out the target folder is a usage error with exit code 2, distinct from the 1 of a
    // failed operation.
    EXPECT_EQ(run({"archive", "extract", archivePath}), 2);
}

TEST_F(ZlbArchiveTest, ManyMembersAddedAtOnceKeepTheirOrderAndAFailureWritesNothing)
{
    // Members of very different sizes are packed side by side and finish out
    // of order; the archive must still hold them in the order given.
    QStringList files;
    QVector<QByteArray> contents;
    for (int i = 0; i < 24; ++i) {
        // The sizes run in threes: at least 200000 random bytes, then a text of 41 to 881 lines,
        // then nothing.
        const QByteArray data = i % 3 == 0   ? randomData(200000 + i * 1000)
                                : i % 3 == 1 ? textData(1 + i * 40)
                                             : QByteArray();
        const QString file = src + QString("/M%1.bin").arg(i, 2, 10, QChar('0'));
        writeFile(file, data);
        files << file;
        contents << data;
    }
    const QStringList entriesBefore = folderEntries(dir.path());
    const QString unreadable = src + "/Missing.bin";
    QStringList withMissing = files;
    // The missing file sits in the middle of the list, so there are readable members on both sides
    // of it when the addition fails.
    withMissing.insert(13, unreadable);
    {
        TZLBArchive a;
        a.createArchive(archivePath);
        EXPECT_EQ(errorOf<ZlbError>([&] { a.addFiles(withMissing); }),
                  "Unable to open file (" + unreadable + ")");
    }
    // Neither createArchive nor the failed addition may leave a file at the archive path.
    EXPECT_FALSE(QFile::exists(archivePath));
    EXPECT_EQ(folderEntries(dir.path()), entriesBefore); // no temporary file left

    TZLBArchive a;
    a.createArchive(archivePath);
    a.addFiles(files);
    ASSERT_EQ(a.entryCount(), files.size());
    quint32 offset = 0;
    for (int i = 0; i < files.size(); ++i) {
        TZLBEntry e;
        a.getEntry(i, e);
        EXPECT_EQ(e.FileName, QFileInfo(files[i]).fileName());
        // Each offset must equal the sum of the stored sizes before it, which proves both the
        // order of the blocks and that there are no gaps.
        EXPECT_EQ(e.DataOffset, offset);
        EXPECT_EQ(e.CRC, crcOf(contents[i]));
        EXPECT_EQ(int(e.Stored), i % 3 == 1 ? 0 : 1) << i;
        offset += e.StoredSize;
    }
    a.setCheckCRC(true);
    a.extractAll(out);
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(readAll(out + '/' + QFileInfo(files[i]).fileName()), contents[i]) << i;
}

TEST_F(ZlbArchiveTest, MembersFromMemoryAreWrittenAsTheSameFilesAndOnlyChosenOnesAreExtracted)
{
    const QVector<QByteArray> contents = {randomData(70000), textData(300), QByteArray()};
    QStringList files;
    QVector<TZLBMember> fromMemory, mixed;
    for (int i = 0; i < contents.size(); ++i) {
        const QString name = QString("M%1.bin").arg(i);
        files << src + '/' + name;
        writeFile(files.last(), contents[i]);
        fromMemory << TZLBMember::memory(name, contents[i]);
        mixed << (i == 1 ? fromMemory.last() : TZLBMember::file(files.last()));
    }
    TZLBArchive a;
    a.createArchive(archivePath);
    a.addFiles(files);
    const QByteArray written = readAll(archivePath);
    a.closeArchive();

    const QStringList entriesBefore = folderEntries(dir.path());
    EXPECT_EQ(TZLBArchive().newArchiveBytes(fromMemory), written);
    EXPECT_EQ(folderEntries(dir.path()), entriesBefore); // built in memory only
    const QString other = dir.path() + "/mixed.dat";
    TZLBArchive b;
    b.createArchive(other);
    b.addMembers(mixed);
    EXPECT_EQ(readAll(other), written);
    EXPECT_EQ(errorOf<ZlbError>([&] {
                  TZLBArchive().newArchiveBytes({fromMemory[0], TZLBMember::memory("m0.BIN", "x")});
              }),
              "File already exists");

    b.setExtractOnly({"m1.BIN"});
    b.extractAll(out);
    EXPECT_EQ(folderEntries(out), QStringList{"M1.bin"});
    EXPECT_EQ(readAll(out + "/M1.bin"), contents[1]);
}

TEST_F(ZlbArchiveTest, ExtractWithABadThirdMemberLeavesTheTargetAsItWas)
{
    const QVector<QPair<QByteArray, QByteArray>> four = {
        {"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}, {"d.txt", "new d"}};
    // Each damage is applied to the third entry only, so two good members come before the bad one
    // and could have been written already if extraction replaced files as it went.
    const struct {
        const char *what;
        std::function<void(QByteArray &entry)> damage;
        // True runs the case through the program. No option asks for the CRC check there, so the
        // command must switch it on by itself.
        bool commandLine;
    } cases[] = {
        {"wrong CRC", [](QByteArray &e) { putU32(e, 524, u32(e, 524) ^ 1); }, false},
        {"block past the members", [](QByteArray &e) { putU32(e, 520, 17); }, false},
        {"longer than its block", [](QByteArray &e) { putU32(e, 512, 4096); }, false},
        {"name reaching out", [](QByteArray &e) { e.replace(0, 6, QByteArray("\x05../cx")); },
         false},
        {"qov archive extract, wrong CRC", [](QByteArray &e) { putU32(e, 524, u32(e, 524) ^ 1); },
         true},
    };
    const QString parent = dir.filePath("deep");
    const QString target = parent + "/target";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The four blocks take 5 bytes each, 20 in all. An offset of 17 makes the third end at 22,
        // inside the directory, and a claimed size of 4096 cannot come from 5 raw bytes.
        writeFile(archivePath, handmadeArchive(four, true, [&](int index, QByteArray &entry) {
                      if (index == 2)
                          c.damage(entry);
                  }));
        // Both states matter: an existing target must keep its older a.txt and keep.txt, and a
        // missing one must not be created by a failed extraction.
        for (bool targetExists : {true, false}) {
            SCOPED_TRACE(targetExists);
            QDir(parent).removeRecursively();
            QDir().mkpath(targetExists ? target : parent);
            if (targetExists) {
                writeFile(target + "/a.txt", "older a");
                writeFile(target + "/keep.txt", "kept");
            }
            const auto before = snapshot(target);
            const QStringList parentBefore = folderEntries(parent);
            if (c.commandLine) {
                QString o, e;
                EXPECT_EQ(runQov(dir.filePath("home"), {"archive", "extract", archivePath, target},
                                 &o, &e),
                          1);
                EXPECT_EQ(e.trimmed(), "File (2) is corrupt");
            } else {
                TZLBArchive a;
                a.setCheckCRC(true);
                ASSERT_TRUE(a.openArchive(archivePath));
                EXPECT_EQ(errorOf<ZlbError>([&] { a.extractAll(target); }), "File (2) is corrupt");
            }
            EXPECT_EQ(snapshot(target), before);
            EXPECT_EQ(QFileInfo::exists(target), targetExists);
            EXPECT_EQ(folderEntries(parent), parentBefore); // no work folder left beside it
        }
    }
    // The same four sound, into the folder that the last case left missing.
    writeFile(archivePath, handmadeArchive(four, true));
    TZLBArchive a;
    a.setCheckCRC(true);
    QStringList extracted;
    a.onFileExtracted = [&](const QString &file) { extracted << file; };
    a.openArchive(archivePath);
    a.extractAll(target);
    EXPECT_EQ(folderEntries(target), (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(folderEntries(parent), QStringList{"target"});
    EXPECT_EQ(readAll(target + "/a.txt"), "new a");
    // The handler gets the full path in the target folder, not the bare member name, and is called
    // in archive order.
    EXPECT_EQ(extracted, (QStringList{target + "/a.txt", target + "/b.txt", target + "/c.txt",
                                      target + "/d.txt"}));
}

// A zlib stream of `size` zero bytes, made piece by piece.
QByteArray deflatedZeros(qint64 size)
{
    z_stream zs{};
    deflateInit(&zs, 9);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray piece(1 << 16, Qt::Uninitialized);
    qint64 left = size;
    int rc = Z_OK;
    do {
        const qint64 n = std::min<qint64>(left, zeros.size());
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        zs.avail_in = uInt(n);
        // The rest is reduced before deflate is called, so the last piece is the one that sees 0
        // and is passed with Z_FINISH, which closes the stream.
        left -= n;
        // A full output piece means that zlib may hold more, so the same input step repeats until
        // some room is left over.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(piece.data());
            zs.avail_out = uInt(piece.size());
            rc = deflate(&zs, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(piece.constData(), piece.size() - int(zs.avail_out));
        } while (zs.avail_out == 0);
    } while (left > 0);
    deflateEnd(&zs);
    // A stream that did not reach its end comes back as an empty array, which the caller tests
    // for.
    return rc == Z_STREAM_END ? out : QByteArray();
}

TEST_F(ZlbArchiveTest, EntryCountIsCheckedAgainstTheFileBeforeAllocating)
{
    // A directory that inflates to 64 MB of empty entries from some 60 KB, a
    // count far beyond what a small file can hold, a raw directory too short
    // for its count: refused before anything is read into memory for them.
    const int inflating = 120000;
    // 120000 entries of 532 bytes make 63840000 bytes of directory, packed into less than one byte
    // an entry as the check below demands.
    const QByteArray zeros = deflatedZeros(qint64(inflating) * 532);
    ASSERT_FALSE(zeros.isEmpty());
    ASSERT_LT(zeros.size(), inflating);
    // One byte stands in for the blocks, so the directory starts at offset 1. The CRC is right,
    // which leaves the entry count as the reason for the refusal.
    const auto withDirectory = [](const QByteArray &directory, quint32 count, bool compressed) {
        QByteArray file = "x" + directory;
        QByteArray trailer(36, '\0');
        putU32(trailer, 4, count);
        putU32(trailer, 8, 1);
        putU32(trailer, 12, quint32(directory.size()));
        putU32(trailer, 16, 1);
        trailer[20] = compressed ? 1 : 0;
        putU32(trailer, 0, crcOf(file));
        return file + trailer;
    };
    const struct {
        const char *what;
        QByteArray bytes;
    } hostile[] = {
        {"64 MB of entries from a small stream", withDirectory(zeros, inflating, true)},
        {"2^20 entries in a small file", withDirectory(zeros, (1u << 20) - 1, true)},
        {"raw directory shorter than its count",
         withDirectory(QByteArray(532 * 3, '\0'), 4, false)},
    };
    for (const auto &c : hostile) {
        SCOPED_TRACE(c.what);
        writeFile(archivePath, c.bytes);
        TZLBArchive a;
        EXPECT_EQ(errorOf<ZlbError>([&] { a.openArchive(archivePath); }),
                  "Unable to read archive file list");
        QString o, e;
        EXPECT_EQ(runQov(dir.filePath("home"), {"archive", "list", archivePath}, &o, &e), 1);
        EXPECT_EQ(e.trimmed(), "Unable to read archive file list");
        EXPECT_TRUE(o.isEmpty());
    }

    // Thousands of empty members with names that differ in a digit or two make
    // the densest directory a sound archive has: it still opens whole.
    QVector<QPair<QByteArray, QByteArray>> many;
    for (int i = 0; i < 3000; ++i)
        many.append({QByteArray::number(i), QByteArray()});
    writeFile(archivePath, handmadeArchive(many, true));
    TZLBArchive a;
    ASSERT_TRUE(a.openArchive(archivePath));
    EXPECT_EQ(a.entryCount(), 3000);
    a.extractAll(out);
    EXPECT_EQ(folderEntries(out).size(), 3000);
}

TEST_F(ZlbArchiveTest, MemberNamesUpToTheLongestTheFormatTakesRoundTrip)
{
    // The name length is stored in one byte, so 255 is the most an entry can express.
    for (int length : {245, 246, 250, 255}) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 4, 'n') + ".txt";
        writeFile(src + '/' + name, textData(40));
        QFile::remove(archivePath);
        QDir(out).removeRecursively();
        TZLBArchive a;
        a.setCheckCRC(true);
        a.createArchive(archivePath);
        a.addFile(src + '/' + name);
        // Extraction follows the addition on the same object, without closing and opening the
        // archive in between.
        a.extractAll(out);
        // A temporary name made by adding to a name of 255 bytes would exceed what common Linux
        // file systems take, so the longest case also tests how the files are written. The exact
        // listing shows that no other name stayed behind.
        EXPECT_EQ(folderEntries(out), QStringList{name});
        EXPECT_EQ(readAll(out + '/' + name), textData(40));
        QFile::remove(src + '/' + name);
    }
}

} // namespace
