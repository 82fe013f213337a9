#include "delivery/packer.h"

#include "data/cp1252.h"
#include "delivery/replacing_file.h"
#include "delivery/staging_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace qov
{

namespace
{

// Texts holding %1 need an arg() call where they are thrown; the others are thrown as they stand.
const QString E001 = QStringLiteral("[E001] Arquivo inválido: %1");
const QString E002 = QStringLiteral("[E002] Arquivo corrompido: %1");
const QString E003 = QStringLiteral("[E003] Arquivo não encontrado: %1");
const QString E004 = QStringLiteral("[E004] Nenhum arquivo foi definido para esta operação");
const QString E005 =
    QStringLiteral("[E005] Operação não pode ser executada com um arquivo fechado");
const QString E006 = QStringLiteral("[E006] Pasta temporaria de trabalho inexistente");
const QString E007 = QStringLiteral("[E007] Pasta base de trabalho inexistente");
const QString E009 = QStringLiteral("[E009] Header corrompido");
const QString E010 = QStringLiteral("[E010] Nenhum item encontrado");
const QString E011 = QStringLiteral("[E011] Arquivo não localizado: %1");
const QString E014 = QStringLiteral("[E014] Não foi possivel processar o item: %1");
const QString E016 = QStringLiteral("[E016] Não foi possível abrir o arquivo %1");
const QString OutOfRange = QStringLiteral("Indice fora de faixa");
const QString Cancelled = QStringLiteral("Operação cancelada pelo usuário");

constexpr int DeflateLevel = 6; // the library's normal level
// Sets the step for hashing, deflating and reading members, and with it how often progress can be
// reported and a cancel noticed.
constexpr qint64 ChunkSize = 64 * 1024;
// Upper limit checked before a buffer is allocated from the size the archive claims for its header
// member.
constexpr qint64 MaxHeaderSize = 16 * 1024 * 1024;

// XORs the 16 digest bytes with a fixed mask. pack() stores digests in this form and
// checkTrailer() masks its own before comparing, so nothing is ever unmasked; both sides must keep
// using the same mask.
QByteArray maskedDigest(const QByteArray &md5)
{
    QByteArray out = md5;
    for (int i = 0; i < 16; ++i)
        out[i] = char(out[i] ^ TCustomPacker::DigestMask[i]);
    return out;
}

// The 40 bytes after the end record: signature, then the masked digests of
// every byte before them and of the header text.
QByteArray trailerFor(const QByteArray &archiveMd5, const QByteArray &headerBytes)
{
    return QByteArray(TCustomPacker::Signature) + maskedDigest(archiveMd5) +
           maskedDigest(QCryptographicHash::hash(headerBytes, QCryptographicHash::Md5));
}

// Ends every line with CR LF, the last included, which splitLines() undoes without adding an empty
// line. These exact bytes are both the packed header member and the input of the header digest.
QByteArray headerText(const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines) {
        text += toCp1252(line);
        text += "\r\n";
    }
    return text;
}

// Lines split at CR, LF or CR LF; a final line break ends the last line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\r' || c == '\n') {
            lines << current;
            current.clear();
            // A CR LF pair counts as one break: "a\r\nb" gives two lines, while "a\r\n\r\nb" gives
            // three, the middle one empty.
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

bool hasWildcard(const QString &mask)
{
    return mask.contains('*') || mask.contains('?');
}

QRegularExpression maskPattern(QString mask)
{
    if (mask == QLatin1String("*.*")) // every file, with or without an extension
        mask = QStringLiteral("*");
    // The expression is unanchored, so on its own it would also hit inside a longer name;
    // matches() adds the whole-name condition. Case is ignored.
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  mask, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
}

bool matches(const QRegularExpression &re, const QString &name)
{
    // The match must start at 0 and cover the full length: "a?" finds "ab" in "abc", but 2
    // characters out of 3 is no match.
    const QRegularExpressionMatch m = re.match(name);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size();
}

// The stored name of a file: relative to the base folder, without drive, "." and "..".
QString memberNameFor(const QString &base, const QString &path)
{
    // With base C:/data, C:/data/sub/a.txt is stored as sub/a.txt. A file outside the base loses
    // its ".." parts, so ../x/a.txt becomes x/a.txt. A path on another drive stays absolute here
    // and loses its drive below: D:/x/a.txt also becomes x/a.txt.
    QString rel = QDir(base).relativeFilePath(path);
    rel.replace('\\', '/');
    const int colon = rel.indexOf(':');
    if (colon >= 0 && !rel.left(colon).contains('/'))
        rel = rel.mid(colon + 1);
    QStringList parts;
    for (const QString &p : rel.split('/')) {
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            continue;
        parts << p;
    }
    return parts.join('/');
}

// One member ready to be written: deflated once here, so the library only copies it.
struct PreparedMember {
    QFile file;       // the source, mapped while the archive is written
    QByteArray owned; // the source's bytes when it cannot be mapped
    // Points at an empty string rather than null, so a file of zero bytes still has a valid
    // address to deflate and copy from.
    const char *raw = "";
    qint64 rawSize = 0;
    QByteArray deflatedData; // kept only when not larger than the source
    bool deflated = false;
    quint32 crc = 0;
    time_t mtime = 0;
    // Read offset into data(), set back to 0 each time the library opens the source.
    qint64 position = 0;

    const char *data() const { return deflated ? deflatedData.constData() : raw; }
    qint64 dataSize() const { return deflated ? deflatedData.size() : rawSize; }
};

// The libzip source callback for one PreparedMember. It hands out bytes that are already in their
// final form, and its STAT answer tells the library which method they use, so they are not
// compressed a second time.
zip_int64_t preparedSource(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *m = static_cast<PreparedMember *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        m->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Clamped to what is left; at the end this yields 0, which the library takes as end of
        // data.
        const qint64 n = std::min<qint64>(qint64(len), m->dataSize() - m->position);
        std::memcpy(data, m->data() + m->position, size_t(n));
        m->position += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, nullptr);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                    ZIP_STAT_MTIME;
        // Size and checksum describe the original bytes, while the compressed size is the number
        // of bytes READ delivers. The two sizes are equal for a stored member.
        st->size = quint64(m->rawSize);
        st->comp_size = quint64(m->dataSize());
        st->crc = m->crc;
        st->comp_method = m->deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        st->mtime = m->mtime;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return 0;
    // Nothing to release: the member belongs to pack()'s vector, which outlives the archive
    // handle.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              zip_source_cmd_t(-1));
    default:
        return -1;
    }
}

