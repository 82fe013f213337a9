#include "company_rows.h"
#include "test_support.h"

#include "base/settings.h"
#include "data/company_lock.h"
#include "delivery/grava_questionario.h"
#include "delivery/packer.h"
#include "delivery/work_copies.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

#include <memory>

using namespace qov;
using namespace qov::test;

namespace
{

// SP is the company's state, 24 the end of the year 2024, and the digits after the dash are
// empresa, sede and dv joined. The second company gives RJQOVXX2400-87654321000210.pck by the same
// rule.
const QString kArquivo = "SPQOVXX2400-12345678000195.pck";
const QString kSucesso = "Questionário 12345678, gravado com sucesso!";
// Comes last, after the particular reason if there is one. Pending errors, another year and a
// missing system table end with their own message and without this one.
const QString kFalha = "Não foi possível efetuar a gravação do questionário: 12345678";

// The names of the dump files (".json") created in or moved into watched
// folders, and of those found there when a folder is watched.
class JsonWatch
{
public:
    JsonWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { EXPECT_GE(m_fd, 0); }
    ~JsonWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Watches `folder` and every folder below it.
    void watch(const QString &folder)
    {
        QStringList folders{folder};
        QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
        for (const QString &f : folders) {
            EXPECT_GE(
                inotify_add_watch(m_fd, QFile::encodeName(f).constData(), IN_CREATE | IN_MOVED_TO),
                0)
                << f.toStdString();
            for (const QString &name : QDir(f).entryList(QDir::Files | QDir::Hidden))
                note(f + '/' + name);
        }
    }
    QStringList seen()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                if (e->len > 0)
                    note(QFile::decodeName(e->name));
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return m_seen;
    }

private:
    void note(const QString &name)
    {
        if (name.contains(".json", Qt::CaseInsensitive) && !m_seen.contains(name))
            m_seen << name;
    }
    int m_fd;
    QStringList m_seen;
};

class ExportTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the inserts below need its `db`.
        DbTest::SetUp();
        addCompany(*db, a);
        // This company is there to be left out of the first one's file. Its 30 justifications,
        // against three, give the copy many rows to remove, so leftovers would show.
        CompanyRows b;
        b.empresa = "87654321";
        b.sede = "0002";
        b.dv = "10";
        b.uf = "RJ";
        b.razao = "Outra Empresa";
        b.justificativas = 30;
        addCompany(*db, b);
    }
    // Runs the export of a root into `pasta` as "&Gravar" does.
    bool exporta(const QString &empresa, const QString &pasta)
    {
        ExportaQuestionario exportacao(*db);
        // Stands in for the look at the real disk. It reads `removivel` when called, so a test can
        // set the flag at any time before the export.
        exportacao.discoRemovivelOcupado = [this](const QString &) { return removivel; };
        const LinhaCadastro cad = leLinhaCadastro(*db, empresa);
        // A company refused by the check never reaches the writing. The callback plays the folder
        // chooser, and an empty path means that the user cancelled.
        const bool ok = exportacao.confereEmpresa(cad) &&
                        exportacao.GravaQuestionario(cad, [&pasta] { return pasta; });
        // Read after failures too, while the export object still exists.
        kb = exportacao.tamanhoEmKB();
        return ok;
    }
    QStringList workFiles() { return QDir(home.path()).entryList({"G*"}, QDir::Files); }

    CompanyRows a;
    QTemporaryDir out;
    bool removivel = false;
    int kb = 0;
};

} // namespace

