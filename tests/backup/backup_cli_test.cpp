// The backup verbs of `qov`, run as the user runs them.
#include "backup_fixture.h"

#include <QDir>
#include <QTemporaryDir>

using namespace qov;
using namespace qov::test;

namespace
{

const QString kA = "12345678";

// Starts each test with two companies, so that a command on one of them can be checked for leaving
// the other alone.
class BackupCliTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        fillCompany(*db, kA);
        fillCompany(*db, "87654321", "2024", QString(), "Outra Empresa");
        // The rows were written through the test's own connection, which lets go here because the
        // commands open the same data folder.
        db->releaseAll();
    }
    QString razao(const QString &root = kA)
    {
        return db->scalar("SELECT RAZAO FROM InfCad WHERE EMPRESA = :e", {{"e", root}}).toString();
    }
    QTemporaryDir out;
};

TEST_F(BackupCliTest, BackupListRestoreAndTheReplaceAnswers)
{
    QString o, e;
    ASSERT_EQ(runQov(home.path(), {"backup", kA, "--dir", out.path()}, &o, &e), 0)
        << e.toStdString();
    EXPECT_EQ(o, "Copia de segurança concluída com sucesso.\n");
    const QString file = QDir(out.path()).filePath("BkpQov24_" + kA + ".dat");
    ASSERT_EQ(runQov(home.path(), {"archive", "list", file}, &o, &e), 0) << e.toStdString();
    QStringList names;
    // Each listed line is split at tabs and its first column is the member name. The lists are
    // compared whole, so order counts as well as content.
    for (const QString &line : o.split('\n', Qt::SkipEmptyParts))
        names << line.section('\t', 0, 0);
    EXPECT_EQ(names, backupMembers());
    EXPECT_EQ(workFiles(home.path()), QStringList());

    // The same file again: the old one stays unless the question is answered yes.
    writeFile(file + ".mark", "x");
    // Without an answer on the command line the existing file counts as a refusal: the question is
    // printed and the exit code is 1. With --yes the file is replaced and the code is 0.
    EXPECT_EQ(runQov(home.path(), {"backup", kA, "--dir", out.path()}, &o, &e), 1);
    EXPECT_TRUE(o.startsWith("Já existe uma cópia de segurança na pasta " + out.path()));
    EXPECT_EQ(runQov(home.path(), {"backup", kA, "--dir", out.path(), "--yes"}, &o, &e), 0);

    // The name changes only after the last backup, so the file still holds Empresa Cheia. That
    // difference shows whether a restore really wrote the row.
    db->execute("UPDATE InfCad SET RAZAO = 'Alterada' WHERE EMPRESA = :e", {{"e", kA}});
    db->releaseAll();
    // The root 12345678 with branch 0001 gives the check digits 95, so the question shows
    // 12.345.678/0001-95.
    const QString question = "Os dados referentes ao CNPJ \n12.345.678/0001-" +
                             cnpjDigits(kA + "0001") +
                             " já existem no seu computador.\nEstas informações serão apagadas "
                             "caso se opte por restaurar a cópia de segurança. Deseja continuar?";
    struct Case {
        QStringList flags;
        int exit;
        QString answer, result, razao, err;
    };
    const QString refused = "Nada foi restaurado: a substituição dos dados já existentes foi "
                            "recusada.\n";
    // The order matters: both refusals must find the altered name still in place, and the accepted
    // restore, which overwrites it, comes last. Giving no flag has to act just like --no.
    const Case cases[] = {
        {{}, 1, " Não", "Nenhuma cópia de segurança foi restaurada.", "Alterada", refused},
        {{"--no"}, 1, " Não", "Nenhuma cópia de segurança foi restaurada.", "Alterada", refused},
        {{"--yes"}, 0, " Sim", "Cópia de segurança foi restaurada com sucesso.", "Empresa Cheia",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags.join(' ').toStdString());
        EXPECT_EQ(runQov(home.path(), QStringList{"restore", file} + c.flags, &o, &e), c.exit);
        EXPECT_EQ(e, c.err);
        EXPECT_EQ(o, question + c.answer + "\n" + c.result + "\n");
        EXPECT_EQ(razao(), c.razao);
        // The file holds one company, so the other must come through each restore unchanged.
        EXPECT_EQ(razao("87654321"), "Outra Empresa");
        EXPECT_EQ(workFiles(home.path()), QStringList());
    }
}

