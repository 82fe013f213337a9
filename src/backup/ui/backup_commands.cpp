/*
 * Runs the backup, restore and previous-year import commands: each asks for files and companies
 * through dialogs, hands the work to the backup engine and then brings the main window's commands
 * in line with the result. The restore and the import pass a callback that the engine calls
 * midway, once the archive's companies can be listed, so the company choice happens inside the
 * engine's call. Both then recheck the company table whatever the outcome. The installer binds the
 * commands to the shell and lends the import to the new-company command while that runs.
 */
#include "backup/ui/backup_commands.h"

#include "backup/backup_restore.h"
#include "base/contexto_pesquisa.h"
#include "base/main_window_host.h"
#include "base/messages.h"
#include "base/ui/cursor_stack.h"
#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "company/company_registry.h"
#include "company/ui/abre_cnpj_dialog.h"
#include "company/ui/company_commands.h"
#include "company/ui/novo_cnpj_dialog.h"
#include "company/ui/shell_integration.h"
#include "data/dmquestionario.h"
#include "entry/ui/mform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <optional>

namespace qov
{

namespace
{

// With a reference year of "2024" this gives "2023", whose last two digits make the import's file
// filter "BkpQov23*.dat".
QString anoAnterior()
{
    return QString::number(contexto().AnoReferencia().toInt() - 1);
}

// The company list after a restore or an import: "&Abrir CNPJ" follows
// whether InfCad holds a row, unless a questionnaire is open (then the
// company-open state stays and the open company's datasets are not touched).
void atualizaListaEmpresas(TDmquestionario &dm, IMainWindowHost &host)
{
    bool existe = false;
    try {
        // A failed query leaves `existe` false, so after the message the open command is disabled
        // just as for an empty table.
        existe = dm.DbQov.scalar(QStringLiteral("Select 1 from InfCad LIMIT 1")).isValid();
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Não foi possível abrir a tabela InfCad"));
    }
    if (TmForm::instance())
        return;
    host.setCommandEnabled(MainCommand::Abrir, existe);
    if (!dm.QryCad->isOpen())
        dm.QryCad->setSql(QString::fromLatin1(kQryCadPorEmpresa));
}

// Opens the one imported company as if the user had chosen it. The header is filled last because
// it reads QryCad, which must first hold the company; if opening fails, the commands and header
// stay as they were.
void abreEmpresaImportada(TDmquestionario &dm, IMainWindowHost &host, const QString &raiz)
{
    TmForm *form = abreJanelaQuestionario(host);
    if (!abreEmpresaCadastrada(dm, host, raiz))
        return;
    host.setCommandEnabled(MainCommand::Cadastrar, false);
    host.setCommandEnabled(MainCommand::Abrir, false);
    form->setCabecalho(dm.QryCad->asString("EMPRESA") + dm.QryCad->asString("SEDE") +
                           dm.QryCad->asString("DVCNPJ"),
                       dm.QryCad->asString("RAZAO"));
}

} // namespace

// The reference is to one shared, modifiable object, so replacing a function in it changes the
// dialog for later commands. An empty string from either function means the user cancelled.
BackupDialogs &backupDialogs()
{
    static BackupDialogs dialogs{
        [](QWidget *parent, const QString &caption) {
            return QFileDialog::getExistingDirectory(parent, caption);
        },
        [](QWidget *parent, const QString &caption, const QString &filtro) {
            QFileDialog dialog(parent, caption);
            dialog.setObjectName(QStringLiteral("OpenDialogBackup"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilter(filtro);
            dialog.selectFile(filtro);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                return dialog.selectedFiles().first();
            return QString();
        }};
    return dialogs;
}

void comandoBackup(QWidget *parent, IMainWindowHost &host)
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    TBackup backup(dm->DbQov);
    pickCompanies(parent, host, TFrmAbreCnpj::ModoBackup, &backup.Empresas);
    if (backup.Empresas.isEmpty())
        return;
    // mkpath also succeeds when the folder already exists, so only a real failure stops the
    // command, before the user is asked for a destination.
    if (!QDir().mkpath(backup.pastaTemp)) {
        CaixaErro(QStringLiteral("Não foi possível criar o diretório TMP"));
        return;
    }
    const QString destino = backupDialogs().escolhePasta(
        parent,
        QStringLiteral("Selecione o destino para a gravação da cópia e clique no botão Ok"));
    if (destino.isEmpty())
        return;
    backup.GeraBackup(destino);
}

bool comandoRestore(QWidget *parent, IMainWindowHost &host)
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return false;
    const QString filtro =
        QStringLiteral("BkpQov") + contexto().AnoReferencia().right(2) + QStringLiteral("*.dat");
    const QString arquivo =
        backupDialogs().escolheArquivo(parent, QStringLiteral("Escolha um arquivo"), filtro);
    if (arquivo.isEmpty())
        return false; // the user's own cancel ends the command quietly
    // Created inside the callback once companies are chosen, so it does not cover the file and
    // company dialogs, and ended before the window is updated.
    std::optional<Ampulheta> ampulheta;
    const bool ok = restauraArquivo(dm->DbQov, arquivo, [&](TRestore &restore) {
        pickCompanies(parent, host, TFrmAbreCnpj::ModoRestore, &restore.Empresas);
        if (restore.Empresas.isEmpty())
            return false;
        ampulheta.emplace();
        return true;
    });
    ampulheta.reset();
    if (ok) {
        if (!TmForm::instance())
            host.setCommandEnabled(MainCommand::Backup, true);
        host.setCommandEnabled(MainCommand::Transmitir, true);
    }
    // Needed even when `ok` is false: each company is written in its own transaction, so some may
    // be in the table although a later one failed.
    atualizaListaEmpresas(*dm, host);
    return ok;
}

// Answers whether the import went as far as its company choice, not whether anything was imported:
// cancelling in that dialog still gives true. `novoCnpj` may be null; otherwise it is hidden at
// that point.
bool comandoImportarAnoAnterior(QWidget *parent, IMainWindowHost &host, QWidget *novoCnpj)
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return false;
    CaixaAviso(avisoImportacaoAnoAnterior(contexto().AnoReferencia()));
    const QString filtro =
        QStringLiteral("BkpQov") + anoAnterior().right(2) + QStringLiteral("*.dat");
    const QString arquivo =
        backupDialogs().escolheArquivo(parent, QStringLiteral("Escolha um arquivo"), filtro);
    if (arquivo.isEmpty())
        return false; // the user's own cancel ends the command quietly
    bool assumiu = false;
    std::optional<Ampulheta> ampulheta;
    const ResultadoImportacao r =
        importaArquivoAnoAnterior(dm->DbQov, arquivo, [&](TRestore &restore) {
            TFrmAbreCnpj dialog(host, parent);
            dialog.setModoAbertura(TFrmAbreCnpj::ModoImportacao);
            dialog.setListaEmpresas(&restore.Empresas);
            // Declining here, before `assumiu` is set, keeps the new-company dialog visible and
            // makes the command answer false.
            if (host.campos().ImportaDoCadastro && !dialog.EmpresaNoBackup())
                return false;
            assumiu = true;
            if (novoCnpj)
                novoCnpj->hide();
            dialog.exec();
            if (restore.Empresas.isEmpty())
                return false;
            ampulheta.emplace();
            return true;
        });
    ampulheta.reset();
    if (!TmForm::instance())
        host.setCommandEnabled(MainCommand::Backup, true);
    atualizaListaEmpresas(*dm, host);
    // With several companies written, r.empresa is merely the last one, so none is opened.
    if (r.importou && r.unica)
        abreEmpresaImportada(*dm, host, r.empresa);
    return assumiu;
}

