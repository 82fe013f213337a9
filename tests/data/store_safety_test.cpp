// Key derivations, writes of changed columns only, honest repair and
// concurrent writers of the table store.
#include "test_support.h"

#include "base/messages.h"
#include "base/settings.h"
#include "data/dmquestionario.h"
#include "data/key_derivation.h"
#include "data/key_warmup.h"
#include "data/maintenance.h"
#include "data/query.h"

#include <sqlcipher/sqlite3.h>

#include <openssl/evp.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>

using namespace qov;
using namespace qov::test;

namespace
{

void addCompany(Database &db, const QString &empresa)
{
    db.execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO) values ('2024', :e, "
               "'0001', '95', 'Empresa')",
               {{"e", empresa}});
    db.execute("insert into InfEmp (ANOPESQ, EMPRESA) values ('2024', :e)", {{"e", empresa}});
    db.execute("insert into InfReg (ANOPESQ, EMPRESA) values ('2024', :e)", {{"e", empresa}});
}

int totalChanges(Database &db)
{
    return sqlite3_total_changes(db.handle());
}

} // namespace

TEST(KeyDerivation, AgreesWithTheLibraryAndTheStandardVectors)
{
    // RFC 6070's first vectors, then the library's own derivation over the
    // cases where a hand-made one goes wrong: a password longer than a SHA-1
    // block (hashed first), one exactly a block, an empty salt, a key that ends
    // inside a block and one iteration.
    EXPECT_EQ(pbkdf2HmacSha1("password", "salt", 2, 20).toHex(),
              "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    EXPECT_EQ(pbkdf2HmacSha1("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt",
                             4096, 25)
                  .toHex(),
              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    struct Case {
        QByteArray password;
        QByteArray salt;
        int iterations;
        int keySize;
    };
    const QByteArray salt16 = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const Case cases[] = {
        {"vurt847362", salt16, 64000, 32},
        {QByteArray(64, 'k'), salt16, 1000, 32},
        {QByteArray(65, 'k'), salt16, 1000, 32},
        {QByteArray(200, 'z'), "", 3, 41},
        {"", salt16, 1, 32},
        {"senha", salt16, 2, 60},
    };
    for (const Case &c : cases) {
        QByteArray expected(c.keySize, '\0');
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(c.password.constData(), int(c.password.size()),
                                         reinterpret_cast<const unsigned char *>(c.salt.constData()),
                                         int(c.salt.size()), c.iterations, c.keySize,
                                         reinterpret_cast<unsigned char *>(expected.data())),
                  1);
        EXPECT_EQ(pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.keySize).toHex(),
                  expected.toHex())
            << c.password.size() << " " << c.iterations << " " << c.keySize;
    }
}

TEST_F(DbTest, OneKeyDerivationServesEveryTableOfAFolder)
{
    // Every table file of a folder shares its salt (the first 16 bytes).
    const QStringList files = QDir(home.path()).entryList({"*.dat"}, QDir::Files);
    ASSERT_GT(files.size(), 10);
    const QByteArray salt = readAll(home.file(files.first())).left(16);
    for (const QString &f : files)
        EXPECT_EQ(readAll(home.file(f)).left(16), salt) << f.toStdString();

    // A cold process: opening the company, its lookups and a new table derive one key.
    db.reset();
    Database::forgetDerivedKeys();
    const int before = Database::keyDerivationCount();
    {
        TDmquestionario dm;
        dm.start(home.path());
        EXPECT_FALSE(dm.abreEmpresa("12345678"));
        addCompany(dm.DbQov, "12345678");
        ASSERT_TRUE(dm.abreEmpresa("12345678"));
        dm.AbreMunicipios("SP");
        dm.qryCnae->open();
        dm.qryLograd->open();
        dm.DbQov.createTable(TableDef{"Extra", {{"ID", ColumnType::Integer, 0, false}}, {}});
        EXPECT_EQ(dm.DbQov.scalar("select count(1) from Extra").toInt(), 0);
        EXPECT_EQ(readAll(home.file("Extra.dat")).left(16), salt);
    }
    EXPECT_EQ(Database::keyDerivationCount() - before, 1);

    // A file from elsewhere (another folder's salt) costs one more, once.
    QTemporaryDir other;
    {
        Database o;
        o.setDirectory(other.path());
        o.setPassword(settings::tablePassword());
        o.connect();
        o.createTable(TableDef{"Alheia", {{"ID", ColumnType::Integer, 0, false}}, {}});
        o.execute("insert into Alheia values (7)");
    }
    ASSERT_NE(readAll(QDir(other.path()).filePath("Alheia.dat")).left(16), salt);
    ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath("Alheia.dat"), home.file("Alheia.dat")));
    Database::forgetDerivedKeys();
    const int cold = Database::keyDerivationCount();
    Database again;
    again.setDirectory(home.path());
    again.setPassword(settings::tablePassword());
    again.connect();
    EXPECT_EQ(again.scalar("select count(1) from InfCad").toInt(), 1);
    EXPECT_EQ(again.scalar("select ID from Alheia").toInt(), 7);
    EXPECT_EQ(again.scalar("select count(1) from InfEmp").toInt(), 1);
    EXPECT_EQ(again.scalar("select count(1) from Alheia").toInt(), 1);
    EXPECT_EQ(Database::keyDerivationCount() - cold, 2);
}

