// Fuzz target of the delivery-file reader: what `qov verify` reads (the
// trailer, the header lines, the member list), the unpack of every member into
// a folder and the integrity test against what was unpacked.
//
// The input is the whole file. When its last 40 bytes begin with the
// signature, both digests are recomputed first, so that the fuzzer gets past
// the trailer to the archive behind it.
#include "fuzz_support.h"

#include "delivery/packer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <memory>

using namespace qov;
using namespace qov::fuzz;

namespace
{

QByteArray masked(const QByteArray &md5)
{
    QByteArray out = md5;
    for (int i = 0; i < 16; ++i)
        out[i] = char(out[i] ^ TCustomPacker::DigestMask[i]);
    return out;
}

// The header member's bytes as the packer reads them: empty when the archive
// does not open, has no such member or cannot be read whole.
QByteArray headerMember(const QByteArray &file)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(file.constData(), zip_uint64_t(file.size()), 0, &error);
    if (!source)
        return QByteArray();
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        zip_source_free(source);
        return QByteArray();
    }
    std::unique_ptr<zip_t, decltype(&zip_discard)> guard(zip, zip_discard);
    const zip_int64_t index = zip_name_locate(zip, TCustomPacker::HeaderMember, ZIP_FL_ENC_RAW);
    zip_stat_t st;
    if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 ||
        st.size > 16 * 1024 * 1024)
        return QByteArray();
    zip_file_t *member = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!member)
        return QByteArray();
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const zip_int64_t n =
            zip_fread(member, bytes.data() + done, zip_uint64_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    zip_fclose(member);
    return done == bytes.size() ? bytes : QByteArray();
}

void withValidDigests(QByteArray &file)
{
    const int size = int(file.size());
    const int trailer = TCustomPacker::TrailerSize;
    if (size < trailer || !file.mid(size - trailer).startsWith(TCustomPacker::Signature))
        return;
    const QByteArray content =
        masked(QCryptographicHash::hash(file.left(size - trailer), QCryptographicHash::Md5));
    file.replace(size - trailer + 8, 16, content);
    const QByteArray header =
        masked(QCryptographicHash::hash(headerMember(file), QCryptographicHash::Md5));
    file.replace(size - trailer + 24, 16, header);
}

struct Member {
    QString name;
    qint64 size;
};

// What `qov verify` does, and the members it lists but the header (empty when
// the archive does not open); `count` hears how many it holds, the header included.
QVector<Member> verify(const QString &path, const QString &base, int &count)
{
    count = 0;
    TPacker packer;
    packer.setBaseDirectory(base);
    packer.setFileName(path);
    const TPackCheck check = packer.checkTrailer();
    FUZZ_CHECK(check == pcOk || check == pcHeaderCorrupt || check == pcFileCorrupt ||
                   check == pcInvalid,
               "the trailer check of an existing file answered " + packCheckName(check));
    packer.header();
    QVector<Member> members;
    try {
        packer.open();
        count = packer.itemCount();
        for (int i = 0; i < count; ++i) {
            TPackItem item;
            item.Ratio = 255;
            packer.getItem(i, item);
            FUZZ_CHECK(item.Ratio <= 100, "a member's ratio is above 100");
            FUZZ_CHECK(item.Size >= 0, "a member's size is negative");
            if (!item.IsHeader)
                members.append({item.Path + item.FileName, item.Size});
        }
        // Past the last member the item is left as it was.
        TPackItem untouched;
        untouched.FileName = QStringLiteral("?");
        packer.getItem(count, untouched);
        FUZZ_CHECK(untouched.FileName == QLatin1String("?"),
                   "getItem past the end changed the item");
    } catch (const PackError &) {
        return {};
    }
    return members;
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
    withValidDigests(file);
    const QString path = scratchPath(QStringLiteral("entrega.pck"));
    const QString base = scratchPath(QStringLiteral("base"));
    const QString temp = scratchPath(QStringLiteral("temp"));
    writeFile(path, file);
    QDir().mkpath(base);
    QDir().mkpath(temp);
    const QStringList before = entriesBelow(scratch());

    int count = 0;
    const QVector<Member> listed = verify(path, base, count);

    TPacker packer;
    packer.setBaseDirectory(base);
    packer.setTempDirectory(temp);
    packer.setFileName(path);
    bool unpacked = false;
    try {
        packer.unpackAll();
        unpacked = true;
    } catch (const PackError &) {
    }
    if (!unpacked) {
        // All or nothing: a refused file leaves the folder as it was.
        FUZZ_CHECK(entriesBelow(base).isEmpty(), "a failed unpack left files behind");
    } else {
        // Every member is there with its size; of equal names the last one wins.
        QHash<QString, qint64> expected;
        for (const Member &m : listed)
            expected.insert(m.name, m.size);
        FUZZ_CHECK(entriesBelow(base).size() == expected.size(),
                   "the unpacked folder does not hold one file per member name");
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            FUZZ_CHECK(QFileInfo(base + '/' + it.key()).size() == it.value(),
                       "member " + it.key() + " was not unpacked whole");
        if (count > 0 && expected.size() == listed.size()) {
            // What was just unpacked passes the integrity test (which refuses
            // an archive without members).
            TPackCheck check = pcInvalid;
            try {
                check = packer.testIntegrity(true);
            } catch (const PackError &e) {
                fail("the integrity test of an unpacked file failed: " + e.message());
            }
            FUZZ_CHECK(check == pcOk,
                       "the integrity test of an unpacked file answered " + packCheckName(check));
        }
    }
    packer.close();
    FUZZ_CHECK(entriesBelow(temp).isEmpty(), "the integrity test left copies behind");
    emptyFolder(base);
    FUZZ_CHECK(entriesBelow(scratch()) == before, "the unpack left work files behind");
    return 0;
}