void installBackupFeatures(ShellFeatures &features)
{
    features.backup = [](IShell &w) { comandoBackup(w.janelaPrincipal(), w.host()); };
    features.restaurar = [](IShell &w) { return comandoRestore(w.janelaPrincipal(), w.host()); };
    features.importarAnoAnterior = [](IShell &w) {
        usaAreaMdi(w);
        comandoImportarAnoAnterior(w.janelaPrincipal(), w.host());
    };
    // Wraps the function already in `features`, so the new-company feature must be installed
    // before this one; otherwise the import is not offered there.
    if (auto novoCnpj = features.novoCnpj) {
        // The new-company dialog offers last year's data while this command runs.
        features.novoCnpj = [novoCnpj](IShell &w) {
            // The callback keeps a reference to the shell, so the destructor withdraws it when the
            // command ends, even through an exception.
            struct Oferta {
                explicit Oferta(IShell &w)
                {
                    TfrmNovoCnpj::setPreviousYearImport([&w](const QString &raiz) {
                        IMainWindowHost &host = w.host();
                        host.campos().EmpresaSelecionada = raiz;
                        // The active modal widget is looked up before the command shows its own
                        // boxes, so it is the dialog from which the import was requested.
                        return comandoImportarAnoAnterior(w.janelaPrincipal(), host,
                                                          QApplication::activeModalWidget());
                    });
                }
                ~Oferta() { TfrmNovoCnpj::setPreviousYearImport({}); }
            } oferta(w);
            novoCnpj(w);
        };
    }
}

} // namespace qov