// Drops an archive handle without writing changes, so a handle abandoned by an exception leaves
// the file on disk alone.
struct ZipDiscard {
    void operator()(zip_t *z) const
    {
        if (z)
            zip_discard(z);
    }
};

struct ZipFileClose {
    void operator()(zip_file_t *f) const
    {
        if (f)
            zip_fclose(f);
    }
};

} // namespace

// There is no default case, so a compiler can warn when a new result lacks a name; a value outside
// the enum gives an empty string.
QString packCheckName(TPackCheck check)
{
    switch (check) {
    case pcOk:
        return QStringLiteral("pcOk");
    case pcHeaderCorrupt:
        return QStringLiteral("pcHeaderCorrupt");
    case pcFileCorrupt:
        return QStringLiteral("pcFileCorrupt");
    case pcInvalid:
        return QStringLiteral("pcInvalid");
    case pcMissing:
        return QStringLiteral("pcMissing");
    }
    return QString();
}

TCustomPacker::TCustomPacker() = default;

TCustomPacker::~TCustomPacker()
{
    close();
}

void TCustomPacker::setFileName(const QString &name)
{
    // Setting the same name again keeps the open archive and the header already read. A new name
    // closes the archive and makes the next header() call read from the new file.
    if (name == m_fileName)
        return;
    close();
    m_fileName = name;
    m_headerLoaded = false;
}

QString TCustomPacker::filePath() const
{
    const QString name = m_fileName.trimmed();
    if (name.isEmpty())
        return QString();
    // A bare name such as a.zip lies in the base directory, whereas a relative name with a slash,
    // such as sub/a.zip, is resolved against the process's current directory.
    if (!name.contains('/') && !QDir::isAbsolutePath(name))
        return QDir(m_baseDirectory).absoluteFilePath(name);
    return QFileInfo(name).absoluteFilePath();
}

QString TCustomPacker::version() const
{
    return QStringLiteral("TPacker 1.06.01 - Copyright (c) 2004 ZUNK");
}

// Reads the header from the file on first use; a file that is missing or has no readable header
// raises no error here.
const QStringList &TCustomPacker::header()
{
    loadHeaderIfNeeded();
    return m_header;
}

void TCustomPacker::setHeader(const QStringList &lines)
{
    m_header = lines;
    // Lines assigned by the caller are the ones to pack, never to be replaced
    // by a later first read of the old file's header.
    m_headerLoaded = true;
}

void TCustomPacker::setMemoryMember(const QString &name, const QByteArray &bytes)
{
    const int index = memoryMemberIndex(name);
    if (index >= 0)
        m_memory[index].second = bytes;
    else
        m_memory.append({name, bytes});
}

void TCustomPacker::clearMemoryMembers()
{
    m_memory.clear();
    m_unpacked.clear();
}

int TCustomPacker::memoryMemberIndex(const QString &name) const
{
    for (int i = 0; i < m_memory.size(); ++i)
        if (m_memory.at(i).first == name)
            return i;
    return -1;
}

// Can be called with nothing open. The member list goes together with the handle, because its
// indexes mean something only for that archive.
void TCustomPacker::close()
{
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    m_members.clear();
}

// Returns true only when this call opened the archive. unpack() and testIntegrity() keep that
// answer so that they close what they opened and leave a caller's open archive open.
bool TCustomPacker::openArchive()
{
    if (m_zip)
        return false;
    const QString path = filePath();
    int error = 0;
    // No consistency check: the trailer after the end record would fail it.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        close();
        throw PackError(E016.arg(QDir::toNativeSeparators(path)));
    }
    loadMembers();
    return true;
}