TEST_F(BackupCliTest, RestoreAndImportRefusals)
{
    QTemporaryDir old;
    // The two files differ in survey year. Restore turns down 2023 and import-previous turns down
    // 2024, so each file is wrong for one of the verbs.
    const QString y2023 = makeBackupFile(old.path(), "BkpQov23_11222333.dat", "2023", {"11222333"});
    const QString y2024 = makeBackupFile(old.path(), "BkpQov24_11222333.dat", "2024", {"11222333"});
    struct Case {
        QStringList args;
        int exit;
        QString out, err;
    };
    // Exit code 1 means a well-formed command that could not be carried out, such as an unknown
    // company or a wrong year. Code 2 means bad arguments: a root of seven digits, a root with a
    // letter, or no file at all. Messages go to the error output and the normal output stays
    // empty.
    const Case cases[] = {
        {{"restore", y2023},
         1,
         "",
         "Não é possível recuperar backup. Ano da pesquisa inválido!!\n Ano = 2023\n"},
        {{"restore", old.filePath("sem_nome.dat")}, 1, "", "Arquivo de backup não encontrado\n"},
        {{"import-previous", y2024, "11222333"}, 1, "", "Ano da pesquisa inválido. Ano = 2024\n"},
        {{"import-previous", y2023, "99999999"},
         1,
         "",
         "Empresa não consta da cópia de segurança!!\n"},
        {{"import-previous", y2023, "1122233"},
         2,
         "",
         "Raiz de CNPJ inválida: \"1122233\". Informe os 8 primeiros dígitos do CNPJ da "
         "empresa.\n"},
        {{"import-previous", y2023, "1122233x"},
         2,
         "",
         "Raiz de CNPJ inválida: \"1122233x\". Informe os 8 primeiros dígitos do CNPJ da "
         "empresa.\n"},
        {{"backup", "99999999", "--dir", old.path()}, 1, "", "Empresa 99999999 não cadastrada\n"},
        {{"restore"}, 2, "", "usage: qov restore FILE [--yes|--no]\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString o, e;
        EXPECT_EQ(runQov(home.path(), c.args, &o, &e), c.exit);
        EXPECT_EQ(o, c.out);
        EXPECT_EQ(e, c.err);
        EXPECT_EQ(workFiles(home.path()), QStringList());
    }
    // The two companies from the set-up are still the only ones, so no refused command added or
    // removed a row.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM InfCad").toInt(), 2);
}

TEST_F(BackupCliTest, ImportPreviousWritesTheCompanyAndNoLeavesAnExistingOne)
{
    QTemporaryDir old;
    const QString file = makeBackupFile(old.path(), "BkpQov23_all.dat", "2023", {"11222333", kA});
    QString o, e;
    // This company is not in the database yet, so the import needs no answer and no flag.
    EXPECT_EQ(runQov(home.path(), {"import-previous", file, "11222333"}, &o, &e), 0)
        << e.toStdString();
    EXPECT_TRUE(o.startsWith("Importação efetuada com sucesso!\nVocê acaba de recuperar"));
    EXPECT_EQ(razao("11222333"), "Empresa 11222333");

    for (const QString &flag : {"", "--no"}) {
        QStringList args{"import-previous", file, kA};
        // An empty flag is left out, since adding it would pass the program an extra empty
        // argument.
        if (!flag.isEmpty())
            args << flag;
        EXPECT_EQ(runQov(home.path(), args, &o, &e), 1);
        EXPECT_TRUE(o.endsWith(" Não\nImportação cancelada!\n")) << o.toStdString();
        EXPECT_EQ(e, "Nada foi importado: a substituição dos dados já existentes foi recusada.\n");
        // The file also holds this company, so an import that ignored the refusal could replace
        // the name.
        EXPECT_EQ(razao(), "Empresa Cheia");
    }
    // Checked once at the end, so it covers the successful import and both refusals.
    EXPECT_EQ(workFiles(home.path()), QStringList());
}

} // namespace
