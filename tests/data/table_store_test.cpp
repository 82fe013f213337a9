#include "test_support.h"

#include "data/query.h"
#include "data/settings.h"

#include <QFile>

using namespace qov;
using qov::test::DbTest;

TEST_F(DbTest, PostsAndReadsBackARow)
{
    Query q(db.get(), "QryCad");
    q.setSql("Select * From InfCad Where Empresa=:pEmpresa");
    q.setParam("pempresa", "12345678");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    q.insert();
    q.setValue("EMPRESA", "12345678");
    q.setValue("RAZAO", QStringLiteral("São Paulo Serviços"));
    q.post();
    q.close();
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asString("razao"), QStringLiteral("São Paulo Serviços"));
}