// Adds one entry per archive entry, even when its details cannot be read, so that position i here
// is index i in libzip. Skipping an entry would make later reads fetch the wrong member.
void TCustomPacker::loadMembers()
{
    m_members.clear();
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        Member m;
        const char *name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        m.rawName = QByteArray(name ? name : "");
        m.name = fromCp1252(m.rawName);
        zip_stat_t st;
        if (zip_stat_index(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) == 0) {
            // The sizes are what the file claims: a damaged or forged one may
            // claim more than any real file holds.
            constexpr zip_uint64_t largest = std::numeric_limits<qint64>::max();
            m.size = qint64(std::min(st.size, largest));
            m.compressedSize = qint64(std::min(st.comp_size, largest));
        }
        m_members.append(m);
    }
}

// While unpack() is working this is the number of selected members, not the size of the archive,
// so handlers see the count of the running operation.
int TCustomPacker::itemCount() const
{
    if (m_selecting)
        return m_selected.size();
    if (!m_zip)
        throw PackError(E005);
    return m_members.size();
}

void TCustomPacker::getItem(int index, TPackItem &item) const
{
    if (!m_zip)
        throw PackError(E005);
    // An index out of range leaves the caller's item untouched and raises no error.
    if (index < 0 || index >= itemCount() || index >= m_members.size())
        return;
    const Member &m = m_members.at(index);
    QString name = m.name;
    name.replace('\\', '/');
    const int slash = name.lastIndexOf('/');
    item.Path = slash < 0 ? QString() : name.left(slash + 1);
    item.FileName = name.mid(slash + 1);
    item.Size = m.size;
    item.Ratio = 0;
    // Ratio is the percentage saved: 1000 bytes packed into 250 give 25 percent, hence 75. A
    // member that grew to 1200 gives 100 - 120 = -20, clamped to 0. An empty member keeps 0, which
    // also avoids dividing by zero.
    if (m.size >= 1) {
        // Exact for every real size; a forged one must not overflow.
        const qint64 percent =
            m.compressedSize <= std::numeric_limits<qint64>::max() / 100
                ? m.compressedSize * 100 / m.size
                : qint64(std::min(double(m.compressedSize) / double(m.size) * 100, 100.0));
        item.Ratio = quint8(std::clamp<qint64>(100 - percent, 0, 100));
    }
    item.IsHeader = m.name == QLatin1String(HeaderMember);
}

bool TCustomPacker::isHeader(int index) const
{
    return m_members.at(index).name == QLatin1String(HeaderMember);
}

// Members are written only directly into the target folder: a name that could
// reach elsewhere (a folder, a drive, "..") marks a damaged or hostile file.
void TCustomPacker::requireSafeName(int index) const
{
    const QString &name = m_members.at(index).name;
    const bool unsafe = name.isEmpty() || name.contains('/') || name.contains('\\') ||
                        name.contains(':') || name == QLatin1String(".") ||
                        name == QLatin1String("..") || name.trimmed().isEmpty();
    if (unsafe)
        throw PackError(E014.arg(name));
}

