#pragma once
// The institute's delivery file: a ZIP archive of the packed files plus a
// header member "_HDRFL__", followed by a 40-byte trailer ("ZUNK_2.0", the
// masked MD5 of every byte before it, the masked MD5 of the header text) that
// tells a genuine, complete file from a damaged or foreign one.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

typedef struct zip zip_t;

namespace qov
{

// Result of the trailer check and of the integrity test.
enum TPackCheck {
    pcOk = 0,
    pcHeaderCorrupt = 1,
    pcFileCorrupt = 2,
    pcInvalid = 4,
    pcMissing = 255,
};
QString packCheckName(TPackCheck check);

// One member of a packed file.
struct TPackItem {
    QString Path;     // directory part of the stored name, empty for the program's files
    QString FileName; // file name part of the stored name
    qint64 Size = 0;  // uncompressed bytes
    quint8 Ratio = 0; // percentage saved by compression
    bool IsHeader = false;
};

// A failure of the packer, carrying the text shown to the user.
class PackError : public std::runtime_error
{
public:
    explicit PackError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The operation was stopped from a progress handler; callers show it only if they choose.
class PackAbort : public PackError
{
public:
    using PackError::PackError;
};

class TCustomPacker
{
public:
    static constexpr const char *HeaderMember = "_HDRFL__";
    static constexpr const char *Signature = "ZUNK_2.0";
    static constexpr int TrailerSize = 40;
    // XORed into both digests of the trailer; only the first 16 bytes are used.
    static constexpr const char DigestMask[19] = "Qv24#pCk!ZnK@Trl7x";

    using ProgressHandler =
        std::function<void(TCustomPacker &sender, int itemIndex, int progress, bool &cancel)>;
    using IntegrityHandler = std::function<void(TCustomPacker &sender, int progress, bool &cancel)>;
    using NotifyHandler = std::function<void(TCustomPacker &sender)>;

    TCustomPacker();
    virtual ~TCustomPacker();
    TCustomPacker(const TCustomPacker &) = delete;
    TCustomPacker &operator=(const TCustomPacker &) = delete;

    // The packed file; a name without a folder lies in BaseDirectory.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    QString baseDirectory() const { return m_baseDirectory; }
    void setBaseDirectory(const QString &dir) { m_baseDirectory = dir; }
    QString tempDirectory() const { return m_tempDirectory; }
    void setTempDirectory(const QString &dir) { m_tempDirectory = dir; }

    // The header lines; the first read after a new file name loads them from
    // the file's header member when it exists and is not empty.
    const QStringList &header();
    void setHeader(const QStringList &lines);
    // What to pack: "mask;exclusion mask;attributes" per line.
    const QStringList &files() const { return m_files; }
    void setFiles(const QStringList &lines) { m_files = lines; }
    // A member held in memory instead of a file: packed under `name` where
    // the list names a file of that name (after the files when it names
    // none), read into memory by an unpack (unpackedMember) and compared with
    // these bytes by the integrity test. No file of it is read or written.
    void setMemoryMember(const QString &name, const QByteArray &bytes);
    void clearMemoryMembers();
    // What the last unpack read of a member held in memory.
    QByteArray unpackedMember(const QString &name) const { return m_unpacked.value(name); }
    // Unpack reads every member into memory (unpackedMember), none into a file:
    // a check of a file just packed whose sources are still at hand.
    void setUnpackIntoMemory(bool inMemory) { m_unpackIntoMemory = inMemory; }
    QString version() const;

    void pack();
    void unpack(int index);
    void unpackAll() { unpack(-1); }
    TPackCheck testIntegrity(bool silent);
    TPackCheck checkTrailer();
    int itemCount() const;
    void getItem(int index, TPackItem &item) const;
    // Opens the archive for ItemCount and GetItem; the file is not checked.
    void open() { openArchive(); }
    void close();
    bool isOpen() const { return m_zip != nullptr; }

    // The full path of the packed file.
    QString filePath() const;

    ProgressHandler onProgress;
    ProgressHandler onProgressItem;
    IntegrityHandler onIntegrity;
    NotifyHandler onBeforePack;
    NotifyHandler onAfterPack;
    NotifyHandler onBeforeUnpack;
    NotifyHandler onAfterUnpack;
    NotifyHandler onCancel;

private:
    struct Member {
        QByteArray rawName; // as stored, in the code page
        QString name;
        qint64 size = 0;
        qint64 compressedSize = 0;
    };

    bool openArchive(); // true when this call opened it
    void loadMembers();
    bool readHeaderMember(QByteArray *bytes);
    void loadHeaderIfNeeded();
    void raiseCheck(TPackCheck check) const;
    bool isHeader(int index) const;
    void requireSafeName(int index) const;
    void extractMember(int index, const QString &target, bool reportProgress);
    QByteArray readMemberBytes(int index, bool reportProgress);
    int memoryMemberIndex(const QString &name) const;
    // Whether member `index` has exactly the bytes of the file at `path`.
    bool memberEquals(int index, const QString &path);
    // Whether member `index` has exactly the bytes of its file in `baseDir`,
    // or of its bytes in memory.
    bool memberMatches(int index, const QString &baseDir);
    // Whether the source of member `name` (its file in `baseDir`, or its
    // bytes in memory) holds exactly `bytes`.
    bool sourceEquals(const QString &name, const QByteArray &bytes, const QString &baseDir) const;
    // Reads a member whole, chunk by chunk (data, size, bytes read so far);
    // a short or unreadable member throws.
    void readMember(int index, const std::function<void(const char *, qint64, qint64)> &chunk);

    void resetProgress(int count);
    void reportItemProgress(int index, qint64 done, qint64 total);
    void memberDone();
    void finishProgress(int index);
    void cancelOperation();

    QString m_fileName;
    QString m_baseDirectory;
    QString m_tempDirectory;
    QStringList m_header;
    QStringList m_files;
    QVector<QPair<QString, QByteArray>> m_memory;
    QHash<QString, QByteArray> m_unpacked;
    struct {
        QString path;
        qint64 size = -1;
        QDateTime modified;
    } m_unpackedFrom; // the file the last unpack read
    bool m_unpackIntoMemory = false;
    bool m_headerLoaded = false;

    zip_t *m_zip = nullptr;
    QVector<Member> m_members;

    bool m_selecting = false;
    QVector<int> m_selected;

    bool m_active = false;
    bool m_cancelled = false;
    int m_progressCount = 0;
    int m_progressDone = 0;
    int m_lastOverall = 0;
    int m_lastItemPercent = -1;
};

class TPacker : public TCustomPacker
{
public:
    using TCustomPacker::TCustomPacker;
};

} // namespace qov
