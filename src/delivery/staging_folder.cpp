/*
 * Collects files in a hidden work folder and moves them into the target as one transaction. The
 * caller runs open, writes each file at the path given by pathFor, and then calls commit. The work
 * folder lies inside a target that already exists and beside one that does not; it holds "files"
 * for the new files and "saved" for those they replace. Commit records each move so that a failure
 * can be undone, and the destructor removes whatever work folder is left.
 */
#include "delivery/staging_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

namespace qov
{

namespace
{

bool moveFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// exists() follows links and answers false for a dangling one, which still occupies the name.
bool existsOrLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A new, empty hidden folder in `parent`; empty when none can be made.
QString makeWorkFolder(const QString &parent, const QString &name)
{
    // A long name would push the folder's name past what the file system takes.
    const QString base = QFile::encodeName(name).size() > 200 ? QStringLiteral("qov") : name;
    // Another random name is tried only when this one is taken; any other failure of mkdir ends
    // the search.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            QStringLiteral("%1/.%2.%3.part")
                .arg(parent, base)
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (QDir().mkdir(path))
            return path;
        if (!existsOrLink(path))
            return QString();
    }
    return QString();
}

} // namespace

StagingFolder::StagingFolder(const QString &target)
    : m_target(QDir::cleanPath(QDir(target).absolutePath()))
{
}

StagingFolder::~StagingFolder()
{
    removeWork();
}

// Drops the work of an earlier open first. A target that exists but is not a folder gets no work
// folder, and the answer is false.
bool StagingFolder::open()
{
    removeWork();
    const QFileInfo target(m_target);
    QString root;
    if (target.isDir()) {
        // Inside the target: on its file system, so every move is a rename.
        root = makeWorkFolder(m_target, QStringLiteral("qov-extract"));
    } else if (!existsOrLink(m_target) && QDir().mkpath(target.absolutePath())) {
        // Beside a target that does not exist yet: the whole folder is renamed into place.
        root = makeWorkFolder(target.absolutePath(), target.fileName());
    }
    if (root.isEmpty())
        return false;
    m_work = root + QStringLiteral("/files");
    m_saved = root + QStringLiteral("/saved");
    if (!QDir().mkdir(m_work)) {
        QDir(root).removeRecursively();
        m_work.clear();
        m_saved.clear();
        return false;
    }
    return true;
}

QString StagingFolder::pathFor(const QString &relative) const
{
    return m_work + QLatin1Char('/') + relative;
}

bool StagingFolder::commit()
{
    if (m_work.isEmpty())
        return false;
    m_committed.clear();
    QStringList files;
    QDirIterator it(m_work, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_work).relativeFilePath(it.next());
    // Sorting makes the order of the moves, and of committed(), independent of the order in which
    // the folder is read.
    files.sort();

    // With no target yet, one rename puts the whole tree in place; removeWork then clears the
    // emptied root around it.
    if (!existsOrLink(m_target)) {
        if (!moveFile(m_work, m_target))
            return false;
        for (const QString &f : files)
            m_committed << m_target + QLatin1Char('/') + f;
        removeWork();
        return true;
    }

    // A folder where a file should go cannot be replaced: refused before anything moves.
    for (const QString &f : files)
        if (QFileInfo(m_target + QLatin1Char('/') + f).isDir())
            return false;

    // One finished move, kept for undoing. CreatedDir uses only `from`; Saved goes from the target
    // to the saved folder, Moved from the work folder to the target.
    struct Step {
        enum Kind { CreatedDir, Saved, Moved } kind;
        QString from, to;
    };
    std::vector<Step> done;
    bool ok = true;
    for (const QString &f : files) {
        const QString dest = m_target + QLatin1Char('/') + f;
        const QString folder = QFileInfo(dest).absolutePath();
        QStringList missing;
        // Climbs from the file's folder to the first one that exists, stopping at the target. For
        // "a/b/c.txt" in an empty /t the list becomes /t/a, /t/a/b, parents first as mkdir needs.
        for (QString d = folder; d.size() > m_target.size() && !existsOrLink(d);
             d = QFileInfo(d).absolutePath())
            missing.prepend(d);
        for (const QString &d : missing) {
            if (!QDir().mkdir(d)) {
                ok = false;
                break;
            }
            done.push_back({Step::CreatedDir, d, QString()});
        }
        if (!ok)
            break;
        // The old file is moved aside rather than overwritten, since the undo needs it.
        if (existsOrLink(dest)) {
            const QString saved = m_saved + QLatin1Char('/') + f;
            if (!QDir().mkpath(QFileInfo(saved).absolutePath()) || !moveFile(dest, saved)) {
                ok = false;
                break;
            }
            done.push_back({Step::Saved, dest, saved});
        }
        if (!moveFile(pathFor(f), dest)) {
            ok = false;
            break;
        }
        done.push_back({Step::Moved, pathFor(f), dest});
    }
    // Reverse order matters: a new file must leave its place before the saved one returns, and
    // rmdir removes a folder only once it is empty.
    if (!ok) {
        // Everything back as it was, last step first.
        for (auto s = done.rbegin(); s != done.rend(); ++s) {
            switch (s->kind) {
            case Step::CreatedDir:
                QDir().rmdir(s->from);
                break;
            case Step::Saved:
                moveFile(s->to, s->from);
                break;
            case Step::Moved:
                moveFile(s->to, s->from);
                break;
            }
        }
        return false;
    }
    for (const QString &f : files)
        m_committed << m_target + QLatin1Char('/') + f;
    removeWork();
    return true;
}

void StagingFolder::removeWork()
{
    if (m_work.isEmpty())
        return;
    // The parent of m_work is the root of the work folder, so the saved originals go together with
    // the new files.
    QDir(QFileInfo(m_work).absolutePath()).removeRecursively();
    m_work.clear();
    m_saved.clear();
}

} // namespace qov