// Works on the open archive or, when none is open, on a handle of its own for the length of the
// call. Each failure gives false with empty bytes instead of an exception, and the caller decides
// what that means.
bool TCustomPacker::readHeaderMember(QByteArray *bytes)
{
    bytes->clear();
    zip_t *z = m_zip;
    // Owns only a handle opened here; m_zip is borrowed and must not be discarded. The member
    // handle is declared later, so it closes before its archive does.
    std::unique_ptr<zip_t, ZipDiscard> own;
    if (!z) {
        int error = 0;
        own.reset(zip_open(QFile::encodeName(filePath()).constData(), ZIP_RDONLY, &error));
        z = own.get();
        if (!z)
            return false;
    }
    const zip_int64_t index = zip_name_locate(z, HeaderMember, ZIP_FL_ENC_RAW);
    if (index < 0)
        return false;
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0 ||
        st.size > zip_uint64_t(MaxHeaderSize))
        return false;
    std::unique_ptr<zip_file_t, ZipFileClose> f(zip_fopen_index(z, zip_uint64_t(index), 0));
    if (!f)
        return false;
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    qint64 done = 0;
    // One read may return fewer bytes than asked for. An end or an error before the stated size
    // fails the whole read, so a partial header is not handed back.
    while (done < data.size()) {
        const zip_int64_t n =
            zip_fread(f.get(), data.data() + done, zip_uint64_t(data.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    *bytes = data;
    return true;
}

void TCustomPacker::loadHeaderIfNeeded()
{
    if (m_headerLoaded)
        return;
    // Set before reading, so an attempt that fails is not repeated until the file name changes. In
    // that case m_header keeps the lines it had.
    m_headerLoaded = true;
    const QString path = filePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QByteArray bytes;
    if (readHeaderMember(&bytes) && !bytes.isEmpty())
        m_header = splitLines(fromCp1252(bytes));
}

// Compares the trailer with fresh digests of the file. The trailer holds the signature, then the
// masked MD5 of everything before the trailer at bytes 8 to 23, then the masked MD5 of the header
// member at bytes 24 to 39. An archive that was open is closed for the check and opened again at
// the end.
TPackCheck TCustomPacker::checkTrailer()
{
    const bool wasOpen = m_zip != nullptr;
    close();
    const QString path = filePath();
    TPackCheck result = pcInvalid;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        result = pcMissing;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw PackError(E016.arg(QDir::toNativeSeparators(path)));
        const qint64 size = f.size();
        QByteArray trailer;
        // A file shorter than the trailer leaves this empty and keeps the result at pcInvalid, as
        // does a wrong signature.
        if (size >= TrailerSize && f.seek(size - TrailerSize))
            trailer = f.read(TrailerSize);
        if (trailer.size() == TrailerSize && trailer.startsWith(Signature)) {
            QCryptographicHash md5(QCryptographicHash::Md5);
            f.seek(0);
            qint64 left = size - TrailerSize;
            QByteArray buffer;
            while (left > 0) {
                buffer = f.read(std::min(left, ChunkSize));
                // An early end or a read error leaves `left` above zero, which is reported as a
                // corrupt file below.
                if (buffer.isEmpty())
                    break;
                md5.addData(buffer);
                left -= buffer.size();
            }
            f.close();
            QByteArray headerBytes;
            const bool found = readHeaderMember(&headerBytes);
            // The header bytes are at hand, so they also serve the first header() call; lines the
            // caller set are not overwritten.
            if (!m_headerLoaded) {
                m_headerLoaded = true;
                if (found && !headerBytes.isEmpty())
                    m_header = splitLines(fromCp1252(headerBytes));
            }
            const QByteArray content = maskedDigest(md5.result());
            const QByteArray head =
                maskedDigest(QCryptographicHash::hash(headerBytes, QCryptographicHash::Md5));
            // The content digest comes first because it covers the header member too.
            // pcHeaderCorrupt therefore means that the archive bytes match but the separate header
            // digest does not.
            if (left != 0 || content != trailer.mid(8, 16))
                result = pcFileCorrupt;
            else if (head != trailer.mid(24, 16))
                result = pcHeaderCorrupt;
            else
                result = pcOk;
        }
    }
    if (wasOpen)
        openArchive();
    return result;
}

// Turns a failed check into its exception. pcMissing passes silently like pcOk: unpack() has
// already thrown for a missing file, and testIntegrity() returns the value to its caller.
void TCustomPacker::raiseCheck(TPackCheck check) const
{
    const QString name = QDir::toNativeSeparators(filePath());
    switch (check) {
    case pcHeaderCorrupt:
        throw PackError(E009);
    case pcFileCorrupt:
        throw PackError(E002.arg(name));
    case pcInvalid:
        throw PackError(E001.arg(name));
    case pcOk:
    case pcMissing:
        break;
    }
}

void TCustomPacker::resetProgress(int count)
{
    m_active = true;
    m_cancelled = false;
    // At least 1, since the count is a divisor and an unpack of an archive holding only its header
    // selects nothing.
    m_progressCount = std::max(count, 1);
    m_progressDone = 0;
    m_lastOverall = 0;
    // Below any real percentage, so the first report of an item goes out even at 0.
    m_lastItemPercent = -1;
}

// Tells the cancel handler and then throws, so it does not return to its caller; the operation's
// own catch block does the cleaning up.
void TCustomPacker::cancelOperation()
{
    m_active = false;
    m_cancelled = true;
    if (onCancel)
        onCancel(*this);
    throw PackAbort(Cancelled);
}

// Calls the handlers only when the whole percentage changed, and not at all outside a running
// operation. The overall figure adds the item's share to the finished items: with 4 items, one
// done and the second at 50, it is 50 / 4 + 25 = 37.
void TCustomPacker::reportItemProgress(int index, qint64 done, qint64 total)
{
    if (!m_active)
        return;
    const int percent = total > 0 ? int(done * 100 / total) : 100;
    if (percent == m_lastItemPercent)
        return;
    m_lastItemPercent = percent;
    bool cancel = false;
    if (onProgressItem)
        onProgressItem(*this, index, percent, cancel);
    if (!cancel && onProgress)
        onProgress(*this, index, percent / m_progressCount + m_lastOverall, cancel);
    if (cancel)
        cancelOperation();
}

void TCustomPacker::memberDone()
{
    ++m_progressDone;
    // Computed from the count rather than summed up, so rounding does not build up: 3 items give
    // 33, 66 and exactly 100.
    m_lastOverall = m_progressDone * 100 / m_progressCount;
    m_lastItemPercent = -1;
}

void TCustomPacker::finishProgress(int index)
{
    if (!m_active)
        return;
    bool cancel = false;
    if (onProgressItem)
        onProgressItem(*this, index, 100, cancel);
    if (!cancel && onProgress)
        onProgress(*this, index, 100, cancel);
    if (cancel)
        cancelOperation();
    m_active = false;
}

void TCustomPacker::pack()
{
    const bool wasOpen = m_zip != nullptr;
    close();
    const QString path = filePath();
    const QByteArray encodedPath = QFile::encodeName(path);
    QFileInfo target(path);
    // An existing file must be an archive we can open (a trailer after it is fine).
    if (path.isEmpty() || target.isDir() || (target.exists() && target.size() > 0 && [&] {
            int error = 0;
            std::unique_ptr<zip_t, ZipDiscard> z(
                zip_open(encodedPath.constData(), ZIP_RDONLY, &error));
            return !z;
        }()))
        throw PackError(E016.arg(QDir::toNativeSeparators(path)));
    if (m_files.isEmpty())
        throw PackError(E010);

    // The files to pack, in the order of the list; a later file of the same name replaces the
    // earlier.
    struct Source {
        QString name;
        QString path;
        int memory = -1; // index of a member held in memory
    };
    QVector<Source> sources;
    QHash<QString, int> position;
    const QString base = QDir(m_baseDirectory).absolutePath();
    for (const QString &line : m_files) {
        const QStringList fields = line.split(';');
        const QString mask = fields.value(0).trimmed();
        if (mask.isEmpty())
            continue;
        const QString exclusion = fields.value(1).trimmed();
        bool numeric = false;
        int attributes = fields.value(2).trimmed().toInt(&numeric);
        if (!numeric)
            attributes = 0;
        const QString full = QDir::isAbsolutePath(mask) ? mask : base + '/' + mask;
        const int slash = full.lastIndexOf('/');
        const QString folder = full.left(std::max(slash, 1));
        const QString pattern = full.mid(slash + 1);
        QStringList found;
        if (!hasWildcard(pattern)) {
            const QString name = memberNameFor(base, full);
            const int memory = memoryMemberIndex(name);
            if (memory >= 0) {
                auto it = position.find(name);
                if (it != position.end()) {
                    sources[*it] = {name, QString(), memory};
                } else {
                    position.insert(name, sources.size());
                    sources.append({name, QString(), memory});
                }
                continue;
            }
            if (!QFileInfo(full).isFile())
                throw PackError(E011.arg(QDir::toNativeSeparators(full)));
            found << QFileInfo(full).absoluteFilePath();
        } else {
            QDir::Filters filter = QDir::Files;
            if (attributes & 2) // hidden files only when asked for
                filter |= QDir::Hidden;
            const QRegularExpression include = maskPattern(pattern);
            QDir dir(folder);
            for (const QString &n : dir.entryList(filter, QDir::Name | QDir::IgnoreCase))
                if (matches(include, n) && dir.absoluteFilePath(n) != target.absoluteFilePath())
                    found << dir.absoluteFilePath(n);
        }
        const QRegularExpression exclude = maskPattern(exclusion);
        for (const QString &file : found) {
            if (!exclusion.isEmpty() && matches(exclude, QFileInfo(file).fileName()))
                continue;
            const QString name = memberNameFor(base, file);
            if (name.isEmpty() || name == QLatin1String(HeaderMember))
                continue;
            auto it = position.find(name);
            if (it != position.end()) {
                sources[*it] = {name, file, -1};
            } else {
                position.insert(name, sources.size());
                sources.append({name, file, -1});
            }
        }
    }
    // Members in memory that no line names follow the files.
    for (int i = 0; i < m_memory.size(); ++i) {
        const QString &name = m_memory.at(i).first;
        if (!name.isEmpty() && name != QLatin1String(HeaderMember) && !position.contains(name)) {
            position.insert(name, sources.size());
            sources.append({name, QString(), i});
        }
    }

    const QByteArray headerBytes = headerText(m_header);
    const int count = sources.size() + 1;
    resetProgress(count);
    if (onBeforePack)
        onBeforePack(*this);

    // Deflate each member once; keep the deflated data unless it is larger than the file.
    std::vector<std::unique_ptr<PreparedMember>> prepared;
    prepared.reserve(size_t(count));
    auto memberName = [&](int index) {
        return index < sources.size() ? sources.at(index).name : QString(HeaderMember);
    };
    z_stream zs{};
    if (deflateInit2(&zs, DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw PackError(E014.arg(memberName(0)));
    struct DeflateEnd {
        z_stream *zs;
        ~DeflateEnd() { deflateEnd(zs); }
    } deflateEndGuard{&zs};
    std::unique_ptr<char[]> scratch;
    size_t scratchSize = 0;
    auto prepare = [&](int index, PreparedMember &m) {
        m.crc = quint32(crc32(0, nullptr, 0));
        deflateReset(&zs);
        const size_t bound = size_t(deflateBound(&zs, uLong(m.rawSize)));
        if (scratchSize < bound) {
            scratch.reset(new char[bound]);
            scratchSize = bound;
        }
        zs.next_out = reinterpret_cast<Bytef *>(scratch.get());
        zs.avail_out = uInt(bound);
        qint64 done = 0;
        int rc = Z_OK;
        do {
            const qint64 n = std::min(ChunkSize, m.rawSize - done);
            const Bytef *in = reinterpret_cast<const Bytef *>(m.raw + done);
            m.crc = quint32(crc32(m.crc, in, uInt(n)));
            zs.next_in = const_cast<Bytef *>(in);
            zs.avail_in = uInt(n);
            done += n;
            rc = deflate(&zs, done == m.rawSize ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_ERROR)
                break;
            reportItemProgress(index, done, m.rawSize);
        } while (done < m.rawSize);
        if (rc != Z_STREAM_END)
            throw PackError(E014.arg(memberName(index)));
        const qint64 deflatedSize = qint64(zs.total_out);
        m.deflated = deflatedSize <= m.rawSize;
        if (m.deflated)
            m.deflatedData = QByteArray(scratch.get(), deflatedSize);
        memberDone();
    };

    try {
        const time_t now = time_t(QDateTime::currentSecsSinceEpoch());
        for (int i = 0; i < sources.size(); ++i) {
            auto m = std::make_unique<PreparedMember>();
            if (sources.at(i).memory >= 0) {
                m->owned = m_memory.at(sources.at(i).memory).second;
                m->raw = m->owned.constData();
                m->rawSize = m->owned.size();
                m->mtime = now;
                prepare(i, *m);
                prepared.push_back(std::move(m));
                continue;
            }
            m->file.setFileName(sources.at(i).path);
            if (!m->file.open(QIODevice::ReadOnly))
                throw PackError(E014.arg(sources.at(i).name));
            m->rawSize = m->file.size();
            if (m->rawSize > 0) {
                if (const uchar *mapped = m->file.map(0, m->rawSize)) {
                    m->raw = reinterpret_cast<const char *>(mapped);
                } else {
                    m->owned = m->file.readAll();
                    if (m->owned.size() != m->rawSize)
                        throw PackError(E014.arg(sources.at(i).name));
                    m->raw = m->owned.constData();
                }
            }
            m->mtime = time_t(QFileInfo(m->file).lastModified().toSecsSinceEpoch());
            prepare(i, *m);
            prepared.push_back(std::move(m));
        }
        auto header = std::make_unique<PreparedMember>();
        header->owned = headerBytes;
        header->raw = header->owned.constData();
        header->rawSize = header->owned.size();
        header->mtime = now;
        prepare(count - 1, *header);
        prepared.push_back(std::move(header));

        // A new file is built in memory and written whole with its trailer in
        // one go. An existing one is replaced through the library's work file
        // and a rename, so that a failure leaves it as it was.
        const bool inMemory = !target.exists();
        struct SourceFree {
            zip_source_t *source = nullptr;
            ~SourceFree()
            {
                if (source)
                    zip_source_free(source);
            }
        } buffer;
        std::unique_ptr<zip_t, ZipDiscard> z;
        if (inMemory) {
            zip_error_t zerr;
            zip_error_init(&zerr);
            buffer.source = zip_source_buffer_create(nullptr, 0, 0, &zerr);
            if (buffer.source) {
                zip_source_keep(buffer.source); // the archive lets go of its own reference
                z.reset(zip_open_from_source(buffer.source, ZIP_CREATE | ZIP_TRUNCATE, &zerr));
                if (!z)
                    zip_source_free(buffer.source); // the reference the failed open kept
            }
            zip_error_fini(&zerr);
        } else {
            int error = 0;
            z.reset(zip_open(encodedPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
        }
        if (!z)
            throw PackError(E016.arg(QDir::toNativeSeparators(path)));
        for (int i = 0; i < count; ++i) {
            const QByteArray name =
                i < sources.size() ? toCp1252(sources.at(i).name) : QByteArray(HeaderMember);
            PreparedMember *m = prepared[size_t(i)].get();
            zip_source_t *src = zip_source_function(z.get(), preparedSource, m);
            if (!src)
                throw PackError(E014.arg(fromCp1252(name)));
            // Raw names in the code page: no UTF-8 flag, no conversion.
            const zip_int64_t idx = zip_file_add(z.get(), name.constData(), src, ZIP_FL_ENC_CP437);
            if (idx < 0) {
                zip_source_free(src);
                throw PackError(E014.arg(fromCp1252(name)));
            }
            const zip_int32_t method = m->deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
            // Plain DOS attributes (archive bit): the receiving side is a Windows program, and
            // unzip then gives extracted files the user's default permissions.
            if (zip_set_file_compression(z.get(), zip_uint64_t(idx), method, 0) != 0 ||
                zip_file_set_external_attributes(z.get(), zip_uint64_t(idx), 0, ZIP_OPSYS_DOS,
                                                 0x20) != 0)
                throw PackError(E014.arg(fromCp1252(name)));
        }
        if (zip_close(z.get()) != 0)
            throw PackError(E016.arg(QDir::toNativeSeparators(path)));
        z.release();
        prepared.clear();
        QByteArray archive;
        if (inMemory) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_source_stat(buffer.source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
                st.size > zip_uint64_t(std::numeric_limits<qsizetype>::max()) ||
                zip_source_open(buffer.source) != 0)
                throw PackError(E016.arg(QDir::toNativeSeparators(path)));
            archive.resize(qsizetype(st.size));
            const zip_int64_t n = zip_source_read(buffer.source, archive.data(), st.size);
            zip_source_close(buffer.source);
            if (n != zip_int64_t(st.size))
                throw PackError(E016.arg(QDir::toNativeSeparators(path)));
        }

        try {
            finishProgress(count - 1);
        } catch (const PackAbort &) {
            // Stopped at the very end: a file without its trailer must not stay behind.
            if (!inMemory)
                QFile::remove(path);
            throw;
        }

        if (inMemory) {
            archive += trailerFor(QCryptographicHash::hash(archive, QCryptographicHash::Md5),
                                  headerBytes);
            QFile f(path);
            // Created here: nothing half-written stays behind a failure.
            if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw PackError(E016.arg(QDir::toNativeSeparators(path)));
            if (f.write(archive) != archive.size() || !f.flush()) {
                f.close();
                QFile::remove(path);
                throw PackError(E016.arg(QDir::toNativeSeparators(path)));
            }
            f.close();
        } else {
            // The trailer goes after the end record, once the library has released the file.
            QFile f(path);
            if (!f.open(QIODevice::ReadWrite))
                throw PackError(E016.arg(QDir::toNativeSeparators(path)));
            QCryptographicHash md5(QCryptographicHash::Md5);
            const qint64 zipSize = f.size();
            if (const uchar *mapped = zipSize > 0 ? f.map(0, zipSize) : nullptr) {
                md5.addData(QByteArrayView(mapped, zipSize));
                f.unmap(const_cast<uchar *>(mapped));
            } else if (!md5.addData(&f)) {
                throw PackError(E016.arg(QDir::toNativeSeparators(path)));
            }
            const QByteArray trailer = trailerFor(md5.result(), headerBytes);
            if (!f.seek(f.size()) || f.write(trailer) != TrailerSize || !f.flush())
                throw PackError(E016.arg(QDir::toNativeSeparators(path)));
            f.close();
        }
    } catch (...) {
        m_active = false;
        if (wasOpen && QFileInfo::exists(path)) {
            try {
                openArchive();
            } catch (const PackError &) {
            }
        }
        throw;
    }
    m_headerLoaded = true;
    if (wasOpen)
        openArchive();
    if (!m_cancelled && onAfterPack)
        onAfterPack(*this);
}

// Streams one member in chunks, passing the data, its length and the running total including that
// chunk. The archive must be open and the index valid.
void TCustomPacker::readMember(int index,
                               const std::function<void(const char *, qint64, qint64)> &chunk)
{
    const QString name = m_members.at(index).name;
    std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(m_zip, zip_uint64_t(index), 0));
    if (!in)
        throw PackError(E014.arg(name));
    QByteArray buffer(qsizetype(ChunkSize), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            throw PackError(E014.arg(name));
        if (n == 0)
            break;
        done += n;
        chunk(buffer.constData(), n, done);
    }
    // A member that ends early or runs past its listed size is an error even when no read failed.
    if (done != m_members.at(index).size)
        throw PackError(E014.arg(name));
}

void TCustomPacker::extractMember(int index, const QString &target, bool reportProgress)
{
    const QString name = m_members.at(index).name;
    // The target lies in the unpack's own work folder, which moves into place
    // only once every member is whole: it is written directly.
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw PackError(E014.arg(name));
    const qint64 total = m_members.at(index).size;
    readMember(index, [&](const char *data, qint64 n, qint64 done) {
        if (out.write(data, n) != n)
            throw PackError(E014.arg(name));
        if (reportProgress)
            reportItemProgress(index, done, total);
    });
    if (!out.flush())
        throw PackError(E014.arg(name));
    // The time is set after the flush, since a later write would move it again, and before close,
    // since the file must be open for it.
    zip_stat_t st;
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
        out.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(st.mtime)),
                        QFileDevice::FileModificationTime);
    out.close();
    // Write errors can show up as late as the close, so the state is looked at once more.
    if (out.error() != QFileDevice::NoError)
        throw PackError(E014.arg(name));
}

QByteArray TCustomPacker::readMemberBytes(int index, bool reportProgress)
{
    const qint64 total = m_members.at(index).size;
    QByteArray bytes;
    if (total <= MaxHeaderSize)
        bytes.reserve(qsizetype(total));
    readMember(index, [&](const char *data, qint64 n, qint64 done) {
        bytes.append(data, qsizetype(n));
        if (reportProgress)
            reportItemProgress(index, done, total);
    });
    return bytes;
}

bool TCustomPacker::sourceEquals(const QString &name, const QByteArray &bytes,
                                 const QString &baseDir) const
{
    const int memory = memoryMemberIndex(name);
    if (memory >= 0)
        return m_memory.at(memory).second == bytes;
    QFile file(baseDir + '/' + name);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    const QByteArray onDisk = file.readAll();
    return file.error() == QFileDevice::NoError && onDisk == bytes;
}

bool TCustomPacker::memberMatches(int index, const QString &baseDir)
{
    const int memory = memoryMemberIndex(m_members.at(index).name);
    if (memory < 0)
        return memberEquals(index, baseDir + '/' + m_members.at(index).name);
    // The whole member is read even when the sizes differ: its checksum is checked at its end.
    return readMemberBytes(index, false) == m_memory.at(memory).second;
}

// A file that cannot be opened or differs in size counts as different without reading the member.
bool TCustomPacker::memberEquals(int index, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != m_members.at(index).size)
        return false;
    QByteArray onDisk(qsizetype(ChunkSize), Qt::Uninitialized);
    bool same = true;
    // The whole member is read even after a difference: its checksum is checked at its end.
    readMember(index, [&](const char *data, qint64 n, qint64) {
        if (same)
            same = file.read(onDisk.data(), n) == n &&
                   std::memcmp(data, onDisk.constData(), size_t(n)) == 0;
    });
    return same;
}

