#pragma once
// The main window's backup, restore and previous-year import commands: they
// ask for the company, the folder or the file and hand the work to the core
// procedures of backup_restore.h.
#include <QString>
#include <functional>

class QWidget;

namespace qov
{

class IMainWindowHost;
struct ShellFeatures;

// The dialogs the commands show, replaceable (tests answer them).
struct BackupDialogs {
    // The folder browser; empty when cancelled.
    std::function<QString(QWidget *parent, const QString &caption)> escolhePasta;
    // The file-open dialog with its initial name and filter; the chosen path,
    // empty when cancelled (the command then ends without a message).
    std::function<QString(QWidget *parent, const QString &caption, const QString &filtro)>
        escolheArquivo;
};
BackupDialogs &backupDialogs();

// "Cópia de &Segurança": the company list in backup mode, the folder, the backup.
void comandoBackup(QWidget *parent, IMainWindowHost &host);
// "&Restaurar Dados": the file, the company list in restore mode, the restore
// and the company list's refresh. Answers whether something was restored.
bool comandoRestore(QWidget *parent, IMainWindowHost &host);
// "Importar Dados de 2023", also on behalf of the new-company dialog (the
// host's ImportaDoCadastro set, EmpresaSelecionada the root typed there,
// `novoCnpj` that dialog, closed once the company is found in the backup).
// Answers whether the import took over (the company was in the backup).
bool comandoImportarAnoAnterior(QWidget *parent, IMainWindowHost &host,
                                QWidget *novoCnpj = nullptr);

// Sets the backup, restore and import hooks of the main window and the
// new-company dialog's hand-over to the import.
void installBackupFeatures(ShellFeatures &features);

} // namespace qov
