#include "test_support.h"

#include "delivery/packer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <limits>

#include <zip.h>
#include <zlib.h>

using namespace qov;
using namespace qov::test;

namespace
{

// The fixed seed makes equal line counts give equal bytes, so a test can call this again for the
// expected content instead of keeping a copy. The repetitive records shrink well, which makes a
// member built from them a deflated one.
QByteArray textData(int lines)
{
    QByteArray out;
    QRandomGenerator rng(42);
    for (int i = 0; i < lines; ++i)
        out += "{\"EMPRESA\":\"" + QByteArray::number(10000000 + rng.bounded(500)) +
               "\",\"V0001\":\"" + QByteArray::number(rng.bounded(100000)) + "\"}, ";
    return out;
}

// Seeded random bytes do not shrink under deflate, so a member made from them is expected to be
// stored. The loop fills the whole buffer, which is why it can start uninitialized.
QByteArray randomData(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (int i = 0; i < size; ++i)
        out[i] = char(rng.bounded(256));
    return out;
}

// Negative window bits make zlib emit bare deflate data without its own header and checksum, the
// form a ZIP member holds. The result can therefore be compared byte for byte with a member's
// data.
QByteArray rawDeflate(const QByteArray &data, int level)
{
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case output size, so the single Z_FINISH call below has room to
    // complete. With a smaller buffer the stream would stop early.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(int(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// XOR with the mask is its own inverse, so the same function would also unmask. The digest must
// have at least 16 bytes, which an MD5 has.
QByteArray masked(const QByteArray &digest)
{
    QByteArray out = digest;
    for (int i = 0; i < 16; ++i)
        out[i] = char(out[i] ^ TCustomPacker::DigestMask[i]);
    return out;
}

QByteArray md5(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// The trailer this program writes after a ZIP archive and its header text.
QByteArray trailerFor(const QByteArray &zipBytes, const QByteArray &headerText)
{
    // 8 signature bytes and two digests of 16 bytes make 40, the length the tests cut from the end
    // of a file to get the archive alone.
    return QByteArray("ZUNK_2.0") + masked(md5(zipBytes)) + masked(md5(headerText));
}

// Little-endian read: bytes 50 4b give 0x4b50. The quint8 casts matter where char is signed, since
// a byte such as 0xFF would otherwise extend its sign over the high half. The caller must keep at
// + 1 inside the array.
quint16 u16(const QByteArray &b, int at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// The low half comes first: bytes 50 4b 03 04 give 0x4b50 and 0x0403, joined as 0x04034b50. The
// high half is widened before the shift so that it cannot run into the sign bit of an int.
quint32 u32(const QByteArray &b, int at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// One member as its local header describes it. data is still in its packed form, and uncompressed
// is the size the header claims, not one measured here. A version of 10 means 1.0 and 20 means
// 2.0.
struct LocalMember {
    QByteArray name;
    int version = 0;
    int method = 0;
    quint16 time = 0;
    quint16 date = 0;
    quint32 uncompressed = 0;
    QByteArray data;
};

// The local headers of a ZIP file, in file order.
QVector<LocalMember> localMembers(const QByteArray &zipBytes)
{
    QVector<LocalMember> out;
    int at = 0;
    // The walk ends at the first record with another signature, normally the central directory. 30
    // is the fixed part of a local header, so the size check keeps the field reads inside the
    // array. The sizes must stand in the local header itself, not in a descriptor after the data.
    while (at + 30 <= zipBytes.size() && u32(zipBytes, at) == 0x04034b50) {
        LocalMember m;
        m.version = u16(zipBytes, at + 4);
        m.method = u16(zipBytes, at + 8);
        m.time = u16(zipBytes, at + 10);
        m.date = u16(zipBytes, at + 12);
        const quint32 compressed = u32(zipBytes, at + 18);
        m.uncompressed = u32(zipBytes, at + 22);
        const int nameLen = u16(zipBytes, at + 26);
        const int extraLen = u16(zipBytes, at + 28);
        m.name = zipBytes.mid(at + 30, nameLen);
        m.data = zipBytes.mid(at + 30 + nameLen + extraLen, int(compressed));
        // Name and extra field vary in length, so both count towards the next header. An empty
        // member named GInfCad.idx without an extra field takes 30 + 11 = 41 bytes.
        at += 30 + nameLen + extraLen + int(compressed);
        out << m;
    }
    return out;
}

// A plain ZIP archive (no trailer) holding the given members, written by libzip.
void writePlainZip(const QString &path, const QVector<QPair<QByteArray, QByteArray>> &members)
{
    int error = 0;
    // ZIP_TRUNCATE drops what the path held before, so a loop can reuse one file name without
    // carrying members over.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto &m : members) {
        // libzip neither copies nor frees this buffer (last argument 0) and reads it only in
        // zip_close. The members must stay alive until then, which the caller's argument does.
        zip_source_t *src =
            zip_source_buffer(z, m.second.constData(), zip_uint64_t(m.second.size()), 0);
        ASSERT_GE(zip_file_add(z, m.first.constData(), src, ZIP_FL_ENC_CP437), 0)
            << m.first.constData();
    }
    // The archive reaches the disk here. ASSERT macros need a function returning void, and on
    // failure they leave only this helper, not the calling test.
    ASSERT_EQ(zip_close(z), 0);
}

// GoogleTest builds a new fixture object for each test, so changes to contents, headerLines or the
// folders do not reach the next test. The temporary folder is removed with the object.
class PackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("base");
        QDir(dir.path()).mkpath("out");
        QDir(dir.path()).mkpath("temp");
        base = dir.filePath("base");
        out = dir.filePath("out");
        temp = dir.filePath("temp");
        // The packed file lies beside base, not in it, so masks applied to base do not meet it.
        pck = dir.filePath("SPQOVXX2400-12345678000195.pck");
        // Each source stands for one packing case: random bytes that do not shrink, an empty file,
        // and text that does. Tests address them by index, and names() keeps this order, so
        // reordering them would break expectations.
        contents = {{"GInfCad.dat", randomData(20000)},
                    {"GInfCad.idx", QByteArray()},
                    {"GInfCad.json", textData(3000)}};
        for (const auto &c : contents)
            writeFile(base + '/' + c.first, c.second);
        // The ç is one byte in the stored header but two in UTF-8, so a wrong encoding would show
        // in the header digest.
        headerLines = QStringList{"PESQ=QOVXX", "CNPJ001=12345678000195",
                                  QStringLiteral("RAZAO001=Serviços Gerais Ltda")};
    }

    QStringList names() const
    {
        QStringList n;
        for (const auto &c : contents)
            n << c.first;
        return n;
    }

    // Only sets properties, so a test can still change one of them before it packs or compares.
    void configure(TPacker &p) const
    {
        p.setBaseDirectory(base);
        p.setTempDirectory(temp);
        p.setFileName(pck);
        p.setFiles(names());
        p.setHeader(headerLines);
    }

    // The packer is local and gone before the test reads the file. Each call packs with the
    // current headerLines, so a test can edit them and call again.
    void packDefault()
    {
        TPacker p;
        configure(p);
        p.pack();
    }

    QTemporaryDir dir;
    QString base, out, temp, pck;
    QVector<QPair<QString, QByteArray>> contents;
    QStringList headerLines;
};

TEST_F(PackerTest, WritesMembersInOrderWithHeaderLastAndTrailer)
{
    // ZIP times count in steps of two seconds, so an even second survives the round trip exactly.
    const QDateTime stamp(QDate(2024, 3, 15), QTime(10, 20, 30));
    for (const auto &c : contents) {
        QFile f(base + '/' + c.first);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    packDefault();

    const QByteArray file = readAll(pck);
    ASSERT_GT(file.size(), 40);
    const QByteArray zipPart = file.left(file.size() - 40);
    // Every header line ends with CR LF, the last one too, and the digest covers those bytes. The
    // hex escape stops before the o, which is not a hex digit.
    const QByteArray headerText = "PESQ=QOVXX\r\nCNPJ001=12345678000195\r\n"
                                  "RAZAO001=Servi\xe7os Gerais Ltda\r\n";
    EXPECT_EQ(file.right(40), trailerFor(zipPart, headerText));
    // The end-of-central-directory record ends right where the trailer begins.
    EXPECT_EQ(u32(zipPart, zipPart.size() - 22), 0x06054b50u);

    const QVector<LocalMember> members = localMembers(zipPart);
    ASSERT_EQ(members.size(), 4);
    // Hours, minutes and half seconds share 16 bits: 20480 + 640 + 15 = 21135 for 10:20:30.
    const quint16 dosTime = (10 << 11) | (20 << 5) | (30 / 2);
    // Years count from 1980 above four bits of month and five of day: 22528 + 96 + 15 = 22639.
    const quint16 dosDate = ((2024 - 1980) << 9) | (3 << 5) | 15;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(contents[i].first.toStdString());
        const LocalMember &m = members[i];
        EXPECT_EQ(m.name, contents[i].first.toLatin1());
        EXPECT_EQ(m.uncompressed, quint32(contents[i].second.size()));
        EXPECT_EQ(m.time, dosTime);
        EXPECT_EQ(m.date, dosDate);
    }
    // Random bytes and an empty file grow when deflated: stored, version 1.0.
    EXPECT_EQ(members[0].method, 0);
    EXPECT_EQ(members[0].version, 10);
    EXPECT_EQ(members[0].data, contents[0].second);
    EXPECT_EQ(members[1].method, 0);
    EXPECT_EQ(members[1].version, 10);
    // Text is deflated at level 6 (not the library's "default", which is 9).
    const QByteArray text = contents[2].second;
    // If both levels gave the same bytes, the comparison below could not tell which one the packer
    // used.
    ASSERT_NE(rawDeflate(text, 6), rawDeflate(text, 9));
    EXPECT_EQ(members[2].method, 8);
    EXPECT_EQ(members[2].version, 20);
    EXPECT_EQ(members[2].data, rawDeflate(text, 6));
    // The header member is last, its bytes the header text in the code page.
    EXPECT_EQ(members[3].name, QByteArray("_HDRFL__"));
    const QByteArray headerDeflated = rawDeflate(headerText, 6);
    // The short header may or may not shrink, so the smaller form is expected, with deflate
    // winning a tie.
    EXPECT_EQ(members[3].data,
              headerDeflated.size() <= headerText.size() ? headerDeflated : headerText);

    TPacker reader;
    reader.setFileName(pck);
    // The trailer check and the header both work before open() is called; itemCount and getItem
    // are used after it.
    EXPECT_EQ(reader.checkTrailer(), pcOk);
    EXPECT_EQ(reader.header(), headerLines);
    reader.open();
    ASSERT_EQ(reader.itemCount(), 4);
    TPackItem item;
    reader.getItem(2, item);
    EXPECT_EQ(item.FileName, "GInfCad.json");
    EXPECT_EQ(item.Path, "");
    EXPECT_EQ(item.Size, text.size());
    // Ratio is the percentage saved, with the packed share rounded down: 255 bytes packed from
    // 1000 give 100 - 25 = 75. A stored member gives 0.
    EXPECT_EQ(item.Ratio, 100 - members[2].data.size() * 100 / text.size());
    EXPECT_FALSE(item.IsHeader);
    reader.getItem(3, item);
    EXPECT_TRUE(item.IsHeader);
    reader.getItem(0, item);
    EXPECT_EQ(item.Ratio, 0);
    // An index outside 0 to 3 leaves the caller's item as it was and raises nothing, unlike
    // unpack, which raises an error.
    TPackItem untouched;
    untouched.FileName = "x";
    reader.getItem(4, untouched);
    reader.getItem(-1, untouched);
    EXPECT_EQ(untouched.FileName, "x");
}

TEST_F(PackerTest, TrailerCheckAndUnpackRefuseDamagedOrForeignFiles)
{
    packDefault();
    const QByteArray good = readAll(pck);
    const QByteArray zipPart = good.left(good.size() - 40);

    // The same packer with another header line of the same length, its
    // content digest right and its header digest from the original header.
    headerLines[0] = "PESQ=QOVXY";
    packDefault();
    QByteArray headerAltered = readAll(pck);
    // The last 16 bytes are the header digest. With the old one put back, only the header check
    // can fail, as the archive digest still fits.
    headerAltered.replace(headerAltered.size() - 16, 16, good.right(16));

    QByteArray memberByteChanged = good;
    // indexOf finds the name in the local header, since the central directory comes later in the
    // file. The name has 12 characters, so the offset lands 28 bytes past its end.
    const int inJson = good.indexOf("GInfCad.json") + 40; // inside the deflated data
    memberByteChanged[inJson] = char(memberByteChanged[inJson] ^ 0x01);
    QByteArray signatureChanged = good;
    signatureChanged[good.size() - 40] = 'X';

    const QString name = QDir::toNativeSeparators(pck);
    // A row holds the file to place, or none when exists is false, and the outcome expected from
    // both checkTrailer and unpackAll. An empty unpackError means that no error is raised. 39
    // bytes is one short of a trailer.
    struct Case {
        const char *what;
        QByteArray bytes;
        bool exists;
        TPackCheck check;
        QString unpackError;
    } cases[] = {
        {"intact", good, true, pcOk, QString()},
        {"39 bytes", good.left(39), true, pcInvalid, "[E001] Arquivo inválido: " + name},
        {"zip without trailer", zipPart, true, pcInvalid, "[E001] Arquivo inválido: " + name},
        {"signature changed", signatureChanged, true, pcInvalid,
         "[E001] Arquivo inválido: " + name},
        {"member byte changed", memberByteChanged, true, pcFileCorrupt,
         "[E002] Arquivo corrompido: " + name},
        {"header altered", headerAltered, true, pcHeaderCorrupt, "[E009] Header corrompido"},
        {"missing", QByteArray(), false, pcMissing, "[E003] Arquivo não encontrado: " + name},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Packed file and output folder are both removed first, so no row can pass on what an
        // earlier one left behind.
        QFile::remove(pck);
        if (c.exists)
            writeFile(pck, c.bytes);
        QDir(out).removeRecursively();
        TPacker p;
        p.setFileName(pck);
        p.setBaseDirectory(out);
        EXPECT_EQ(p.checkTrailer(), c.check);
        EXPECT_EQ(errorOf<PackError>([&] { p.unpackAll(); }), c.unpackError);
        // Files may appear only when the check gives pcOk. The exists() part allows for a refused
        // unpack that never made the folder.
        EXPECT_EQ(QDir(out).exists() && !folderEntries(out).isEmpty(), c.check == pcOk);
    }

    // Without a file name, unpacking is refused with E004, while asking for the item count of a
    // file that is not open gives E005.
    TPacker blank;
    EXPECT_EQ(errorOf<PackError>([&] { blank.unpackAll(); }),
              "[E004] Nenhum arquivo foi definido para esta operação");
    EXPECT_EQ(errorOf<PackError>([&] { blank.itemCount(); }),
              "[E005] Operação não pode ser executada com um arquivo fechado");
}

TEST_F(PackerTest, UnpackExtractsSelectedMembersAndChecksTheIndex)
{
    packDefault();
    // Unpacking must replace a file of the same name that is already in the target.
    writeFile(out + "/GInfCad.json", "stale");
    TPacker p;
    p.setFileName(pck);
    p.setBaseDirectory(out);
    p.unpackAll();
    for (const auto &c : contents)
        EXPECT_EQ(readAll(out + '/' + c.first), c.second) << c.first.toStdString();
    // unpackAll leaves the header member out, yet the file stays open afterwards and itemCount
    // still counts it, giving 4.
    EXPECT_FALSE(QFile::exists(out + "/_HDRFL__"));
    EXPECT_TRUE(p.isOpen());
    EXPECT_EQ(p.itemCount(), 4);
    EXPECT_EQ(p.header(), headerLines);

    // Valid indexes run from 0 to itemCount() - 1, so 4 is the first one refused at the top.
    EXPECT_EQ(errorOf<PackError>([&] { p.unpack(-2); }), "Indice fora de faixa");
    EXPECT_EQ(errorOf<PackError>([&] { p.unpack(p.itemCount()); }), "Indice fora de faixa");

    // The folder is removed while the packer is open, so unpack by index has to create it again.
    QDir(out).removeRecursively();
    p.unpack(3); // the header member itself, asked for by index
    EXPECT_EQ(folderEntries(out), QStringList{"_HDRFL__"});
    p.unpack(0);
    EXPECT_EQ(readAll(out + "/GInfCad.dat"), contents[0].second);
    EXPECT_EQ(folderEntries(out).size(), 2);
}

TEST_F(PackerTest, PackRefusalsAndRepacking)
{
    TPacker p;
    configure(p);
    p.setFiles({});
    EXPECT_EQ(errorOf<PackError>([&] { p.pack(); }), "[E010] Nenhum item encontrado");
    EXPECT_FALSE(QFile::exists(pck));

    // The first file exists and the second does not. The refusal must leave no packed file at all,
    // not one with a single member.
    p.setFiles({"GInfCad.dat", "Missing.dat"});
    EXPECT_EQ(errorOf<PackError>([&] { p.pack(); }),
              "[E011] Arquivo não localizado: " + QDir::toNativeSeparators(base + "/Missing.dat"));
    EXPECT_FALSE(QFile::exists(pck));

    // An existing target that is no ZIP archive is refused rather than overwritten, so it has to
    // be deleted before the packing below.
    writeFile(pck, "not an archive at all, but longer than forty bytes........");
    p.setFiles(names());
    EXPECT_EQ(errorOf<PackError>([&] { p.pack(); }),
              "[E016] Não foi possível abrir o arquivo " + QDir::toNativeSeparators(pck));
    QFile::remove(pck);

    // Packing into an existing packed file replaces every member; one trailer.
    p.pack();
    writeFile(base + "/Other.txt", textData(10));
    p.setFiles({"Other.txt;;0", "*.json;G*.dat"});
    p.setHeader({"ANO=24"});
    p.pack();
    const QByteArray file = readAll(pck);
    EXPECT_EQ(file.count("ZUNK_2.0"), 1);
    QStringList stored;
    // Reading the local headers shows the physical member order. It follows the order of the file
    // list, not the alphabet: Other.txt comes before GInfCad.json.
    for (const LocalMember &m : localMembers(file.left(file.size() - 40)))
        stored << QString::fromLatin1(m.name);
    EXPECT_EQ(stored, (QStringList{"Other.txt", "GInfCad.json", "_HDRFL__"}));
    TPacker check;
    check.setFileName(pck);
    EXPECT_EQ(check.checkTrailer(), pcOk);
    EXPECT_EQ(check.header(), QStringList{"ANO=24"});

    // Wildcards with an exclusion mask; no match is no error.
    p.setFiles({"GInfCad.*;*.idx", "*.none"});
    p.pack();
    // This packer has already read the earlier file under the same name, and open() must show the
    // repacked one.
    check.open();
    EXPECT_EQ(check.itemCount(), 3); // .dat, .json and the header

    // A bare file name lies in the base folder; "*.*" there never packs the file itself.
    p.setFileName("inside.pck");
    p.setFiles({"*.*"});
    // The first run creates inside.pck in the base folder. The second finds it there, matching the
    // mask, and is therefore the run that shows it is left out.
    p.pack();
    p.pack();
    EXPECT_TRUE(QFile::exists(base + "/inside.pck"));
    p.open();
    QStringList inside;
    for (int i = 0; i < p.itemCount(); ++i) {
        TPackItem item;
        p.getItem(i, item);
        inside << item.FileName;
    }
    EXPECT_EQ(inside,
              (QStringList{"GInfCad.dat", "GInfCad.idx", "GInfCad.json", "Other.txt", "_HDRFL__"}));
}

TEST_F(PackerTest, HeaderLoadsOnFirstReadAndKeepsLinesForArchivesWithoutOne)
{
    packDefault();
    const QString plain = dir.filePath("plain.zip");
    // This archive has neither trailer nor header member, so header() must cope without both.
    writePlainZip(plain, {{"a.txt", "abc"}});
    const QString emptyHeader = dir.filePath("empty.pck");
    writePlainZip(emptyHeader, {{"a.txt", "abc"}, {"_HDRFL__", ""}});

    // One packer goes through all the files, so lines kept from the first show up in the later
    // reads. A header member of zero bytes counts as no header and keeps them too.
    TPacker p;
    p.setFileName(pck);
    EXPECT_EQ(p.header(), headerLines);
    p.setFileName(plain);
    EXPECT_EQ(p.header(), headerLines);
    p.setFileName(emptyHeader);
    EXPECT_EQ(p.header(), headerLines);

    // Lines split at CR, LF and CR LF.
    const QString mixed = dir.filePath("mixed.pck");
    // CR LF counts as one break, so the two in a row yield a single empty line. The last line
    // needs no ending.
    writePlainZip(mixed, {{"_HDRFL__", "A=1\rB=2\nC=3\r\n\r\nE=5"}});
    p.setFileName(mixed);
    EXPECT_EQ(p.header(), (QStringList{"A=1", "B=2", "C=3", "", "E=5"}));
    EXPECT_TRUE(p.version().contains("1.06.01"));
    EXPECT_TRUE(p.version().contains("2004"));
}

TEST_F(PackerTest, IntegrityTestComparesEveryMemberWithItsSource)
{
    packDefault();
    TPacker p;
    configure(p);
    // The header counts as a member, so four members bring progress forward by 25 each.
    QVector<int> steps;
    p.onIntegrity = [&](TCustomPacker &, int progress, bool &) { steps << progress; };
    EXPECT_EQ(p.testIntegrity(false), pcOk);
    EXPECT_EQ(steps, (QVector<int>{25, 50, 75, 100}));
    EXPECT_TRUE(folderEntries(temp).isEmpty()); // the extracted copies are gone
    // The base folder setting must come back unchanged, whether the comparison succeeds or, as
    // further down, raises an error.
    EXPECT_EQ(p.baseDirectory(), base);
    EXPECT_FALSE(p.isOpen());

    // One byte of a source changed after packing, same size.
    QByteArray changed = contents[2].second;
    // The choice between two letters guarantees a real change. With the size unchanged, only a
    // comparison of content can notice it.
    changed[100] = changed[100] == 'x' ? 'y' : 'x';
    writeFile(base + "/GInfCad.json", changed);
    // With true, a mismatch is only returned; with false, the same mismatch is raised as an error.
    EXPECT_EQ(p.testIntegrity(true), pcFileCorrupt);
    EXPECT_EQ(errorOf<PackError>([&] { p.testIntegrity(false); }),
              "[E002] Arquivo corrompido: " + QDir::toNativeSeparators(pck));
    EXPECT_TRUE(folderEntries(temp).isEmpty());
    EXPECT_EQ(p.baseDirectory(), base);

    // Failures raised even when silent.
    QFile::remove(base + "/GInfCad.idx");
    EXPECT_EQ(errorOf<PackError>([&] { p.testIntegrity(true); }),
              "[E011] Arquivo não localizado: " + QDir::toNativeSeparators(base + "/GInfCad.idx"));
    // GInfCad.idx is still missing here, so getting E006 shows that the temporary folder is
    // checked before the sources are looked for. The base folder check below relies on the same
    // order.
    p.setTempDirectory(dir.filePath("nowhere"));
    EXPECT_EQ(errorOf<PackError>([&] { p.testIntegrity(true); }),
              "[E006] Pasta temporaria de trabalho inexistente");
    p.setTempDirectory(temp);
    p.setBaseDirectory(dir.filePath("nowhere"));
    EXPECT_EQ(errorOf<PackError>([&] { p.testIntegrity(true); }), "[E007] Pasta base de trabalho inexistente");

    // A damaged file is reported by its trailer, before any comparison.
    p.setBaseDirectory(base);
    QByteArray bytes = readAll(pck);
    // Byte 10 belongs to the time field of the first local header. The member data is intact, so
    // only the digest over the whole archive reveals the change.
    bytes[10] = char(bytes[10] ^ 0x40);
    writeFile(pck, bytes);
    EXPECT_EQ(p.testIntegrity(true), pcFileCorrupt);
    QFile::remove(pck);
    // A missing packed file is returned as a result even when the test is not silent.
    EXPECT_EQ(p.testIntegrity(false), pcMissing);
}

TEST_F(PackerTest, MembersHeldInMemoryArePackedInTheirPlaceAndNeverBecomeFiles)
{
    // The dump exists in memory only: the same archive as from its file.
    packDefault();
    const QByteArray fromFile = readAll(pck);
    const QByteArray text = contents[2].second;
    ASSERT_TRUE(QFile::remove(base + "/GInfCad.json"));
    TPacker p;
    configure(p);
    p.setMemoryMember("GInfCad.json", text);
    p.pack();
    QVector<LocalMember> fromMemory = localMembers(readAll(pck));
    QVector<LocalMember> expected = localMembers(fromFile);
    ASSERT_EQ(fromMemory.size(), 4);
    ASSERT_EQ(expected.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fromMemory[i].name, expected[i].name);
        EXPECT_EQ(fromMemory[i].method, expected[i].method);
        EXPECT_EQ(fromMemory[i].uncompressed, expected[i].uncompressed);
        EXPECT_EQ(fromMemory[i].data, expected[i].data);
    }

    // Unpacked, the member comes into memory; the files go to the folder.
    p.setBaseDirectory(out);
    p.unpackAll();
    EXPECT_EQ(p.unpackedMember("GInfCad.json"), text);
    EXPECT_EQ(folderEntries(out), QStringList({"GInfCad.dat", "GInfCad.idx"}));

    // The integrity test compares it with the bytes in memory, never with a file.
    p.setBaseDirectory(base);
    EXPECT_EQ(p.testIntegrity(true), pcOk);
    EXPECT_EQ(folderEntries(base), QStringList({"GInfCad.dat", "GInfCad.idx"}));
    QByteArray changed = text;
    changed[100] = changed[100] == 'x' ? 'y' : 'x';
    p.setMemoryMember("GInfCad.json", changed);
    EXPECT_EQ(p.testIntegrity(true), pcFileCorrupt);

    // Unpacked whole into memory, the members are compared as read with their sources.
    p.setMemoryMember("GInfCad.json", text);
    p.setUnpackIntoMemory(true);
    p.unpackAll();
    EXPECT_EQ(p.unpackedMember("GInfCad.dat"), contents[0].second);
    EXPECT_EQ(folderEntries(base), QStringList({"GInfCad.dat", "GInfCad.idx"}));
    EXPECT_EQ(p.testIntegrity(true), pcOk);
    QByteArray table = contents[0].second;
    table[5000] = char(table[5000] ^ 1);
    writeFile(base + "/GInfCad.dat", table);
    EXPECT_EQ(p.testIntegrity(true), pcFileCorrupt);
    writeFile(base + "/GInfCad.dat", contents[0].second);
    p.setUnpackIntoMemory(false);

    // A member in memory that no line names follows the files.
    p.setMemoryMember("Extra.txt", "abc");
    p.pack();
    p.open();
    TPackItem item;
    p.getItem(3, item);
    EXPECT_EQ(item.FileName, "Extra.txt");
    EXPECT_EQ(item.Size, 3);
    p.close();
}

TEST_F(PackerTest, ProgressEventsAndCancel)
{
    TPacker p;
    configure(p);
    QStringList events;
    // Starting below zero lets a first report of 0 pass the comparison.
    int lastOverall = -1;
    bool monotonic = true;
    p.onBeforePack = [&](TCustomPacker &) { events << "before"; };
    p.onAfterPack = [&](TCustomPacker &) { events << "after"; };
    p.onCancel = [&](TCustomPacker &) { events << "cancel"; };
    // Only full progress is recorded, so the expected list does not depend on how many steps a
    // member is read in.
    p.onProgressItem = [&](TCustomPacker &, int index, int progress, bool &) {
        if (progress == 100)
            events << QString("item %1").arg(index);
    };
    p.onProgress = [&](TCustomPacker &, int, int progress, bool &) {
        monotonic = monotonic && progress >= lastOverall && progress <= 100;
        lastOverall = progress;
    };
    p.pack();
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(lastOverall, 100);
    // Index 3 is the header member, which is expected to report 100 twice.
    EXPECT_EQ(events,
              (QStringList{"before", "item 0", "item 1", "item 2", "item 3", "item 3", "after"}));
    const QByteArray packed = readAll(pck);

    // Cancelled while deflating the second member: the previous file stays as it was.
    events.clear();
    // The source must differ from what was packed; otherwise a pack that ran to its end could
    // write the same bytes and go unnoticed.
    writeFile(base + "/GInfCad.json", textData(5000));
    // Index 0 sets cancel to false and passes; index 1 stops the run.
    p.onProgressItem = [&](TCustomPacker &, int index, int, bool &cancel) { cancel = index == 1; };
    try {
        p.pack();
        FAIL() << "no abort";
    } catch (const PackAbort &e) {
        EXPECT_EQ(e.message(), "Operação cancelada pelo usuário");
    }
    EXPECT_EQ(events, (QStringList{"before", "cancel"}));
    EXPECT_EQ(readAll(pck), packed);

    // Cancelled during an unpack: no after-unpack event.
    events.clear();
    // The base folder is the source when packing and the target when unpacking.
    p.setBaseDirectory(out);
    p.onBeforeUnpack = [&](TCustomPacker &) { events << "before unpack"; };
    p.onAfterUnpack = [&](TCustomPacker &) { events << "after unpack"; };
    p.onProgressItem = [&](TCustomPacker &sender, int index, int, bool &cancel) {
        events << QString("count %1").arg(sender.itemCount());
        cancel = index == 2;
    };
    EXPECT_THROW(p.unpackAll(), PackAbort);
    EXPECT_EQ(events.first(), "before unpack");
    EXPECT_EQ(events.at(1), "count 3"); // the selected members, header excluded
    EXPECT_EQ(events.last(), "cancel");
    EXPECT_FALSE(events.contains("after unpack"));
    // all or nothing: the members read before the stop are not left behind either
    EXPECT_TRUE(folderEntries(out).isEmpty()) << folderEntries(out).join(' ').toStdString();
}

// The names cover parent steps, an absolute path, subfolders with either slash, a drive prefix and
// the two dot entries. None of them is a plain file name inside the target.
TEST_F(PackerTest, HostileMemberNamesAreRefused)
{
    const QByteArray names[] = {
        "../evil.txt", "/tmp/evil.txt", "sub/evil.txt", "sub\\evil.txt", "C:evil.txt", "..", "."};
    for (const QByteArray &hostile : names) {
        SCOPED_TRACE(hostile.constData());
        const QString path = dir.filePath("hostile.pck");
        // The good member comes first, so names checked one at a time during extraction would
        // already have written it before the refusal.
        writePlainZip(path, {{"good.txt", "fine"}, {hostile, "evil"}, {"_HDRFL__", "A=1\r\n"}});
        QByteArray bytes = readAll(path);
        bytes += trailerFor(bytes, "A=1\r\n");
        writeFile(path, bytes);

        // Two levels of folders make ../evil.txt land in deep, still inside the temporary folder,
        // where the test can look for it.
        const QString target = dir.filePath("deep/target");
        QDir(dir.path()).mkpath("deep/target");
        TPacker p;
        p.setFileName(path);
        p.setBaseDirectory(target);
        p.setTempDirectory(temp);
        ASSERT_EQ(p.checkTrailer(), pcOk);
        const QString refusal = "[E014] Não foi possivel processar o item: " + QString(hostile);
        EXPECT_EQ(errorOf<PackError>([&] { p.unpackAll(); }), refusal);
        EXPECT_EQ(errorOf<PackError>([&] { p.unpack(1); }), refusal);
        // The silent flag does not suppress this refusal, as it is an error and not a comparison
        // result.
        EXPECT_EQ(errorOf<PackError>([&] { p.testIntegrity(true); }), refusal);
        EXPECT_TRUE(folderEntries(target).isEmpty()); // nothing written, not even the good member
        EXPECT_FALSE(QFile::exists(dir.filePath("deep/evil.txt")));
        EXPECT_FALSE(QFile::exists(target + "/sub/evil.txt"));
        QDir(dir.filePath("deep")).removeRecursively();
    }
}

// A delivery file of one stored member whose central directory entry claims
// the given sizes through a ZIP64 extra field (the local header tells the truth).
QByteArray forgedSizes(quint64 size, quint64 compressed)
{
    const QByteArray name = "InfCad.json";
    const QByteArray data = "hello world";
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    QByteArray out;
    // Writes the low byte first, so put(0x04034b50, 4) gives 50 4b 03 04.
    const auto put = [&out](quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    // Field id 1, a length of 16 and two 8-byte sizes take 20 bytes, the extra length that both
    // headers state.
    const auto zip64 = [&](quint64 u, quint64 c) { put(1, 2), put(16, 2), put(u, 8), put(c, 8); };
    // Version 4.5 is the one that brings ZIP64, method 0 is stored, and date 0x21 is 1 January
    // 1980: month 1 shifted by five, plus day 1.
    put(0x04034b50, 4), put(45, 2), put(0, 2), put(0, 2), put(0, 2), put(0x21, 2);
    // A size of 0xFFFFFFFF sends the reader to the ZIP64 extra field for the real value.
    put(crc, 4), put(0xFFFFFFFF, 4), put(0xFFFFFFFF, 4), put(name.size(), 2), put(20, 2);
    out += name;
    zip64(quint64(data.size()), quint64(data.size()));
    out += data;
    // Taken before the first directory byte is added, as the end record needs both this offset and
    // the directory's length.
    const int directory = int(out.size());
    put(0x02014b50, 4), put(45, 2), put(45, 2), put(0, 2), put(0, 2), put(0, 2), put(0x21, 2);
    put(crc, 4), put(0xFFFFFFFF, 4), put(0xFFFFFFFF, 4), put(name.size(), 2), put(20, 2);
    // The last value is the offset of the local header, 0 because the member starts the file.
    put(0, 2), put(0, 2), put(0, 2), put(0, 4), put(0, 4);
    out += name;
    zip64(size, compressed);
    const int directorySize = int(out.size()) - directory;
    // The end record gives one entry, then the length and offset of the directory. These are small
    // enough for the plain record, so no ZIP64 end record is needed.
    put(0x06054b50, 4), put(0, 2), put(0, 2), put(1, 2), put(1, 2);
    put(quint64(directorySize), 4), put(quint64(directory), 4), put(0, 2);
    return out + trailerFor(out, QByteArray());
}

TEST_F(PackerTest, ForgedMemberSizesAreListedWithoutOverflow)
{
    // Listed sizes stop at the largest signed 64-bit value and the ratio stays within 0 to 100.
    // For the first row, 2^62 * 100 would not even fit in 64 bits. In the last row, 11 packed
    // bytes are a share that rounds to 0, giving 100.
    struct Case {
        quint64 size, compressed;
        qint64 listedSize;
        int ratio;
    } cases[] = {
        {11, quint64(1) << 62, 11, 0},       // far more packed bytes than the member has
        {11, (quint64(1) << 63) + 5, 11, 0}, // beyond what a signed size holds
        {~quint64(0), 11, std::numeric_limits<qint64>::max(), 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.compressed);
        const QString path = dir.filePath("forjado.pck");
        writeFile(path, forgedSizes(c.size, c.compressed));
        TPacker p;
        p.setFileName(path);
        p.setBaseDirectory(out);
        ASSERT_EQ(p.checkTrailer(), pcOk);
        p.open();
        ASSERT_EQ(p.itemCount(), 1);
        TPackItem item;
        // 77 is no expected ratio, so a field that getItem failed to fill would be noticed.
        item.Ratio = 77;
        p.getItem(0, item);
        EXPECT_EQ(item.FileName, "InfCad.json");
        EXPECT_EQ(item.Size, c.listedSize);
        EXPECT_EQ(item.Ratio, c.ratio);
    }
}

TEST_F(PackerTest, ForgedFileWithABadThirdMemberLeavesTheTargetAsItWas)
{
    // Five sound members, then the deflated data of the third one damaged and
    // a trailer made for the damaged bytes: the file passes the trailer check.
    const QByteArray header = "A=1\r\n";
    const QString forged = dir.filePath("forged.pck");
    writePlainZip(forged, {{"a.txt", textData(200)},
                           {"b.txt", textData(300)},
                           {"c.txt", textData(400)},
                           {"d.txt", textData(500)},
                           {"_HDRFL__", header}});
    QByteArray bytes = readAll(forged);
    const QVector<LocalMember> locals = localMembers(bytes);
    ASSERT_EQ(locals.size(), 5);
    // LocalMember keeps no offsets, so the packed bytes themselves are searched for to find their
    // place in the file.
    const int third = int(bytes.indexOf(locals[2].data));
    ASSERT_GT(third, 0);
    // Overwrites 64 bytes from the middle of the packed data. Lengths stay the same, so headers
    // and directory still fit and the fault shows only when this member is inflated.
    for (int i = 0; i < 64; ++i)
        bytes[third + locals[2].data.size() / 2 + i] = char(0xA5 ^ i);
    bytes += trailerFor(bytes, header);
    writeFile(forged, bytes);

    const QString refusal = "[E014] Não foi possivel processar o item: c.txt";
    const QString parent = dir.filePath("deep");
    const QString target = parent + "/target";
    const struct {
        const char *what;
        bool targetExists;
        bool commandLine;
    } cases[] = {
        {"into a folder with files", true, false},
        {"into a folder not yet there", false, false},
        {"qov unpack", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty parent folder, with or without the target in it.
        QDir(parent).removeRecursively();
        QDir().mkpath(c.targetExists ? target : parent);
        if (c.targetExists) {
            // a.txt has the name of a sound member ahead of the damaged one, so its old text shows
            // that nothing was put in place early. keep.txt is in no member and must survive.
            writeFile(target + "/a.txt", "older a");
            writeFile(target + "/keep.txt", "kept");
        }
        const auto before = snapshot(target);
        const QStringList parentBefore = folderEntries(parent);
        if (c.commandLine) {
            QString o, e;
            // The command exits with 1 and prints the refusal alone on the error stream.
            EXPECT_EQ(runQov(dir.filePath("home"), {"unpack", forged, "--dir", target}, &o, &e), 1);
            EXPECT_EQ(e.trimmed(), refusal);
        } else {
            TPacker p;
            p.setFileName(forged);
            p.setBaseDirectory(target);
            ASSERT_EQ(p.checkTrailer(), pcOk);
            EXPECT_EQ(errorOf<PackError>([&] { p.unpackAll(); }), refusal);
        }
        EXPECT_EQ(snapshot(target), before);
        EXPECT_EQ(QFileInfo::exists(target), c.targetExists);
        EXPECT_EQ(folderEntries(parent), parentBefore); // no work folder left beside it
    }
}

TEST_F(PackerTest, MemberNamesUpToTheLongestFileNameRoundTrip)
{
    // At 255 characters, the usual limit of a file system, a name has no room for a prefix or
    // suffix. Work copies therefore cannot be named by extending the member name.
    for (int length : {245, 246, 250, 255}) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 4, 'n') + ".txt";
        QDir(base).removeRecursively();
        QDir(out).removeRecursively();
        QDir().mkpath(base);
        writeFile(base + '/' + name, textData(50));
        // One packer does the whole round, with the base folder switched from source to target and
        // back before the comparison.
        TPacker p;
        p.setBaseDirectory(base);
        p.setFileName(pck);
        p.setFiles({name});
        p.setHeader(headerLines);
        p.pack();
        p.setBaseDirectory(out);
        p.unpackAll();
        EXPECT_EQ(folderEntries(out), QStringList{name});
        EXPECT_EQ(readAll(out + '/' + name), textData(50));
        p.setBaseDirectory(base);
        p.setTempDirectory(temp);
        EXPECT_EQ(p.testIntegrity(true), pcOk);
        EXPECT_TRUE(folderEntries(temp).isEmpty());
    }
}

TEST_F(PackerTest, RoundTripThroughPythonZipfile)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    packDefault();