void TCustomPacker::unpack(int index)
{
    if (m_fileName.trimmed().isEmpty())
        throw PackError(E004);
    const QString path = filePath();
    if (!QFileInfo(path).isFile())
        throw PackError(E003.arg(QDir::toNativeSeparators(path)));
    bool opened = false;
    try {
        // The trailer decides first, so that a short or foreign file reads as invalid.
        raiseCheck(checkTrailer());
        opened = openArchive();
        const int count = itemCount();
        if (index < -1 || index >= count)
            throw PackError(OutOfRange);
        QVector<int> selection;
        if (index == -1) {
            for (int i = 0; i < count; ++i)
                if (!isHeader(i))
                    selection << i;
        } else {
            selection << index;
        }
        for (int i : selection)
            requireSafeName(i);
        m_selected = selection;
        m_selecting = true;
        m_unpacked.clear();
        m_unpackedFrom = {};
        resetProgress(selection.size());
        if (onBeforeUnpack)
            onBeforeUnpack(*this);
        // The members go to a work folder first and move into the base folder
        // together once every one was read whole: a damaged member (or a stop
        // from the progress handler) leaves the folder as it was.
        const QString base = QDir(m_baseDirectory).absolutePath();
        // Members held in memory are read into memory, never into a file.
        StagingFolder staging(base);
        QHash<QString, QByteArray> inMemory;
        int files = -1; // the first member that goes to a file
        const auto intoMemory = [this](const QString &name) {
            return m_unpackIntoMemory || memoryMemberIndex(name) >= 0;
        };
        for (int i : selection)
            if (files < 0 && !intoMemory(m_members.at(i).name))
                files = i;
        if (files >= 0 && !staging.open())
            throw PackError(E014.arg(m_members.at(files).name));
        for (int i : selection) {
            const QString &name = m_members.at(i).name;
            if (intoMemory(name))
                inMemory.insert(name, readMemberBytes(i, true));
            else
                extractMember(i, staging.pathFor(name), true);
            memberDone();
        }
        finishProgress(selection.isEmpty() ? 0 : selection.last());
        if (files >= 0 && !staging.commit())
            throw PackError(E014.arg(m_members.at(files).name));
        m_unpacked = inMemory;
        const QFileInfo unpacked(path);
        m_unpackedFrom = {unpacked.absoluteFilePath(), unpacked.size(), unpacked.lastModified()};
        loadHeaderIfNeeded();
        m_selecting = false;
        m_selected.clear();
    } catch (...) {
        m_selecting = false;
        m_selected.clear();
        m_active = false;
        if (opened)
            close();
        throw;
    }
    if (!m_cancelled && onAfterUnpack)
        onAfterUnpack(*this);
}