TEST_F(ExportTest, WritesTheCheckedDeliveryFileOfOneCompany)
{
    ASSERT_TRUE(exporta("12345678", out.path())) << recorder.texts().join(" | ").toStdString();
    EXPECT_EQ(recorder.texts(), QStringList{kSucesso});
    const QString file = out.filePath(kArquivo);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(kb, QFileInfo(file).size() / 1024 + 1);
    EXPECT_EQ(workFiles(), QStringList());

    // The header is read after the trailer check alone; the package is opened just to walk through
    // its members.
    TPacker packer;
    packer.setBaseDirectory(out.path());
    packer.setFileName(file);
    EXPECT_EQ(packer.checkTrailer(), pcOk);
    // Compared whole, order included. CNPJ001 joins the company's three number fields, the UC
    // lines come from the columns ending in UC and the SE lines from those ending in EMP, so a
    // swap of the two addresses would fail here.
    EXPECT_EQ(
        packer.header(),
        QStringList({"PESQ=QOVXX", "TIPO=X", "UF=SP", "ANO=24", "VER=1.01", "MODULO=INF", "COUNT=1",
                     "MES001=00", "CNPJ001=12345678000195", "RAZAO001=Serviços Ltda",
                     "UCMUNIC001=São Paulo", "UCBAIRRO001=Sé", "SEMUNIC001=Santos",
                     "SEBAIRRO001=Centro", "DISTRITOEMP001=Distrito Sede", "CODDISTRITOEMP001=05",
                     "DISTRITOUC001=Sé", "CODDISTRITOUC001=78"}));
    packer.open();
    QStringList members;
    for (int i = 0; i < packer.itemCount(); ++i) {
        TPackItem item;
        packer.getItem(i, item);
        members << item.Path + item.FileName;
    }
    packer.close();
    EXPECT_EQ(members,
              QStringList({"GInfCad.dat", "GInfCad.idx", "GInfCad.json", "GInfEmp.dat",
                           "GInfEmp.idx", "GInfEmp.json", "GInfReg.dat", "GInfReg.idx",
                           "GInfReg.json", "GInfJust.dat", "GInfJust.idx", "GInfJust.json",
                           "GInfComplem.dat", "GInfComplem.idx", "GInfComplem.json", "_HDRFL__"}));

    // Unpacked elsewhere: every table and dump holds the chosen company only,
    // and no table file keeps a free page where another company's rows were.
    QTemporaryDir unpacked;
    packer.setBaseDirectory(unpacked.path());
    packer.unpackAll();
    // The unpacked tables are read through a connection of their own, with the usual password, as
    // a receiver of the file would read them.
    Database copy("Unpacked");
    copy.setDirectory(unpacked.path());
    copy.setPassword(settings::tablePassword());
    copy.connect();
    for (const QString &t : {"GInfCad", "GInfEmp", "GInfReg", "GInfJust", "GInfComplem"}) {
        SCOPED_TRACE(t.toStdString());
        const QByteArray json = readAll(unpacked.filePath(t + ".json"));
        // Fixes the exact start of the dump, spacing included, with the table's name as the key of
        // the list.
        EXPECT_TRUE(json.startsWith("{ \"" + t.toLatin1() + "\":[{\"ANOPESQ\":\"2024\""))
            << json.left(60).toStdString();
        EXPECT_TRUE(json.contains("\"EMPRESA\":\"12345678\""));
        EXPECT_FALSE(json.contains("87654321"));
        EXPECT_FALSE(json.contains("Outra Empresa"));
        // Without this an empty table would pass the next check.
        EXPECT_GT(copy.scalar("select count(*) from " + t).toLongLong(), 0);
        // `is not` also counts rows whose EMPRESA is null; with <> they would go unnoticed.
        EXPECT_EQ(copy.scalar("select count(*) from " + t + " where EMPRESA is not '12345678'")
                      .toLongLong(),
                  0);
        // SQLite can keep the content of deleted rows in free pages, which no query shows, so the
        // row count above is not enough.
        EXPECT_EQ(freePageCount(copy, t), 0);
    }
    // The three are the first company's own; the other's 30 are gone.
    EXPECT_EQ(copy.scalar("select count(*) from GInfJust").toLongLong(), 3);

    QString verifyOut;
    EXPECT_EQ(runQov(home.path(), {"verify", file}, &verifyOut), 0);
    EXPECT_TRUE(verifyOut.startsWith("pcOk\nPESQ=QOVXX\n")) << verifyOut.toStdString();
    QTemporaryDir cliUnpacked;
    EXPECT_EQ(runQov(home.path(), {"unpack", file, "--dir", cliUnpacked.path()}), 0);
    // Five tables with three files each make 15. The _HDRFL__ member listed above is not written
    // out as a file.
    EXPECT_EQ(QDir(cliUnpacked.path()).entryList(QDir::Files).size(), 15);
}

