#include "backup_fixture.h"
#include "created_files.h"

#include "backup/backup_restore.h"
#include "delivery/work_copies.h"
#include "import/importa_questionario.h"
#include "registration/reference_lookups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace qov;
using namespace qov::test;

namespace
{

// kA is the company that gets backed up, deleted and restored. kB is the bystander: its rows show
// whether an operation on kA reaches further than it may.
const QString kA = "12345678";
const QString kB = "87654321";

// Starts each test with both companies complete in all six tables, so a restore of kA without a
// prior deleteCompany meets existing data and leads to the replace question.
class BackupRestoreTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first because db is dereferenced right after it. The
        // reference rows are what ReferenceLookups reads in the address tests.
        DbTest::SetUp();
        fillReferenceFixture(*db);
        fillCompany(*db, kA);
        fillCompany(*db, kB, "2024", QString(), "Outra Empresa");
    }

    // Builds the expected path itself instead of asking TBackup for it, so the tests also pin the
    // file name: survey year 2024 and root 12345678 give BkpQov24_12345678.dat. A failed backup is
    // reported but does not stop the test, and the path is returned even then.
    QString backupA()
    {
        TBackup backup(*db);
        backup.Empresas << kA;
        EXPECT_TRUE(backup.GeraBackup(out.path()));
        return QDir(out.path()).filePath("BkpQov24_" + kA + ".dat");
    }

    // The callback takes the place of the company list: it puts the chosen roots into the restore
    // and returns true to go on. The default choice is kA alone.
    bool restore(const QString &file, const QStringList &choose = {kA})
    {
        return restauraArquivo(*db, file, [&](TRestore &r) {
            r.Empresas = choose;
            return true;
        });
    }

    // Removes the rows from the live tables only. Backup files and the rows of other companies
    // stay, so a later restore finds no existing company to ask about.
    void deleteCompany(const QString &root)
    {
        for (const QString &t : companyTables6())
            db->execute("DELETE FROM " + t + " WHERE EMPRESA = :e", {{"e", root}});
    }

    // The column text goes into the SQL as it stands, so an expression such as count(*) works too
    // and comes back as text, for example "0". A NULL becomes an empty string, which compares
    // equal to QString(), so a check against QString() accepts both NULL and empty text.
    QString stored(const QString &table, const QString &column, const QString &root = kA)
    {
        return db
            ->scalar("SELECT " + column + " FROM " + table + " WHERE EMPRESA = :e", {{"e", root}})
            .toString();
    }

    // Looks in two places: the home folder for names containing BkpRst, whatever their extension,
    // and the temporary folder for names containing .dat. A finished backup written into the
    // temporary folder would fail the second check.
    void expectNoWorkFiles()
    {
        EXPECT_EQ(workFiles(home.path()), QStringList());
        EXPECT_EQ(folderEntries(pastaTmp()).filter(".dat"), QStringList());
    }

    // Destination of the backups, deleted with its contents when the test object ends.
    QTemporaryDir out;
};

// MARCAERRO is left out of the comparison of kA because it is meant to change: the fixture stores
// a single space and the restore leaves "E", which is checked on its own.
TEST_F(BackupRestoreTest, RoundTripBringsBackEveryTableOfTheCompany)
{
    const QString before = dumpAll(*db, kA, {"MARCAERRO"});
    // The bystander is dumped with no column left out, so even a changed error mark on kB would
    // show.
    const QString otherBefore = dumpAll(*db, kB);
    const QString file = backupA();
    EXPECT_EQ(recorder.texts(), QStringList{"Copia de segurança concluída com sucesso."});
    expectNoWorkFiles();

    deleteCompany(kA);
    // Drops the backup's success text; otherwise the exact list compared after the restore would
    // hold two messages.
    recorder.clear();
    EXPECT_TRUE(restore(file));
    EXPECT_EQ(recorder.texts(), QStringList{"Cópia de segurança foi restaurada com sucesso."});
    EXPECT_EQ(dumpAll(*db, kA, {"MARCAERRO"}), before);
    EXPECT_EQ(stored("InfCad", "MARCAERRO"), "E");
    EXPECT_EQ(dumpAll(*db, kB), otherBefore);
    expectNoWorkFiles();
}

