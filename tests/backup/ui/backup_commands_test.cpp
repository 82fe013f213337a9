// The backup, restore and previous-year import commands as the main window
// runs them: the company list in its mode, the folder and file dialogs
// (answered here), the results and the command states afterwards.
#include "../../company/ui/questionnaire_fixture.h"

#include "backup/backup_restore.h"
#include "backup/ui/backup_commands.h"
#include "company/ui/abre_cnpj_dialog.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace qov::test
{
namespace
{

// Lists the entries whose name contains BkpRst. The match is case-sensitive here.
QStringList workFilesIn(const QString &folder)
{
    return folderEntries(folder).filter("BkpRst");
}

// Runs the commands without a user: the folder and file dialogs are replaced by functions that
// note their caption and return out or file, and the modal company list is answered from a timer.
class BackupCommandsTest : public QuestionnaireTest
{
protected:
    void SetUp() override
    {
        QuestionnaireTest::SetUp();
        // The dialog functions are shared by the whole program, so the real ones are kept to be
        // put back in TearDown.
        saved = backupDialogs();
        backupDialogs().escolhePasta = [this](QWidget *, const QString &caption) {
            asked << caption;
            return out.path();
        };
        backupDialogs().escolheArquivo = [this](QWidget *, const QString &caption,
                                                const QString &filtro) {
            asked << caption + " | " + filtro;
            return file;
        };
        // Switched off so that finding one enabled later shows that a command did it.
        for (MainCommand c : {MainCommand::Abrir, MainCommand::Backup, MainCommand::Transmitir})
            host.setCommandEnabled(c, false);
    }
    void TearDown() override
    {
        // The replacements capture this test object and must not outlive it.
        backupDialogs() = saved;
        QuestionnaireTest::TearDown();
    }

    // When the company list appears: its caption, prompt, action button and
    // rows are noted, a screenshot is taken on request, the row of `root` is
    // selected and the action button pressed.
    void pickWhenShown(const QString &root, const QString &shot)
    {
        // A command blocks while its list is open, so this has to be armed before the command is
        // called. The timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [this, root, shot] {
            auto *d = qobject_cast<TFrmAbreCnpj *>(QApplication::activeModalWidget());
            if (!d) {
                // The list is not up yet, so try again on the next turn. If it never appears, this
                // goes on for as long as events are processed.
                pickWhenShown(root, shot);
                return;
            }
            // Lets pending events run before the captions and rows are read.
            QTest::qWait(50);
            picker = {d->windowTitle(), d->LblCnpjs()->text(), d->BtnAvRest()->text()};
            rows.clear();
            for (int i = 0; i < d->LstCnpjs()->topLevelItemCount(); ++i)
                rows << d->LstCnpjs()->topLevelItem(i)->text(0) + " " +
                            d->LstCnpjs()->topLevelItem(i)->text(1);
            // Selects by the root in the first column. Without a match nothing is selected, yet
            // the button is pressed all the same.
            for (int i = 0; i < d->LstCnpjs()->topLevelItemCount(); ++i)
                if (d->LstCnpjs()->topLevelItem(i)->text(0) == root)
                    d->LstCnpjs()->topLevelItem(i)->setSelected(true);
            const QString shots = qEnvironmentVariable("QOV_SCREENSHOTS");
            if (!shots.isEmpty()) {
                QTest::qWait(300); // the window manager's frame
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QDir(shots).filePath(shot + ".png"));
            }
            // Pressed last, since the list may close on it and its widgets are read above.
            QTest::mouseClick(d->BtnAvRest(), Qt::LeftButton);
        });
    }

    // Makes a backup without going through the command and its dialogs. The returned name carries
    // 24 even where a test has set the rows to 2023, so a test that needs last year's name renames
    // the file.
    QString makeBackup(const QString &root)
    {
        TBackup b(dm->DbQov);
        b.Empresas << root;
        EXPECT_TRUE(b.GeraBackup(out.path()));
        return QDir(out.path()).filePath("BkpQov24_" + root + ".dat");
    }

    BackupDialogs saved;
    QTemporaryDir out;
    // Answer of the file dialog; an empty string stands for a cancelled one.
    QString file;
    // asked gathers dialog captions in order of appearance. picker and rows describe the company
    // list last shown.
    QStringList asked, picker, rows;
};

