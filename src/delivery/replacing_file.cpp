#include "delivery/replacing_file.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace qov
{

ReplacingFile::ReplacingFile(const QString &target) : m_target(target) {}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed && m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

bool ReplacingFile::open()
{
    const QFileInfo target(m_target);
    // The work file's name adds 10 characters to the target's; a name near the
    // file system's limit of 255 bytes gets a short one instead.
    const QString base = QFile::encodeName(target.fileName()).size() > 240 ? QStringLiteral("qov")
                                                                           : target.fileName();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3")
                                 .arg(target.absolutePath(), base)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        m_file.setFileName(name);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (QFileInfo::exists(name))
            continue;
        return false;
    }
    return false;
}

bool ReplacingFile::commit()
{
    if (!m_file.isOpen() || m_file.error() != QFileDevice::NoError || !m_file.flush())
        return false;
    m_file.close();
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        m_file.remove();
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace qov
