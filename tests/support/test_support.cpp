#include "test_support.h"

#include "data/settings.h"

#include <QDir>

namespace qov::test {

TempHome::TempHome()
{
    m_previousHome = qgetenv("QOV_HOME");
    qputenv("QOV_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_previousHome.isEmpty())
        qunsetenv("QOV_HOME");
    else
        qputenv("QOV_HOME", m_previousHome);
}

void DbTest::SetUp()
{
    scope = std::make_unique<ScopedMessages>(&recorder);
    db = std::make_unique<Database>();
    db->setDirectory(home.path());
    db->setPassword(settings::tablePassword());
    db->connect();
    db->createMissingTables();
}

void DbTest::TearDown()
{
    db.reset();
    scope.reset();
}

QString builtProgram(const QString &name) { return QDir(QOV_BINARY_DIR).filePath(name); }

} // namespace qov::test
