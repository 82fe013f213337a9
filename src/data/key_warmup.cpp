#include "data/key_warmup.h"

#include "data/database.h"

#include <QFileInfo>

namespace qov {

KeyWarmup::KeyWarmup(const QString &folder, const QByteArray &password)
{
    m_thread = std::thread([folder, password] {
        try {
            Database db(QStringLiteral("KeyWarmup"));
            db.setDirectory(folder);
            if (!QFileInfo(db.dataFile(QStringLiteral("InfCad"))).isFile())
                return;
            db.setPassword(password);
            db.connect();
            db.attach({QStringLiteral("InfCad")});
        } catch (...) {
            // The program's own opening of the folder meets and reports the same failure.
        }
    });
}

KeyWarmup::~KeyWarmup()
{
    wait();
}

void KeyWarmup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace qov