    // Python reads our file: member order, methods, versions, CRCs and bytes.
    const QString script = R"(
import sys, zipfile, hashlib
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename, i.compress_type, i.extract_version, hashlib.md5(z.read(i)).hexdigest())
)";
    QProcess proc;
    proc.start(python, {"-c", script, pck});
    ASSERT_TRUE(proc.waitForFinished(60000));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    QStringList expected;
    for (const auto &c : contents) {
        // The empty and the random file are stored as version 1.0; the text is deflated as version
        // 2.0.
        const bool stored = c.second.isEmpty() || c.first.endsWith(".dat");
        expected << QString("%1 %2 %3 %4")
                        .arg(c.first)
                        .arg(stored ? 0 : 8)
                        .arg(stored ? 10 : 20)
                        .arg(QString::fromLatin1(md5(c.second).toHex()));
    }
    const QStringList lines =
        QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 3), expected);
    // Whether the header is stored or deflated depends on its length, so only its name and place
    // are checked.
    EXPECT_TRUE(lines[3].startsWith("_HDRFL__ "));

    // Python writes an archive of the same files; with our trailer, we unpack it.
    const QString foreign = dir.filePath("python.pck");
    // The second argument of z.write is the name inside the archive and keeps the folder path out
    // of it. Python deflates the random and the empty file too, which the packer itself would
    // store, so unpacking meets other methods here.
    const QString writer = R"(
