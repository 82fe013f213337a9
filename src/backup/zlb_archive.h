#pragma once
// The backup archive: member blocks (zlib streams, or raw bytes when zlib
// cannot shrink them) one after the other from offset 0, then a directory of
// 532-byte entries written as one zlib stream, then a 36-byte trailer whose
// CRC-32 covers every byte before it. The file has no magic number: it is
// accepted when that CRC matches.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace qov
{

// A failure of the archive, carrying its (English) text.
class ZlbError : public std::runtime_error
{
public:
    explicit ZlbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum TFileCompressionLevel { fcNone = 0, fcFastest = 1, fcDefault = 2, fcMaximum = 3 };

// One directory entry; `toBytes`/`fromBytes` give its 532-byte form.
struct TZLBEntry {
    static constexpr int Size = 532;
    QString FileName; // no folder
    QString Path;     // folder without drive, only when paths are saved
    quint32 UncompressedSize = 0;
    quint32 StoredSize = 0;
    quint32 DataOffset = 0;
    quint32 CRC = 0;
    quint8 Stored = 0; // 1: the block holds the raw bytes
    quint8 Level = 0;  // compression level ordinal, 0 when stored

    QByteArray toBytes() const;
    static TZLBEntry fromBytes(const char *bytes);
};

struct TZLBTrailer {
    static constexpr int Size = 36;
    quint32 CRC = 0;
    quint32 EntryCount = 0;
    quint32 Version = 1;
    quint32 DirSize = 0;
    quint32 DirOffset = 0;
    quint8 DirCompressed = 0;

    QByteArray toBytes() const;
    static TZLBTrailer fromBytes(const char *bytes);
};

// A member to add: a file read from the disk, or bytes from memory under a
// name of their own (a member that need never lie on a disk).
struct TZLBMember {
    QString fileName; // the file, or the member's name when in memory
    QByteArray bytes;
    bool inMemory = false;

    static TZLBMember file(const QString &path) { return {path, QByteArray(), false}; }
    static TZLBMember memory(const QString &name, const QByteArray &bytes)
    {
        return {name, bytes, true};
    }
};

class TZLBArchive
{
public:
    TZLBArchive();
    ~TZLBArchive();
    TZLBArchive(const TZLBArchive &) = delete;
    TZLBArchive &operator=(const TZLBArchive &) = delete;

    TFileCompressionLevel compressionLevel() const { return m_level; }
    void setCompressionLevel(TFileCompressionLevel level) { m_level = level; }
    bool extractWithPath() const { return m_extractWithPath; }
    void setExtractWithPath(bool on) { m_extractWithPath = on; }
    bool checkCRC() const { return m_checkCRC; }
    void setCheckCRC(bool on) { m_checkCRC = on; }
    bool savePaths() const { return m_savePaths; }
    void setSavePaths(bool on) { m_savePaths = on; }
    bool recursePaths() const { return m_recursePaths; }
    void setRecursePaths(bool on) { m_recursePaths = on; }
    // Whether a written archive reaches the disk before it takes its name (the
    // default); off for a scratch archive that is flushed where it ends up.
    bool durable() const { return m_durable; }
    void setDurable(bool on) { m_durable = on; }

    bool openArchive(const QString &fileName);
    void createArchive(const QString &fileName);
    void closeArchive();
    int entryCount() const;
    void getEntry(int index, TZLBEntry &entry) const;
    int indexOfFile(const QString &fileName) const;
    void addFile(const QString &fileName);
    // Adds several members writing the archive once (all or none of them).
    void addFiles(const QStringList &fileNames);
    void addMembers(const QVector<TZLBMember> &members);
    // The whole file of a new archive of `members`, built in memory and not
    // written anywhere; the archive itself stays as it was.
    QByteArray newArchiveBytes(const QVector<TZLBMember> &members);
    void extractAll(const QString &folder);
    // Only the members of these names (any case) are extracted; the others are
    // neither read nor written. Empty: every member.
    void setExtractOnly(const QStringList &names) { m_extractOnly = names; }

    QString archiveName() const { return m_archiveName; }
    const TZLBTrailer &trailer() const { return m_trailer; }

    std::function<void(const QString &fileName, bool &replace)> onReplaceFile;
    std::function<void(const QString &fileName)> onFileExtracted;
    std::function<void(TZLBArchive &sender)> onArchiveOpened;
    std::function<void(const QString &message, int percentage)> onProgress;

private:
    int zlibLevel() const;
    QString entryKey(const QString &path, const QString &name) const;
    void progress(const QString &message, qint64 done, qint64 total);
    void idle();
    // The entries of `members` after the `kept` ones; throws on a name taken.
    QVector<TZLBEntry> newEntries(const QVector<TZLBEntry> &kept,
                                  const QVector<TZLBMember> &members) const;
    // Writes the blocks of `members` from `offset` on, then the directory of
    // the kept and the new entries and the trailer, through `put`; `crc`
    // holds the CRC of what came before.
    void writeMembers(const QVector<TZLBEntry> &kept, const QVector<TZLBMember> &members,
                      QVector<TZLBEntry> &added, qint64 offset, quint32 &crc,
                      const std::function<void(const QByteArray &)> &put);

    TFileCompressionLevel m_level = fcDefault;
    bool m_extractWithPath = false;
    bool m_checkCRC = false;
    bool m_savePaths = false;
    bool m_recursePaths = false;
    bool m_durable = true;
    QStringList m_extractOnly;

    QString m_archiveName;
    TZLBTrailer m_trailer;
    QVector<TZLBEntry> m_entries;
    bool m_isNew = false;
    bool m_destroying = false;
};

} // namespace qov