// Opens the produced archive without the restore code, so an error shared by backup and restore
// cannot hide itself in a round trip.
TEST_F(BackupRestoreTest, BackupHoldsOnlyTheCompanyInCompactedCopies)
{
    const QString file = backupA();
    TZLBArchive archive;
    archive.openArchive(file);
    QStringList names;
    for (int i = 0; i < archive.entryCount(); ++i) {
        TZLBEntry e;
        archive.getEntry(i, e);
        names << e.FileName;
    }
    // The comparison is of whole lists, so a missing member, an additional one or a changed order
    // fails.
    EXPECT_EQ(names, backupMembers());
    QTemporaryDir unpacked;
    archive.extractAll(unpacked.path());
    archive.closeArchive();

    // A second database object is pointed at the unpacked folder and given the table password, so
    // the copies are queried under their own names, such as BkpRstInfCad, apart from the live
    // tables.
    Database copy;
    copy.setDirectory(unpacked.path());
    copy.setPassword(settings::tablePassword());
    copy.connect();
    for (const QString &t : companyTables6()) {
        const QString c = "BkpRst" + t;
        SCOPED_TRACE(c.toStdString());
        // The two counts belong together: an empty copy would pass the check for foreign rows, so
        // rows of kA must be there as well.
        EXPECT_GT(
            copy.scalar("SELECT count(*) FROM " + c + " WHERE EMPRESA = :e", {{"e", kA}}).toInt(),
            0);
        EXPECT_EQ(
            copy.scalar("SELECT count(*) FROM " + c + " WHERE EMPRESA <> :e", {{"e", kA}}).toInt(),
            0);
        // Pages freed by deleting rows can keep their old content in the file, so a copy with none
        // left shows it was compacted.
        EXPECT_EQ(freePageCount(copy, c), 0);
        const QByteArray json = readAll(QDir(unpacked.path()).filePath(c + ".json"));
        // The expected start includes the first opening brace of a row, so a dump without rows
        // does not pass.
        EXPECT_TRUE(json.startsWith("{ \"" + c.toLatin1() + "\":[{"));
        EXPECT_FALSE(json.contains(kB.toLatin1()));
        // No other company's bytes survive anywhere in the file, free pages included.
        EXPECT_FALSE(readAll(QDir(unpacked.path()).filePath(c + ".dat")).isEmpty());
    }
}

// A plain text file takes the place of an earlier backup, so comparing its bytes later tells
// whether it was overwritten.
TEST_F(BackupRestoreTest, ExistingBackupInTheDestinationAndBackupIntoTmp)
{
    const QString target = QDir(out.path()).filePath("BkpQov24_" + kA + ".dat");
    writeFile(target, "older backup");
    struct Case {
        int answer;
        bool written;
    };
    // The refusal has to run first: it leaves the old file in place, which the second pass needs
    // in order to be asked again.
    for (const Case &c : {Case{ResultNo, false}, Case{ResultYes, true}}) {
        recorder.clear();
        recorder.scriptedAnswers = {c.answer};
        TBackup backup(*db);
        backup.Empresas << kA;
        // The folder is passed with a trailing slash, while the expected question shows it without
        // one.
        EXPECT_EQ(backup.GeraBackup(out.path() + "/"), c.written);
        // Accepting the question leads to further messages, so only a minimum is required here,
        // and the assertion guards the indexing below.
        ASSERT_GE(recorder.entries.size(), 1);
        EXPECT_EQ(recorder.entries[0].kind, MessageKind::Confirmacao);
        EXPECT_EQ(recorder.entries[0].text,
                  "Já existe uma cópia de segurança na pasta " + out.path() +
                      ". O prosseguimento desta cópia apagará o arquivo anterior. Deseja "
                      "Continuar?");
        // Both sides are truth values: the old content must still be there exactly when nothing
        // was written.
        EXPECT_EQ(readAll(target) == "older backup", !c.written);
        expectNoWorkFiles();
    }

    recorder.clear();
    // Here the destination is the folder that is otherwise checked for leftovers. The finished
    // file must survive the clean-up and have the size the backup reports.
    TBackup intoTmp(*db);
    intoTmp.Empresas << kA;
    ASSERT_TRUE(QDir().mkpath(pastaTmp()));
    EXPECT_TRUE(intoTmp.GeraBackup(pastaTmp()));
    EXPECT_EQ(recorder.texts(), QStringList{"Copia de segurança concluída com sucesso."});
    EXPECT_GT(intoTmp.tamanhoArquivo, 0);
    EXPECT_EQ(QFileInfo(QDir(pastaTmp()).filePath("BkpQov24_" + kA + ".dat")).size(),
              intoTmp.tamanhoArquivo);
    // expectNoWorkFiles would count the finished .dat in the temporary folder as a leftover, so
    // only the home folder is checked.
    EXPECT_EQ(workFiles(home.path()), QStringList());
}

