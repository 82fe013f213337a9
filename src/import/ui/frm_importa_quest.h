#pragma once
// The log window of the questionnaire import: the import's findings appear in
// the memo as they come; "Fechar" (or Escape) closes it once the import ends.
#include "import/importa_questionario.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qov
{

class TfrmImportaQuest : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImportaQuest(QWidget *parent = nullptr);

    // Creates the window (freed when closed), shows it and imports the file;
    // the window stays open for the user to read and close.
    static ImportResult ImportaQuestionario(QWidget *parent, Database &db, const QString &fileName,
                                            const ImportOptions &options = {});

    // Imports the file into the shown window.
    ImportResult importa(Database &db, const QString &fileName, const ImportOptions &options = {});
    bool emExecucao() const { return m_running; }

    QPlainTextEdit *memoLog;
    QPushButton *btnFechar;
    QProgressBar *progresso;

signals:
    // The memo received the lines logged since the last update.
    void memoAtualizado();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void adiciona(const QString &line);
    void atualiza(bool force);

    bool m_running = false;
    QStringList m_pending;
    QElapsedTimer m_sinceRepaint;
};

} // namespace qov