TEST_F(DbTest, AWarmUpDerivesTheFolderKeyAndSaysWhenItDerives)
{
    // The notice of a derivation comes once per call, and the key does not
    // depend on who listens.
    const QByteArray salt16 = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    for (int keySize : {20, 32, 60}) {
        int notices = 0;
        EXPECT_EQ(pbkdf2HmacSha1("senha", salt16, 50, keySize, [&notices] { ++notices; }),
                  pbkdf2HmacSha1("senha", salt16, 50, keySize))
            << keySize;
        EXPECT_EQ(notices, 1) << keySize;
    }

    // A warm-up on the folder derives its key: opening the company afterwards
    // derives none.
    addCompany(*db, "12345678");
    db.reset();
    Database::forgetDerivedKeys();
    const int before = Database::keyDerivationCount();
    {
        KeyWarmup warmup(home.path(), settings::tablePassword());
        warmup.waitUntilDeriving();
        warmup.wait();
    }
    EXPECT_EQ(Database::keyDerivationCount() - before, 1);
    {
        TDmquestionario dm;
        dm.start(home.path());
        ASSERT_TRUE(dm.abreEmpresa("12345678"));
    }
    EXPECT_EQ(Database::keyDerivationCount() - before, 1);

    // A folder without tables and one that cannot be read: the warm-up
    // derives nothing and the wait for its derivation ends all the same.
    QTemporaryDir empty;
    for (const QString &folder : {empty.path(), empty.filePath("absent/deeper")}) {
        Database::forgetDerivedKeys();
        const int cold = Database::keyDerivationCount();
        KeyWarmup warmup(folder, settings::tablePassword());
        warmup.waitUntilDeriving();
        warmup.wait();
        EXPECT_EQ(Database::keyDerivationCount(), cold) << folder.toStdString();
    }
}

TEST_F(DbTest, ASaveWritesOnlyTheColumnsItChanged)
{
    addCompany(*db, "12345678");
    // Two editors of the same row, as two programs would be.
    Query first(db.get(), "first"), second(db.get(), "second");
    for (Query *q : {&first, &second}) {
        q->setSql("Select * from InfCad Where Empresa=:pEmpresa");
        q->setParam("pEmpresa", "12345678");
        q->open();
        q->edit();
    }
    // An unchanged row writes nothing at all (a topic switch, a close).
    const int quiet = totalChanges(*db);
    first.post();
    first.edit();
    first.setValue("RAZAO", "Empresa"); // the value it already has
    first.post();
    EXPECT_EQ(totalChanges(*db), quiet);

    first.edit();
    first.setValue("RAZAO", "Razão do primeiro");
    first.post();
    second.setValue("NFANTEMP", "Fantasia do segundo");
    second.post();
    EXPECT_EQ(db->scalar("select RAZAO from InfCad").toString(), "Razão do primeiro");
    EXPECT_EQ(db->scalar("select NFANTEMP from InfCad").toString(), "Fantasia do segundo");
}

namespace
{

// Rewrites a table's descriptor: its first index now names `column`.
void pointIndexAt(const QString &idxPath, const QString &column, bool unique)
{
    QFile f(idxPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonArray indexes = root["indexes"].toArray();
    ASSERT_FALSE(indexes.isEmpty());
    QJsonObject ix = indexes[0].toObject();
    ix["columns"] = QJsonArray{column};
    ix["unique"] = unique;
    indexes[0] = ix;
    root["indexes"] = indexes;
    writeFile(idxPath, QJsonDocument(root).toJson());
}

} // namespace

TEST_F(DbTest, RepairTellsWhatItCouldNotRepair)
{
    addCompany(*db, "11111111");
    db->releaseAll();
    // 1. InfEmp's files are a copy of InfCad's: refused, and the file is left as it was.
    for (const char *ext : {".dat", ".idx"}) {
        QFile::remove(home.file(QString("InfEmp") + ext));
        ASSERT_TRUE(
            QFile::copy(home.file(QString("InfCad") + ext), home.file(QString("InfEmp") + ext)));
    }
    const QByteArray copied = readAll(home.file("InfEmp.dat"));
    // 2. InfCad's descriptor builds its unique index on a column that does not exist.
    pointIndexAt(home.file("InfCad.idx"), "NAOEXISTE", true);
    // 3. A table the program does not know, with the same fault: nothing to mend it from.
    db->createTable(
        TableDef{"Extra", {{"ID", ColumnType::Integer, 0, false}}, {{"Extra_ID", {"ID"}, false}}});
    db->releaseAll();
    pointIndexAt(home.file("Extra.idx"), "NAOEXISTE", true);

    TDmquestionario dm;
    dm.start(home.path());
    EXPECT_FALSE(ReparaBancoDados(dm));
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{"Não foi possível reparar banco de dados. Tabela: InfEmp"});
    EXPECT_EQ(readAll(home.file("InfEmp.dat")), copied); // its inner table not renamed
    EXPECT_THROW(dm.DbQov.scalar("select count(1) from InfEmp"), DbError);