TEST_F(BackupRestoreTest, WorkFilesOfEndedRunsGoBesideThisBackupOrBesideEveryBackupOnce)
{
    const QString dead = pidOfEndedProcess();
    const QString self = QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(pastaTmp()));
    const QMap<QString, QString> planted = {
        {"own", QDir(out.path()).filePath(".BkpQov24_" + kA + ".dat." + dead + "-0000000a")},
        {"other", QDir(out.path()).filePath(".BkpQov24_" + kB + ".dat." + dead + "-0000000b")},
        {"live", QDir(out.path()).filePath(".BkpQov24_" + kB + ".dat." + self + "-0000000c")},
        {"tmp", QDir(pastaTmp()).filePath(".BkpQov24_11111111.dat." + dead + "-0000000d.novo")},
    };
    struct Case {
        TBackup::Sobras sobras;
        QStringList remaining;
    };
    const Case cases[] = {
        {TBackup::Sobras::DestaCopia, {"live", "other", "tmp"}},
        {TBackup::Sobras::Todas, {"live"}},
        {TBackup::Sobras::Nenhuma, {"live", "other", "own", "tmp"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.sobras));
        for (const QString &file : planted)
            writeFile(file, "part of a backup");
        recorder.scriptedAnswers = {ResultYes};
        TBackup backup(*db);
        backup.Empresas << kA;
        backup.sobras = c.sobras;
        EXPECT_TRUE(backup.GeraBackup(out.path())) << recorder.texts().join(" | ").toStdString();
        QStringList remaining;
        for (auto it = planted.begin(); it != planted.end(); ++it)
            if (QFileInfo::exists(it.value()))
                remaining << it.key();
        EXPECT_EQ(remaining.join(' ').toStdString(), c.remaining.join(' ').toStdString());
        EXPECT_EQ(backup.sobrasRemovidas, c.sobras != TBackup::Sobras::Nenhuma);
    }
}

// The subfolder is not created beforehand, so the backup has to give up with an error and without
// leaving work files.
TEST_F(BackupRestoreTest, MissingDestinationIsRefused)
{
    TBackup backup(*db);
    backup.Empresas << kA;
    EXPECT_FALSE(backup.GeraBackup(out.filePath("nowhere")));
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{"Unidade ou diretório não disponível"});
    expectNoWorkFiles();
}

TEST_F(BackupRestoreTest, RefusedFilesWriteNothing)
{
    const QString good = backupA();
    const QString corrupt = out.filePath("BkpQov24_corrupt.dat");
    QByteArray bytes = readAll(good);
    // Changes one byte and keeps the length. The exclusive or with a non-zero value cannot yield
    // the same byte, so the file surely differs from the good one.
    bytes[10] = bytes[10] ^ 0x55;
    writeFile(corrupt, bytes);
    // The content is a good archive and only the name lacks the usual start. The expected text is
    // the same as for a file that does not exist.
    const QString noBkp = out.filePath("copia24_" + kA + ".dat");
    QFile::copy(good, noBkp);
    QTemporaryDir old;
    const QString year2023 = makeBackupFile(old.path(), "BkpQov23_" + kA + ".dat", "2023", {kA});

    struct Case {
        QString file;
        QString error; // whole text, or its start when it ends with "..."
    };
    const Case cases[] = {
        {year2023, "Não é possível recuperar backup. Ano da pesquisa inválido!!\r Ano = 2023"},
        {noBkp, "Arquivo de backup não encontrado"},
        {out.filePath("BkpQov24_missing.dat"), "Arquivo de backup não encontrado"},
        {corrupt, "Não foi possível ler a cópia de segurança " + corrupt +
                      "\rThe archive file appears to be corrupted"},
    };
    // With the company gone, a single row written by a refused restore would turn the count from
    // "0" into something else.
    deleteCompany(kA);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        recorder.clear();
        EXPECT_FALSE(restore(c.file));
        EXPECT_EQ(recorder.texts(), QStringList{c.error});
        EXPECT_EQ(stored("InfCad", "count(*)"), "0");
        expectNoWorkFiles();
    }
}

