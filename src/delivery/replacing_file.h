#pragma once
// A file written beside its target and renamed over it only when complete:
// whoever reads the target sees the old file or the new one, never a part,
// and a write that fails leaves the old file as it was.
#include <QFile>
#include <QString>

namespace qov
{

class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile(); // an uncommitted file is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool open();
    bool write(const char *data, qint64 size) { return m_file.write(data, size) == size; }
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the new file in place (a rename over the target).
    bool commit();

private:
    QString m_target;
    QFile m_file;
    bool m_committed = false;
};

} // namespace qov