import sys, zipfile, os
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[3:]:
        z.write(os.path.join(sys.argv[2], name), name)
    z.writestr('_HDRFL__', 'PESQ=QOVXX\r\n')
)";
    proc.start(python, QStringList{"-c", writer, foreign, base} + names());
    ASSERT_TRUE(proc.waitForFinished(60000));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    QByteArray bytes = readAll(foreign);
    bytes += trailerFor(bytes, "PESQ=QOVXX\r\n");
    writeFile(foreign, bytes);
    TPacker p;
    p.setFileName(foreign);
    p.setBaseDirectory(out);
    p.setTempDirectory(temp);
    p.unpackAll();
    for (const auto &c : contents)
        EXPECT_EQ(readAll(out + '/' + c.first), c.second) << c.first.toStdString();
    EXPECT_EQ(p.header(), QStringList{"PESQ=QOVXX"});
    // No file list was set on this packer, so the comparison has to find its sources by the member
    // names in the archive.
    p.setBaseDirectory(base);
    EXPECT_EQ(p.testIntegrity(false), pcOk);

    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        proc.start(unzip, {"-Z1", pck});
        ASSERT_TRUE(proc.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                  names() << "_HDRFL__");
    }
}

TEST_F(PackerTest, CommandLinePackVerifyUnpack)
{
    auto run = [&](const QStringList &args, QString *stdOut = nullptr, QString *stdErr = nullptr) {
        return runQov(dir.filePath("home"), args, stdOut, stdErr);
    };
    QString o, e;
    EXPECT_EQ(run(QStringList{"pack", pck, "--dir", base, "--header", "PESQ=QOVXX", "--header",
                              QStringLiteral("RAZAO001=Serviços")} +
                  names()),
              0);
    // verify prints the result, the header lines and then one tab-separated line of name, size and
    // ratio per member: 1 + 2 + 4 = 7 lines.
    EXPECT_EQ(run({"verify", pck}, &o), 0);
    const QStringList lines = o.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{"pcOk", "PESQ=QOVXX", QStringLiteral("RAZAO001=Serviços")}));
    EXPECT_EQ(lines[3], "GInfCad.dat\t20000\t0");
    EXPECT_TRUE(
        lines[5].startsWith("GInfCad.json\t" + QString::number(contents[2].second.size()) + "\t"));
    EXPECT_TRUE(lines[6].startsWith("_HDRFL__\t"));

    EXPECT_EQ(run({"unpack", pck, "--dir", out}), 0);
    EXPECT_EQ(folderEntries(out), (QStringList{"GInfCad.dat", "GInfCad.idx", "GInfCad.json"}));

    QByteArray bytes = readAll(pck);
    // The first name starts at byte 30 and has 11 letters, so byte 40 is its last one, and t
    // becomes u. The digest check must report this before the names matter.
    bytes[40] = char(bytes[40] ^ 1);
    writeFile(pck, bytes);
    EXPECT_EQ(run({"verify", pck}, &o), 1);
    EXPECT_TRUE(o.startsWith("pcFileCorrupt\n"));
    EXPECT_EQ(run({"unpack", pck, "--dir", out}, &o, &e), 1);
    EXPECT_EQ(e.trimmed(), "[E002] Arquivo corrompido: " + QDir::toNativeSeparators(pck));
    // For a missing file the result is the only output, as there is no header or member to list.
    EXPECT_EQ(run({"verify", dir.filePath("none.pck")}, &o), 1);
    EXPECT_EQ(o, "pcMissing\n");
    EXPECT_EQ(run({"pack", pck, "--dir", base, "Missing.dat"}, &o, &e), 1);
    EXPECT_TRUE(e.startsWith("[E011] Arquivo não localizado: "));
    // Leaving out the folder option gives exit code 2, distinct from the 1 of an operation that
    // failed.
    EXPECT_EQ(run({"pack", pck, "GInfCad.dat"}), 2);
}

} // namespace