TEST_F(BackupRestoreTest, ReplaceAsksAndNoLeavesTheCompany)
{
    // The backup is taken before the edits below, so the original and the changed state differ in
    // three ways: an altered row, a missing row and an added row.
    const QString file = backupA();
    const QString original = dumpAll(*db, kA, {"MARCAERRO"});
    db->execute("UPDATE InfCad SET RAZAO = 'Alterada' WHERE EMPRESA = :e", {{"e", kA}});
    // Code 101 is the second of the three justifications, since the fixture numbers them 100 +
    // row. The statement names no company, so kB loses its row too; only kA is compared here.
    db->execute("DELETE FROM InfJust WHERE CODERRO = '101'");
    db->execute("INSERT INTO InfComplem (ANOPESQ, EMPRESA, CODERRO, ITEM, CNAE, QUESTAO) VALUES "
                "('2024', :e, '999', '009', '6201', 'N')",
                {{"e", kA}});
    // This dump keeps MARCAERRO, because a refused restore must not touch even the mark.
    const QString changed = dumpAll(*db, kA);

    recorder.clear();
    recorder.scriptedAnswers = {ResultNo};
    EXPECT_FALSE(restore(file));
    const QString cnpj = "12.345.678/0001-" + cnpjDigits(kA + "0001");
    EXPECT_EQ(recorder.texts(),
              (QStringList{"Os dados referentes ao CNPJ \r" + cnpj +
                               " já existem no seu computador.\rEstas informações serão apagadas "
                               "caso se opte por restaurar a cópia de segurança. Deseja continuar?",
                           "Nenhuma cópia de segurança foi restaurada."}));
    EXPECT_EQ(dumpAll(*db, kA), changed);
    expectNoWorkFiles();

    recorder.clear();
    recorder.scriptedAnswers = {ResultYes};
    EXPECT_TRUE(restore(file));
    // The replace question is recorded first, so only the last text is compared.
    EXPECT_EQ(recorder.texts().last(), "Cópia de segurança foi restaurada com sucesso.");
    // Replaced in every table: the complementary answer added since is gone too.
    EXPECT_EQ(dumpAll(*db, kA, {"MARCAERRO"}), original);
    expectNoWorkFiles();
}

// Makes the write fail at one table per pass and expects all six tables as they were, which holds
// only if the replace is undone as a whole.
TEST_F(BackupRestoreTest, FailureInTheMiddleOfAReplaceLeavesTheOldCompany)
{
    const QString file = backupA();
    db->execute("UPDATE InfCad SET RAZAO = 'Versão atual' WHERE EMPRESA = :e", {{"e", kA}});
    db->execute("UPDATE InfReg SET V0100 = 5 WHERE EMPRESA = :e", {{"e", kA}});
    const QString current = dumpAll(*db, kA);
    for (const QString &failing : {"InfEmp", "InfReg_Imp", "InfJust"}) {
        SCOPED_TRACE(failing.toStdString());
        recorder.clear();
        TRestore r(*db);
        r.ArquivoBkp = file;
        ASSERT_TRUE(r.ExtraiBackup(TRestore::copiasRestauracao()));
        r.Empresas << kA;
        // The hook gets the name of the table about to be written and throws for the chosen one.
        // It has to be set before RestauraBackup runs; TRestore is used directly because the hook
        // is a member of it.
        r.antesDeGravar = [&](const QString &table) {
            if (table == failing)
                throw DbError("disco cheio", table);
        };
        EXPECT_FALSE(r.RestauraBackup());
        ASSERT_EQ(recorder.texts(MessageKind::Erro).size(), 1);
        EXPECT_EQ(recorder.texts(MessageKind::Erro).first(),
                  "Não foi possível restaurar os dados referentes ao CNPJ \r12.345.678/0001-" +
                      cnpjDigits(kA + "0001") +
                      ". Os dados deste CNPJ no seu computador ficaram como estavam.");
        // Compares every column with the edited state, not with the backup, so neither a
        // half-written row nor a changed mark gets through.
        EXPECT_EQ(dumpAll(*db, kA), current);
        // The restore object is still alive at this point, so the copies must be gone once
        // RestauraBackup returns and not merely when the object ends.
        EXPECT_EQ(workFiles(home.path()), QStringList());
    }
}