    // InfCad was truly repaired from its definition: an index on EMPRESA, many companies.
    EXPECT_NO_THROW(
        dm.DbQov.execute("insert into InfCad (ANOPESQ, EMPRESA) values ('2024', '22222222')"));
    EXPECT_EQ(dm.DbQov.scalar("select count(1) from InfCad").toInt(), 2);
    EXPECT_TRUE(readAll(home.file("InfCad.idx")).contains("\"EMPRESA\""));
    EXPECT_FALSE(readAll(home.file("InfCad.idx")).contains("NAOEXISTE"));

    EXPECT_EQ(errorOf<DbError>([&] { dm.DbQov.repairTable("Extra"); }),
              "Tabela Extra: o índice Extra_ID indica a coluna NAOEXISTE, que não existe");
    dm.DbQov.execute("insert into Extra values (1)");
    EXPECT_NO_THROW(dm.DbQov.execute("insert into Extra values (2)")); // no index on a constant
}

TEST_F(DbTest, ConcurrentSetsLoseNothingAndRefuseLoudly)
{
    addCompany(*db, "12345678");
    db->releaseAll();
    for (int round = 1; round <= 6; ++round) {
        const QString razao = QStringLiteral("RAZAO %1").arg(round);
        const QString fantasia = QStringLiteral("FANTASIA %1").arg(round);
        QProcess *a = startQov(
            home.path(), {"set", "12345678", "RAZAO=" + razao, "V0001=" + QString::number(round)});
        QProcess *b = startQov(home.path(), {"set", "12345678", "NFANTEMP=" + fantasia,
                                             "V0002=" + QString::number(round)});
        const QovRun ra = finishQov(a), rb = finishQov(b);
        // Each either stored all its values or said why it stored none.
        for (const QovRun &r : {ra, rb})
            EXPECT_TRUE(r.code == 0 || (r.code == 1 && !r.err.isEmpty())) << r.err.toStdString();
        db->releaseAll();
        const QString storedRazao = db->scalar("select RAZAO from InfCad").toString();
        const QString storedFantasia = db->scalar("select NFANTEMP from InfCad").toString();
        const double v1 = db->scalar("select V0001 from InfEmp").toDouble();
        const double v2 = db->scalar("select V0002 from InfEmp").toDouble();
        if (ra.code == 0) {
            EXPECT_EQ(storedRazao, razao);
            EXPECT_EQ(v1, round);
        } else {
            EXPECT_NE(storedRazao, razao); // a refused set changes nothing
            EXPECT_NE(v1, round);
        }
        if (rb.code == 0) {
            EXPECT_EQ(storedFantasia, fantasia);
            EXPECT_EQ(v2, round);
        } else {
            EXPECT_NE(storedFantasia, fantasia);
            EXPECT_NE(v2, round);
        }
        db->releaseAll();
    }
}

TEST_F(DbTest, QovRefusesToWriteACompanyTheDesktopProgramHasOpen)
{
    addCompany(*db, "12345678");
    db->releaseAll();
    {
        TDmquestionario desktop;
        desktop.setHoldsCompanyLock(true);
        desktop.start(home.path());
        ASSERT_TRUE(desktop.abreEmpresa("12345678"));
        EXPECT_TRUE(TDmquestionario::empresaAbertaNoPrograma(home.path(), "12345678"));
        EXPECT_FALSE(TDmquestionario::empresaAbertaNoPrograma(home.path(), "87654321"));
        desktop.DbQov.releaseAll();
        for (const QStringList &args :
             {QStringList{"set", "12345678", "RAZAO=Outra"}, QStringList{"critique", "12345678"}}) {
            const QovRun r = finishQov(startQov(home.path(), args));
            EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains("A empresa 12345678 está aberta no programa Qovaria"))
                << r.err.toStdString();
        }
        EXPECT_EQ(db->scalar("select RAZAO from InfCad").toString(), "Empresa");
        desktop.fechaEmpresa();
    }
    EXPECT_FALSE(TDmquestionario::empresaAbertaNoPrograma(home.path(), "12345678"));
    const QovRun r = finishQov(startQov(home.path(), {"set", "12345678", "RAZAO=Outra"}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    db->releaseAll();
    EXPECT_EQ(db->scalar("select RAZAO from InfCad").toString(), "Outra");
}
