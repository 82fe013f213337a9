#pragma once
// All-or-nothing extraction into a folder: the files are written into a
// hidden work folder beside the target and moved into the target only when
// every one of them was written whole. Until then the target stays exactly as
// it was; a failure while moving puts back what had already moved.
#include <QString>
#include <QStringList>

namespace qov
{

class StagingFolder
{
public:
    explicit StagingFolder(const QString &target);
    ~StagingFolder(); // an uncommitted work folder is removed with what it holds
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    // Creates the work folder: beside the target, or inside it when its
    // parent takes no new folder. False when neither can be created.
    bool open();
    // Where a file of the target (relative path) is written meanwhile.
    QString pathFor(const QString &relative) const;
    // Moves every file of the work folder to the same relative path in the
    // target, replacing files of the same name. False (and the target as it
    // was) when a file cannot be moved.
    bool commit();
    // The files committed, as paths in the target.
    const QStringList &committed() const { return m_committed; }

private:
    void removeWork();

    QString m_target;
    QString m_work;  // the files being extracted
    QString m_saved; // replaced files of the target, until the commit is done
    QStringList m_committed;
};

} // namespace qov