TEST_F(BackupCommandsTest, BackupThenRestoreThroughTheCompanyList)
{
    criaEmpresa(*dm, "12345678", "0001", "95", "Alfa Serviços");
    criaEmpresa(*dm, "11222333", "0001", "81", "Beta Consultoria");
    dm->fechaEmpresa();

    // The second company is chosen, so a command that simply took the first row would produce
    // another file name.
    pickWhenShown("11222333", "lista-copia");
    comandoBackup(nullptr, host);
    EXPECT_EQ(picker, (QStringList{"Gravação da cópia de segurança",
                                   "Selecione a empresa a ser copiada e clique no botão Avançar",
                                   "Avançar"}));
    EXPECT_EQ(rows, (QStringList{"12345678 Alfa Serviços", "11222333 Beta Consultoria"}));
    EXPECT_EQ(asked,
              QStringList{"Selecione o destino para a gravação da cópia e clique no botão Ok"});
    EXPECT_EQ(recorder.texts(), QStringList{"Copia de segurança concluída com sucesso."});
    file = QDir(out.path()).filePath("BkpQov24_11222333.dat");
    ASSERT_TRUE(QFileInfo::exists(file));

    // Only the registration row is deleted. That is enough for the restore to run without a
    // replace question, as the single message below shows.
    dm->DbQov.execute("delete from InfCad where EMPRESA = '11222333'");
    recorder.clear();
    asked.clear();
    pickWhenShown("11222333", "lista-restauracao");
    EXPECT_TRUE(comandoRestore(nullptr, host));
    EXPECT_EQ(asked, QStringList{"Escolha um arquivo | BkpQov24*.dat"});
    EXPECT_EQ(picker,
              (QStringList{"Restauração da cópia de segurança",
                           "Selecione a empresa a ser restaurada e clique no botão Restaurar",
                           "Restaurar"}));
    // The database still has Alfa, but the list must offer only what the chosen file holds.
    EXPECT_EQ(rows, QStringList{"11222333 Beta Consultoria"});
    EXPECT_EQ(recorder.texts(), QStringList{"Cópia de segurança foi restaurada com sucesso."});
    EXPECT_EQ(stored("InfCad", "RAZAO", "11222333").toString(), "Beta Consultoria");
    EXPECT_EQ(stored("InfCad", "MARCAERRO", "11222333").toString(), "E");
    for (MainCommand c : {MainCommand::Abrir, MainCommand::Backup, MainCommand::Transmitir})
        EXPECT_TRUE(host.isCommandEnabled(c));
    // The query is shared with the rest of the program, so after the commands it must hold its
    // usual text again.
    EXPECT_EQ(dm->QryCad->sql(), "Select * from InfCad Where Empresa =:pempresa ");
    EXPECT_EQ(workFilesIn(home.path()), QStringList());
}

TEST_F(BackupCommandsTest, RestoreWhileAQuestionnaireIsOpenKeepsTheCompanyOpenState)
{
    criaEmpresa(*dm, "11222333", "0001", "81", "Beta Consultoria");
    dm->fechaEmpresa();
    file = makeBackup("11222333");
    dm->DbQov.execute("delete from InfCad where EMPRESA = '11222333'");
    // Opens a company other than the restored one, so the form has no reason to be closed or
    // reloaded.
    TmForm *form = openCompany("12345678000195");
    ASSERT_TRUE(form);
    host.setCommandEnabled(MainCommand::Abrir, false);
    recorder.clear();
    pickWhenShown("11222333", "unused");
    EXPECT_TRUE(comandoRestore(nullptr, host));
    // With a form open the three commands must stay off, unlike after a restore with nothing open,
    // where Abrir and Backup are switched on.
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Abrir));
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Cadastrar));
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Backup));
    // The pointer is compared, so closing the form and opening a new one would fail too.
    EXPECT_EQ(TmForm::instance(), form);
    EXPECT_EQ(stored("InfCad", "RAZAO", "11222333").toString(), "Beta Consultoria");
}

