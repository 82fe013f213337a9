#pragma once
// A file written beside its target and renamed over it only when complete and
// flushed to the disk: whoever reads the target sees the old file or the new
// one, never a part, and a write that fails (or a process killed halfway)
// leaves the old file as it was.
//
// Work files beside a target are named ".<name>.<process id>-<8 hex digits>"
// (a library writing into one adds its own suffix), so that a later run can
// tell those of ended processes from those being written.
#include <QFile>
#include <QString>

namespace qov
{

class ReplacingFile
{
public:
    // `durable`: the data reaches the disk before the rename (a file the
    // user keeps); a scratch copy that a crash may lose skips the flush.
    explicit ReplacingFile(const QString &target, bool durable = true);
    ~ReplacingFile(); // an uncommitted file is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool open();
    bool write(const char *data, qint64 size) { return m_file.write(data, size) == size; }
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // The work file with everything written so far in it, for a check before
    // the commit; empty when it cannot be flushed.
    QString writtenPath();
    // Flushes the new file to the disk and puts it in place (a rename over
    // the target, then the folder flushed).
    bool commit();

private:
    QString m_target;
    QFile m_file;
    bool m_durable = true;
    bool m_committed = false;
};

// A new work-file name beside `target` for this process (see above).
QString workFileBeside(const QString &target);
// Removes the work files beside `target` - its own and any a library added
// to their names - whose process has ended; answers how many went.
int removeDeadWorkFilesBeside(const QString &target);
// The same in one look at `folder` for every target whose whole name matches
// the regular expression `targetName` (a batch that writes many files there).
int removeDeadWorkFilesIn(const QString &folder, const QString &targetName);

// Writes a file's data and a folder's entries through to the disk.
bool syncFile(const QString &path);
bool syncFolder(const QString &folder);
// Renames `from` over `to` once `from` is on the disk, then flushes the folder.
bool replaceWithSynced(const QString &from, const QString &to);

} // namespace qov