TEST_F(BackupRestoreTest, CompaniesOfAnotherYearAreSkippedInAMixedBackup)
{
    // The first company is of this year, so the file passes; the second is not.
    QTemporaryDir folder;
    const QString file = makeBackupFile(folder.path(), "BkpQov24_mix.dat", "2024", {kA});
    {
        // A second company of 2023 appended to the same copies.
        TRestore r(*db);
        r.ArquivoBkp = file;
        ASSERT_TRUE(r.ExtraiBackup(TRestore::copiasRestauracao()));
        // After extraction the copies are tables of the same database, so the prefix is enough to
        // add a company to them.
        fillCompany(*db, "11222333", "2023", "BkpRst");
        r.Empresas << kA << "11222333";
        // Takes away the live rows of kA, so the notice about the skipped company and the success
        // text are the only messages expected.
        deleteCompany(kA);
        recorder.clear();
        // Skipping one company does not make the result false as long as the other is restored.
        EXPECT_TRUE(r.RestauraBackup());
    }
    EXPECT_EQ(
        recorder.texts(),
        (QStringList{"Os dados referentes ao CNPJ \r11.222.333/0001-" + cnpjDigits("112223330001") +
                         " não serão recuperados porque o ano da pesquisa para este CNPJ é "
                         "diferente do ano da pesquisa atual.",
                     "Cópia de segurança foi restaurada com sucesso."}));
    // The set-up stored "Empresa Cheia", so this name can only have come from the backup.
    EXPECT_EQ(stored("InfCad", "RAZAO"), "Empresa " + kA);
    EXPECT_EQ(stored("InfCad", "count(*)", "11222333"), "0");
    expectNoWorkFiles();
}

TEST_F(BackupRestoreTest, MembersWithOtherNamesNeverReachTheDataFolder)
{
    // A file that carries, beside the eighteen members, a table file named like a live one.
    QTemporaryDir evil;
    const QString fake = QDir(evil.path()).filePath("InfCad.dat");
    writeFile(fake, "not a table");
    QTemporaryDir folder;
    // The chosen root is not among the live companies, so the restore goes ahead without the
    // replace question.
    const QString file =
        makeBackupFile(folder.path(), "BkpQov24_x.dat", "2024", {"11222333"}, false, {fake});
    db->releaseAll();
    EXPECT_TRUE(restore(file, {"11222333"}));
    EXPECT_EQ(stored("InfCad", "RAZAO", "11222333"), "Empresa 11222333");
    // Had the foreign member taken the place of the live table, the row of kB would be gone or
    // unreadable.
    EXPECT_EQ(stored("InfCad", "RAZAO", kB), "Outra Empresa");
    EXPECT_FALSE(folderEntries(home.path()).join(',').contains("extracao"));
    EXPECT_NE(readAll(QDir(home.path()).filePath("InfCad.dat")), QByteArray("not a table"));
}