// Cancelling the file dialog is the user's own choice: the command ends
// without an error and changes nothing.
TEST_F(BackupCommandsTest, CancelledFileDialogEndsQuietly)
{
    criaEmpresa(*dm, "11222333", "0001", "81", "Beta Consultoria");
    dm->fechaEmpresa();
    // SetUp turned it off; it is turned on here so that a cancelled command that disables it would
    // be noticed.
    host.setCommandEnabled(MainCommand::Abrir, true);
    file.clear(); // what the dialog gives when cancelled
    recorder.clear();
    // No answer to the company list is armed, so the list must not open after the cancelled file
    // dialog.
    EXPECT_FALSE(comandoRestore(nullptr, host));
    EXPECT_TRUE(recorder.entries.isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_FALSE(comandoImportarAnoAnterior(nullptr, host));
    // Only the notice that comes before the file dialog.
    EXPECT_EQ(recorder.texts(), QStringList{avisoImportacaoAnoAnterior("2024")});
    EXPECT_TRUE(host.isCommandEnabled(MainCommand::Abrir));
    EXPECT_EQ(stored("InfCad", "RAZAO", "11222333").toString(), "Beta Consultoria");
    EXPECT_TRUE(workFilesIn(home.path()).isEmpty());
}

TEST_F(BackupCommandsTest, PreviousYearImportOpensTheImportedQuestionnaire)
{
    // Last year's file, made as last year's program made it.
    criaEmpresa(*dm, "11222333", "0001", "81", "Beta Consultoria");
    dm->fechaEmpresa();
    // Neither update names a company because the test has created just one.
    dm->DbQov.execute("update InfCad set ANOPESQ = '2023', BAIRROEMP = 'Centro'");
    dm->DbQov.execute("update InfEmp set ANOPESQ = '2023', V0220 = 777");
    file = makeBackup("11222333");
    // The import asks for files named BkpQov23, while makeBackup gives the name with 24.
    QFile::rename(file, QDir(out.path()).filePath("BkpQov23_11222333.dat"));
    file = QDir(out.path()).filePath("BkpQov23_11222333.dat");
    // Both tables are emptied so that what is read at the end comes from the file and no replace
    // question adds a fourth message.
    dm->DbQov.execute("delete from InfCad");
    dm->DbQov.execute("delete from InfEmp");
    recorder.clear();

    pickWhenShown("11222333", "lista-importacao");
    EXPECT_TRUE(comandoImportarAnoAnterior(nullptr, host));
    EXPECT_EQ(asked, QStringList{"Escolha um arquivo | BkpQov23*.dat"});
    EXPECT_EQ(picker,
              (QStringList{"Importação dos dados de 2023",
                           "Selecione as empresas a serem importadas e clique no botão Importar",
                           "Importar"}));
    const QStringList texts = recorder.texts();
    ASSERT_EQ(texts.size(), 3);
    // The notice comes before the file dialog and is built from the current year, yet names last
    // year's files, as the next check shows.
    EXPECT_EQ(texts[0], avisoImportacaoAnoAnterior("2024"));
    EXPECT_TRUE(texts[0].contains("\"BkpQov23_*.dat\""));
    EXPECT_EQ(texts[1], "Importação efetuada com sucesso!");
    EXPECT_EQ(texts[2], avisoFinalImportacao("2024"));
    ASSERT_TRUE(TmForm::instance());
    EXPECT_EQ(dm->QryCad->asString("EMPRESA"), "11222333");
    EXPECT_EQ(dm->QryCad->asString("ANOPESQ"), "2024");
    // The file held "Centro"; the neighbourhood is to be filled in anew.
    EXPECT_EQ(dm->QryCad->asString("BAIRROEMP"), "");
    // The 777 written to V0220 above arrives in V0214, the column that takes it over this year.
    EXPECT_EQ(dm->QryEmp->asFloat("V0214"), 777);
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Cadastrar));
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Abrir));
    EXPECT_EQ(host.campos().EmpresaSelecionada, "11222333");
}

TEST_F(BackupCommandsTest, NewCompanyHandOverClosesItsDialogOnlyWhenTheBackupHasTheRoot)
{
    criaEmpresa(*dm, "11222333", "0001", "81", "Beta Consultoria");
    dm->fechaEmpresa();
    dm->DbQov.execute("update InfCad set ANOPESQ = '2023'");
    file = makeBackup("11222333");
    dm->DbQov.execute("delete from InfCad");
    // The absent root goes first. It leaves InfCad empty, so the second pass starts from the same
    // state and counts exactly one row.
    for (const QString root : {"99887766", "11222333"}) {
        SCOPED_TRACE(root.toStdString());
        const bool present = root == "11222333";
        recorder.clear();
        QDialog novo;
        novo.show();
        // These two fields tell the import that it was called from the new-company dialog and for
        // which root.
        host.campos().ImportaDoCadastro = true;
        host.campos().EmpresaSelecionada = root;
        rows.clear();
        // For the absent root the list must not open, so no answer is armed and rows stays empty.
        if (present)
            pickWhenShown(root, "unused");
        EXPECT_EQ(comandoImportarAnoAnterior(nullptr, host, &novo), present);
        // The dialog stays open when the root is not in the backup and is closed when the import
        // succeeds.
        EXPECT_EQ(novo.isVisible(), !present);
        EXPECT_EQ(recorder.texts().contains("Empresa não consta da cópia de segurança!!"),
                  !present);
        EXPECT_EQ(rows, present ? QStringList{"11222333 Beta Consultoria"} : QStringList{});
        EXPECT_EQ(dm->DbQov.scalar("select count(1) from InfCad").toInt(), present ? 1 : 0);
        // Removes the questionnaire that a successful import opened. In the pass without one the
        // pointer is expected to be null, and deleting null does nothing.
        delete TmForm::instance();
    }
}

} // namespace
} // namespace qov::test