TPackCheck TCustomPacker::testIntegrity(bool silent)
{
    if (m_tempDirectory.isEmpty() || !QFileInfo(m_tempDirectory).isDir())
        throw PackError(E006);
    if (m_baseDirectory.isEmpty() || !QFileInfo(m_baseDirectory).isDir())
        throw PackError(E007);
    bool opened = false;
    TPackCheck result = pcOk;
    const QString base = m_baseDirectory;
    try {
        result = checkTrailer();
        if (result == pcOk) {
            opened = openArchive();
            const int count = itemCount();
            if (count == 0)
                throw PackError(E010);
            const QString baseDir = QDir(base).absolutePath();
            for (int i = 0; i < count; ++i)
                if (!isHeader(i))
                    requireSafeName(i);
            for (int i = 0; i < count; ++i) {
                if (isHeader(i) || memoryMemberIndex(m_members.at(i).name) >= 0)
                    continue;
                const QString source = baseDir + '/' + m_members.at(i).name;
                if (!QFileInfo(source).isFile())
                    throw PackError(E011.arg(QDir::toNativeSeparators(source)));
            }
            m_baseDirectory = m_tempDirectory;
            // What the last unpack of this very file read into memory (every
            // member whole, its checksum checked) is compared as it was read;
            // any other member is read again and compared as it comes.
            const QFileInfo file(filePath());
            const bool unpackedStill = m_unpackedFrom.path == file.absoluteFilePath() &&
                                       m_unpackedFrom.size == file.size() &&
                                       m_unpackedFrom.modified == file.lastModified();
            for (int i = 0; i < count; ++i) {
                const auto held = unpackedStill ? m_unpacked.constFind(m_members.at(i).name)
                                                : m_unpacked.constEnd();
                const bool same =
                    isHeader(i) || (held != m_unpacked.constEnd()
                                        ? sourceEquals(m_members.at(i).name, *held, baseDir)
                                        : memberMatches(i, baseDir));
                if (!same) {
                    result = pcFileCorrupt;
                    break;
                }
                bool cancel = false;
                if (onIntegrity)
                    onIntegrity(*this, int(qint64(i + 1) * 100 / count), cancel);
                if (cancel)
                    throw PackAbort(QString());
            }
            m_baseDirectory = base;
        }
    } catch (...) {
        m_baseDirectory = base;
        if (opened)
            close();
        throw;
    }
    if (opened)
        close();
    if (!silent)
        raiseCheck(result);
    return result;
}

} // namespace qov