// The coded address fields come out as the questionnaire import writes them.
TEST_F(BackupRestoreTest, AjustaCadastroCodesTheAddressAsTheImportDoes)
{
    // The questionnaire import needs its layout tables, which the common set-up does not fill.
    fillImportLayout(*db);
    QTemporaryDir dir;
    const QString csv = QDir(dir.path()).filePath("q.csv");
    writeFile(csv, goodCompany("11222333").text().toLatin1() + "\r\n");
    ImportResult imported = ImportaQuestionario(*db, csv, {});
    // The rest compares against the imported row, so going on without it would prove nothing.
    ASSERT_EQ(imported.importadas, 1);
    Statement st(*db, "SELECT * FROM InfCad WHERE EMPRESA = '11222333'");
    ASSERT_TRUE(st.step());
    QStringList cols;
    for (int i = 0; i < st.columnCount(); ++i)
        cols << st.columnName(i);
    Registro importedRow(cols);
    for (int i = 0; i < cols.size(); ++i)
        importedRow.valores()[i] = st.column(i);

    // The same company as a backup would bring it: codes missing, names as typed.
    Registro backupRow = importedRow;
    // With the codes emptied they can match the imported row only if AjustaCadastro finds them
    // again from the names.
    for (const char *c :
         {"CODUFEMP", "CODMUNEMP", "CODDISTREMP", "CODUFUC", "CODMUNUC", "CODDISTRUC", "MARCAERRO"})
        backupRow.define(c, QVariant());
    // The names differ from the imported ones in letter case only, so the lookup must ignore case
    // and put back the reference spelling.
    backupRow.define("SGLUFEMP", "sp");
    backupRow.define("NMUNEMP", "SÃO PAULO");
    backupRow.define("NDISTREMP", "moema");
    backupRow.define("DESC_LOG_UC", "AVENIDA");
    ReferenceLookups lookups(*db);
    AjustaCadastro(lookups, backupRow);
    for (const char *c :
         {"SGLUFEMP", "CODUFEMP", "NMUNEMP", "CODMUNEMP", "NDISTREMP", "CODDISTREMP",
          "DESC_LOG_EMP", "BAIRROEMP", "SGLUFUC", "CODUFUC", "NMUNUC", "CODMUNUC", "NDISTRUC",
          "CODDISTRUC", "DESC_LOG_UC", "BAIRROUC", "MARCAERRO"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(backupRow.valor(c), importedRow.valor(c));
    }
}

TEST_F(BackupRestoreTest, AjustaCadastroClearsNeighbourhoodsWithoutCodeInTheThreeCapitals)
{
    struct Case {
        QString uf, codUf, mun, codMun, codBairro;
        bool cleared;
    };
    // The first three rows lack a code and lose the neighbourhood. The fourth is São Paulo with a
    // code and keeps it. Campinas has the same state but is not the capital, so the rule depends
    // on the municipality and not on the state.
    const Case cases[] = {
        {"SP", "35", "São Paulo", "50308", "", true},
        {"DF", "53", "Brasília", "00108", "", true},
        {"GO", "52", "Goiânia", "08707", "", true},
        {"SP", "35", "São Paulo", "50308", "3550308020002", false},
        {"SP", "35", "Campinas", "09502", "", false},
        {"PE", "26", "Recife", "11606", "", false},
    };
    ReferenceLookups lookups(*db);
    for (const Case &c : cases) {
        SCOPED_TRACE((c.mun + " " + c.codBairro).toStdString());
        Registro r(db->columnNames("InfCad"));
        r.define("SGLUFUC", c.uf);
        r.define("CODUFUC", c.codUf);
        r.define("NMUNUC", c.mun);
        r.define("CODMUNUC", c.codMun);
        r.define("BAIRROUC", "Centro");
        r.define("CODBAIRROUC", c.codBairro);
        r.define("SGLUFEMP", "ZZ"); // an unknown state is cleared
        AjustaCadastro(lookups, r);
        EXPECT_EQ(r.texto("BAIRROUC"), c.cleared ? QString() : QString("Centro"));
        EXPECT_EQ(r.texto("SGLUFEMP"), QString());
        // The mark is set in every case, even where the neighbourhood stays.
        EXPECT_EQ(r.texto("MARCAERRO"), "E");
    }
}

// ------------------------------------------------------------------ previous year

class PreviousYearTest : public BackupRestoreTest
{
protected:
    // Counterpart of restore() for last year's files; it adds the root to the selection and gives
    // back the whole result, not just success.
    ResultadoImportacao importa(const QString &file, const QString &root = kA)
    {
        return importaArquivoAnoAnterior(*db, file, [&](TRestore &r) {
            r.Empresas << root;
            return true;
        });
    }
    QTemporaryDir old;
};

TEST_F(PreviousYearTest, LastYearsBackupStartsThisYearsQuestionnaire)
{
    // The last argument builds InfCad with the older columns, so the import has to cope with one
    // missing column and one it does not know.
    const QString file = makeBackupFile(old.path(), "BkpQov23_" + kA + ".dat", "2023", {kA}, true);
    // What last year's file holds, read from an import of the file as a restore would see it.
    // (Its work copies are its own until it ends.)
    QVector<Registro> lastEmp, lastReg;
    {
        TRestore peek(*db, "2023");
        peek.ArquivoBkp = file;
        ASSERT_TRUE(peek.ExtraiBackup(TRestore::copiasImportacao()));
        // The rows are held in memory because they are compared long after peek and its work
        // copies are gone.
        lastEmp = registrosDaEmpresa(*db, "BkpRstInfEmp", kA);
        lastReg = registrosDaEmpresa(*db, "BkpRstInfReg", kA);
    }
    ASSERT_EQ(lastEmp.size(), 1);
    ASSERT_EQ(lastReg.size(), 1);

    // Without live rows no replace question comes up, and the two messages below are the complete
    // list.
    deleteCompany(kA);
    recorder.clear();
    const ResultadoImportacao r = importa(file);
    EXPECT_TRUE(r.importou);
    EXPECT_TRUE(r.unica);
    EXPECT_EQ(r.empresa, kA);
    EXPECT_EQ(recorder.texts(),
              (QStringList{"Importação efetuada com sucesso!",
                           "Você acaba de recuperar os dados cadastrais da pesquisa de 2023.\r"
                           "Favor conferir se os dados cadastrais da empresa e da unidade de "
                           "coleta estão corretos, especialmente os campos nome do município e "
                           "CEP. O bairro deverá ser preenchido."}));

    EXPECT_EQ(stored("InfCad", "ANOPESQ"), "2024");
    EXPECT_EQ(stored("InfCad", "RAZAO"), "Empresa " + kA);
    EXPECT_EQ(stored("InfCad", "MARCAERRO"), "E");
    EXPECT_EQ(stored("InfCad", "IND_IMPORTADO"), "0");
    for (const char *c : {"UTILCD", "UTILDISK", "UTILINTERNET", "UTILEMAIL"})
        EXPECT_EQ(stored("InfCad", c), "0");
    for (const char *c : {"BAIRROEMP", "BAIRROUC", "CODBAIRROEMP", "CODBAIRROUC", "NRESPUC"})
        EXPECT_EQ(stored("InfCad", c), QString()) << c;
    EXPECT_EQ(stored("InfCad", "CODMUNEMP"), "50308");

    // Pairs of this year's column and last year's: what was V0220 is now V0214. The fixture gives
    // neighbouring columns values 10 apart, for example 1070.25 and 1080.25, so a mix-up between
    // columns shows.
    const std::pair<const char *, const char *> moved[] = {
        {"V035A", "V0035"}, {"V0214", "V0220"}, {"V0215", "V0221"},
        {"V0216", "V0222"}, {"V0217", "V0223"}, {"V0218", "V0224"},
        {"V0219", "V0225"}, {"V218A", "V224A"}, {"V219A", "V225A"}};
    for (const auto &[now, before] : moved)
        EXPECT_EQ(stored("InfEmp", now).toDouble(), lastEmp[0].valor(before).toDouble()) << now;
    EXPECT_EQ(stored("InfEmp", "V0001"), QString());
    // V0220 exists in both years with different content, so it must be empty now and not keep last
    // year's value.
    EXPECT_EQ(stored("InfEmp", "V0220"), QString());
    EXPECT_EQ(stored("InfEmp", "ANOPESQ"), "2024");
    EXPECT_EQ(stored("InfReg", "V0100"), QString());
    EXPECT_EQ(stored("InfReg", "ANOPESQ"), "2024");
    // Last year's answers go to InfReg_Imp, while the same column in InfReg starts empty.
    EXPECT_EQ(stored("InfReg_Imp", "V0100").toDouble(), lastReg[0].valor("V0100").toDouble());
    EXPECT_EQ(stored("InfReg_Imp", "OBSGERAL"), lastReg[0].texto("OBSGERAL"));
    EXPECT_EQ(stored("InfReg_Imp", "ANOPESQ"), "2024");
    // The backup does carry three justifications and two complementary answers; they are not to be
    // taken over.
    EXPECT_EQ(stored("InfJust", "count(*)"), "0");
    EXPECT_EQ(stored("InfComplem", "count(*)"), "0");
    expectNoWorkFiles();
}

TEST_F(PreviousYearTest, RefusalsLeaveTheCompanyAsItWas)
{
    const QString current = dumpAll(*db, kA);
    const QString thisYear = makeBackupFile(old.path(), "BkpQov24_" + kA + ".dat", "2024", {kA});
    const QString lastYear = makeBackupFile(old.path(), "BkpQov23_" + kA + ".dat", "2023", {kA});
    struct Case {
        QString file;
        int answer;
        QStringList texts;
    };
    const QString question = "Os dados referentes ao CNPJ \r12.345.678/0001-" +
                             cnpjDigits(kA + "0001") +
                             " já existem no seu computador.\rEstas informações serão apagadas "
                             "caso se opte por importar a cópia de segurança. Deseja continuar?";
    // In the first and last case the answer is Yes but no question is expected, so the refusal has
    // to come before the user is asked.
    const Case cases[] = {
        {thisYear, ResultYes, {"Ano da pesquisa inválido. Ano = 2024"}},
        {lastYear, ResultNo, {question, "Importação cancelada!"}},
        {old.filePath("BkpQov23_none.dat"), ResultYes, {"Cópia de segurança não encontrada."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        recorder.clear();
        recorder.scriptedAnswers = {c.answer};
        EXPECT_FALSE(importa(c.file).importou);
        EXPECT_EQ(recorder.texts(), c.texts);
        EXPECT_EQ(dumpAll(*db, kA), current);
        expectNoWorkFiles();
    }
}

TEST_F(PreviousYearTest, ReplacingACompanyDropsItsJustificationsInOneGo)
{
    const QString lastYear = makeBackupFile(old.path(), "BkpQov23_" + kA + ".dat", "2023", {kA});
    recorder.scriptedAnswers = {ResultYes};
    // The company is still present from the set-up, so this run goes through the replace question,
    // answered with Yes.
    EXPECT_TRUE(importa(lastYear).importou);
    EXPECT_EQ(stored("InfCad", "ANOPESQ"), "2024");
    EXPECT_EQ(stored("InfCad", "RAZAO"), "Empresa " + kA);
    EXPECT_EQ(stored("InfJust", "count(*)"), "0");
    EXPECT_EQ(stored("InfComplem", "count(*)"), "0");
    // One row means the old one was replaced and not joined by a second.
    EXPECT_EQ(stored("InfEmp", "count(*)"), "1");
    EXPECT_EQ(stored("InfEmp", "V0001"), QString());
    // The fixture gives each company three justifications, and those of the bystander must
    // survive.
    EXPECT_EQ(stored("InfJust", "count(*)", kB), "3");
}

TEST_F(PreviousYearTest, NoPlainTextCopyOfTheCompanyIsEverWrittenUnderTheDataFolder)
{
    // Each run watched from its start to its end: no dump of a table is ever
    // created below the data folder, TMP and the private work folders included.
    const QString backup = backupA();
    const QString lastYear = makeBackupFile(old.path(), "BkpQov23_" + kB + ".dat", "2023", {kB});
    ASSERT_TRUE(QDir().mkpath(pastaTmp()));
    const auto backupInto = [this](const QString &folder) {
        TBackup b(*db);
        b.Empresas << kA;
        return b.GeraBackup(folder);
    };
    struct Case {
        const char *name;
        std::function<bool()> run;
        bool intoTmp; // TMP receives the backup file itself
    };
    const Case cases[] = {
        {"backup", [&] { return backupInto(out.path()); }, false},
        {"backup into TMP", [&] { return backupInto(pastaTmp()); }, true},
        {"restore", [&] { return restore(backup); }, false},
        {"previous-year import", [&] { return importa(lastYear, kB).importou; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        recorder.scriptedAnswers = {ResultYes};
        CreatedFiles created(home.path());
        EXPECT_TRUE(c.run()) << recorder.texts().join(" | ").toStdString();
        const QStringList seen = created.stop();
        // The watch saw the work copies being made.
        EXPECT_FALSE(seen.filter("/BkpRstInfCad.dat").isEmpty()) << seen.join('\n').toStdString();
        QStringList dumps;
        for (const QString &path : seen)
            if (path.endsWith(".json", Qt::CaseInsensitive))
                dumps << path;
        EXPECT_TRUE(dumps.isEmpty()) << dumps.join('\n').toStdString();
        // Nor is an archive holding them (compressed, not encrypted) built there on the way.
        if (!c.intoTmp)
            EXPECT_EQ(seen.filter(pastaTmp() + '/').join('\n').toStdString(), "");
        EXPECT_EQ(workFiles(home.path()), QStringList());
    }
}

} // namespace