TEST_F(ExportTest, RefusalsLeaveNoFileAndNoWorkCopy)
{
    struct Case {
        const char *name;
        QString marca;
        QString ano;
        QString pasta; // empty: the test's folder
        QStringList messages;
    };
    // This path is never created.
    const QString missing = out.filePath("nao-existe");
    const QVector<Case> cases = {
        {"pending errors",
         "E",
         "2024",
         {},
         {"Há pendências para o Cnpj selecionado: 12345678.\rNão será possível efetuar a "
          "Gravação."}},
        {"other year",
         "",
         "2023",
         {},
         {"Não será possível gravar questionário do CNPJ: 12345678.\rAno da Pesquisa inválido. "
          "Ano=2023"}},
        {"folder missing", "", "2024", missing, {"Unidade ou diretório não disponível.", kFalha}},
        {"folder chooser cancelled", "", "2024", "-", {kFalha}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is compared with its own messages only.
        recorder.clear();
        // Both columns are set for each case, so none inherits from the one before: the "E" of the
        // first case is gone when the year is tested.
        db->execute("update InfCad set MARCAERRO = :m, ANOPESQ = :a where EMPRESA = '12345678'",
                    {{"m", c.marca}, {"a", c.ano}});
        // A dash becomes the empty path of a cancelled chooser, an empty value becomes the test's
        // folder, and a real path is used as it is.
        const QString pasta = c.pasta == "-" ? QString() : c.pasta.isEmpty() ? out.path() : c.pasta;
        EXPECT_FALSE(exporta("12345678", pasta));
        EXPECT_EQ(recorder.texts(), c.messages);
        // The test's folder is looked at even when the case pointed somewhere else.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
        EXPECT_EQ(workFiles(), QStringList());
    }
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString file = out.filePath(kArquivo);
    // The content is no delivery file: the question depends on the name alone, and the text shows
    // later whether the file was touched.
    writeFile(file, "old file");
    recorder.scriptedAnswers = {ResultNo};
    EXPECT_FALSE(exporta("12345678", out.path()));
    EXPECT_EQ(recorder.texts(), QStringList({"Já existe um arquivo gravado com o nome: " + file +
                                                 "\rDeseja sobrescrever?",
                                             kFalha}));
    // After a No the old bytes are still there, not a truncated or half-written file.
    EXPECT_EQ(readAll(file), "old file");
    EXPECT_EQ(workFiles(), QStringList());

    recorder.clear();
    recorder.scriptedAnswers = {ResultYes};
    EXPECT_TRUE(exporta("12345678", out.path()));
    // Only the last message is compared, because the question about overwriting comes before it.
    EXPECT_EQ(recorder.texts().last(), kSucesso);
    TPacker packer;
    packer.setFileName(file);
    // A valid trailer proves that the new package took the place of the text written above.
    EXPECT_EQ(packer.checkTrailer(), pcOk);
}

TEST_F(ExportTest, ARemovableDiskWithFilesAsksFirst)
{
    // The folder is an ordinary, empty one; the flag alone makes the export believe that it is a
    // removable disk with files on it.
    removivel = true;
    recorder.scriptedAnswers = {ResultNo};
    EXPECT_FALSE(exporta("12345678", out.path()));
    EXPECT_EQ(recorder.texts(),
              QStringList({"O disco de envio contem arquivos gravados. Deseja gravar assim mesmo? "
                           "\rObs.: \"Caso haja espaço suficiente nesta mídia, o questionário será "
                           "gravado.\"",
                           kFalha}));
    EXPECT_FALSE(QFile::exists(out.filePath(kArquivo)));
    recorder.clear();
    recorder.scriptedAnswers = {ResultYes};
    EXPECT_TRUE(exporta("12345678", out.path() + "/")); // a folder given with its separator
    EXPECT_TRUE(QFile::exists(out.filePath(kArquivo)));
}

TEST_F(ExportTest, AFolderThatCannotBeWrittenGivesTheClearMessage)
{
    // Root writes into a read-only folder all the same; the kernel's process folder it cannot.
    QTemporaryDir locked;
    QString pasta = "/proc";
    if (geteuid() != 0) {
        pasta = locked.path();
        // Reading and entering stay allowed, so the folder exists and can be listed but takes no
        // new file.
        ASSERT_TRUE(QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Unlike a missing folder, this one is found, so the export gets as far as writing and gives
    // another message.
    EXPECT_FALSE(exporta("12345678", pasta));
    EXPECT_EQ(recorder.texts(),
              QStringList({"Não foi possível gerar o arquivo de transmissão. Verifique se tem "
                           "autorização para utilizar a unidade escolhida, ou no caso de gravação "
                           "em disquete, este pode estar danificado ou protegido!",
                           kFalha}));
    EXPECT_FALSE(QFile::exists(pasta + "/" + kArquivo));
    EXPECT_EQ(workFiles(), QStringList());
    // Write permission is given back before the temporary folder is deleted at the end of the
    // test.
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ExportTest, TablesWithDifferentCountsStopTheExport)
{
    // InfCad and InfEmp still have one row for the company and InfReg has none. The company's own
    // record is in order, so it is the comparison of the tables that stops the export.
    db->execute("delete from InfReg where EMPRESA = '12345678'");
    EXPECT_FALSE(exporta("12345678", out.path()));
    EXPECT_EQ(recorder.texts(), QStringList({"Tabelas Inconsistentes!!", kFalha}));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(workFiles(), QStringList());
}

TEST_F(ExportTest, AMissingSystemTableEndsWithItsOwnErrorOnly)
{
    db->releaseAll();
    // Only the .idx file goes and the .dat file stays: half a table counts as missing, and the
    // message names the exact file.
    ASSERT_TRUE(QFile::remove(home.file("InfComplem.idx")));
    EXPECT_FALSE(exporta("12345678", out.path()));
    EXPECT_EQ(recorder.texts(), QStringList({"ERRO! Tabela do Sistema não encontrada: " +
                                             home.file("InfComplem.idx")}));
    EXPECT_EQ(workFiles(), QStringList());
}

TEST_F(ExportTest, NoPlainTextCopyOfTheCompanyEverLiesOnTheDisk)
{
    // Alone (a work area of its own) and in a batch (the caller's area).
    for (const bool lote : {false, true}) {
        SCOPED_TRACE(lote ? "batch" : "alone");
        const QString privada = privateWorkFolder(home.path());
        std::unique_ptr<WorkArea> area;
        if (lote)
            area = std::make_unique<WorkArea>(*db);
        // Every dump file created or moved anywhere under the data folder
        // while the export runs, and any found there at its steps.
        JsonWatch json;
        json.watch(home.path());
        QString membros;
        QStringList soltos;
        ExportaQuestionario exportacao(*db);
        exportacao.setWorkArea(area.get());
        exportacao.discoRemovivelOcupado = [](const QString &) { return false; };
        exportacao.antesDeEmpacotar = [&](const QString &pasta) {
            membros = pasta;
            soltos =
                QDir(home.path()).entryList({"*.json", "G*", "g*"}, QDir::Files | QDir::Hidden);
            json.watch(pasta); // what is unpacked there next is seen too
        };
        // After every check of the written file, before its copies go.
        exportacao.aoGerar = [&](const QString &, int) { json.watch(home.path()); };
        ASSERT_TRUE(exportacao.GravaQuestionario(leLinhaCadastro(*db, "12345678"), [this] {
            return out.path();
        })) << recorder.texts().join(" | ").toStdString();
        // The table copies were in this process's own folder, which a crash
        // leaves to the next process to remove, never beside the tables.
        EXPECT_EQ(soltos, QStringList());
        EXPECT_TRUE(membros.startsWith(privada + "/")) << membros.toStdString();
        const QStringList dumps = json.seen();
        EXPECT_TRUE(dumps.isEmpty()) << dumps.join(", ").toStdString();
        if (lote)
            EXPECT_EQ(folderEntries(membros), QStringList());
        else
            EXPECT_FALSE(QFileInfo::exists(membros));
        // The dumps are in the delivery file all the same.
        TPacker packer;
        packer.setFileName(out.filePath(kArquivo));
        packer.open();
        EXPECT_EQ(packer.itemCount(), 16);
        TPackItem item;
        packer.getItem(2, item);
        EXPECT_EQ(item.FileName, "GInfCad.json");
        EXPECT_GT(item.Size, 0);
    }
}

TEST_F(ExportTest, ABatchBuildsEveryCopyInOneWorkAreaWithoutDerivingAKey)
{
    // The data folder's own files (the hidden ones are locks and private folders).
    const auto ownFiles = [this] { return QDir(home.path()).entryList(QDir::AllEntries); };
    // Taken before the batch, to be compared with the same listing at the end.
    const QStringList dataFolder = ownFiles();
    QTemporaryDir privada;
    const QString pasta = privada.filePath("trabalho");
    // Counted after the set-up, whose inserts have already used the tables with the data folder's
    // key.
    const int derivations = Database::keyDerivationCount();
    {
        // The area is created outside the loop because both exports borrow it by pointer, and it
        // must outlive them. The inner scope ends it before the final checks of the folders.
        WorkArea area(*db, pasta);
        for (const QString &empresa : {QString("12345678"), QString("87654321")}) {
            SCOPED_TRACE(empresa.toStdString());
            ExportaQuestionario exportacao(*db);
            exportacao.setWorkArea(&area);
            exportacao.discoRemovivelOcupado = [](const QString &) { return false; };
            QString membros;
            exportacao.antesDeEmpacotar = [&membros](const QString &p) { membros = p; };
            ASSERT_TRUE(exportacao.GravaQuestionario(leLinhaCadastro(*db, empresa),
                                                     [this] { return out.path(); }))
                << recorder.texts().join(" | ").toStdString();
            // The given folder itself is used, with no subfolder for the company. The second
            // export works where the first did, so each must leave it empty.
            EXPECT_EQ(membros, pasta);
            // Copies, dumps and the unpacked check files all went there, and are gone.
            EXPECT_EQ(folderEntries(pasta), QStringList());
        }
    }
    // The copies take the data folder's key: no derivation for any company.
    EXPECT_EQ(Database::keyDerivationCount(), derivations);
    // QDir sorts by name, so RJ comes before SP although it was exported second.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              QStringList({"RJQOVXX2400-87654321000210.pck", kArquivo}));
    EXPECT_EQ(ownFiles(), dataFolder);
    TPacker packer;
    packer.setFileName(out.filePath("RJQOVXX2400-87654321000210.pck"));
    EXPECT_EQ(packer.checkTrailer(), pcOk);
    // The second file carries its own company's data and nothing kept from the first.
    EXPECT_TRUE(packer.header().contains("RAZAO001=Outra Empresa"));
}

TEST(ExportRules, SizeInKilobytes)
{
    // Whole kilobytes plus one: 1023 / 1024 is 0 and gives 1, while 1024 gives 2. An empty file
    // still counts as 1.
    const QVector<QPair<qint64, int>> cases = {{0, 1}, {1000, 1}, {1023, 1}, {1024, 2}, {2048, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(tamanhoKB(c.first), c.second) << c.first;
}

TEST(ExportRules, RemovableFlagOfTheMountsDisk)
{
    // A miniature of the kernel's block-device folders: sdb is removable, sda is not.
    QTemporaryDir sys;
    QDir root(sys.path());
    for (const QString disk : {"sda", "sdb"}) {
        const QString folder = "devices/block/" + disk;
        // Creates the disk's folder along with the partition's, which the files written next need.
        root.mkpath(folder + "/" + disk + "1");
        // Only the disk's folder has this flag. A partition has none, so the answer for sdb1 has
        // to come from the folder above it.
        writeFile(sys.filePath(folder + "/removable"), disk == "sdb" ? "1\n" : "0\n");
        writeFile(sys.filePath(folder + "/" + disk + "1/partition"), "1\n");
    }
    root.mkpath("class/block");
    for (const char *dev : {"sda", "sda1", "sdb", "sdb1"}) {
        const QString name = dev;
        // Three letters mean a whole disk, anything longer a partition inside it: sdb1 links to
        // devices/block/sdb/sdb1.
        const QString target = name.size() == 3 ? "devices/block/" + name
                                                : "devices/block/" + name.left(3) + "/" + name;
        ASSERT_TRUE(QFile::link(sys.filePath(target), sys.filePath("class/block/" + name)));
    }
    // sdc1 has no entry in the miniature, and tmpfs and overlay are no devices at all; each counts
    // as not removable instead of failing.
    const QVector<QPair<QString, bool>> cases = {
        {"/dev/sdb1", true},  {"/dev/sdb", true}, {"/dev/sda1", false}, {"/dev/sda", false},
        {"/dev/sdc1", false}, {"tmpfs", false},   {"overlay", false}};
    for (const auto &c : cases)
        EXPECT_EQ(dispositivoRemovivel(c.first, sys.path()), c.second) << c.first.toStdString();
}
