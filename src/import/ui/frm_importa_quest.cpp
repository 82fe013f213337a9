/*
 * Shows the import log in a window while the import runs on the same thread. Each line from the
 * importer is queued, then written to the memo in batches, and pending window events are handled
 * at each batch so the display stays alive. Because those events could include a request to close,
 * a running flag blocks closing until the import has returned or thrown.
 */
#include "import/ui/frm_importa_quest.h"

#include "base/help_topics.h"
#include "base/messages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qov
{

namespace
{
// Files from this size on show how far the import has come.
constexpr qint64 kLargeFile = 100 * 1024;
// The memo is repainted at most this often while lines arrive.
constexpr int kRepaintMs = 50;
} // namespace

TfrmImportaQuest::TfrmImportaQuest(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportaQuest"));
    setWindowTitle(QStringLiteral("Importação de questionário"));
    help::setAnchor(this, help::kImportacao);
    resize(760, 480);

    memoLog = new QPlainTextEdit(this);
    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    // Thousandths of the file, matching the scaling in the progress callback.
    progresso->setRange(0, 1000);
    progresso->setVisible(false);

    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(progresso, 1);
    bottom->addStretch();
    bottom->addWidget(btnFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memoLog, 1);
    layout->addLayout(bottom);
}

ImportResult TfrmImportaQuest::ImportaQuestionario(QWidget *parent, Database &db,
                                                   const QString &fileName,
                                                   const ImportOptions &options)
{
    auto *window = new TfrmImportaQuest(parent);
    // The window outlives this call so the log can still be read, and frees itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    const ImportResult result = window->importa(db, fileName, options);
    if (!result.opened) {
        // The running flag is already cleared here, so the close is accepted; the window must not
        // be used afterwards.
        window->close();
        CaixaErro(QStringLiteral("Não foi possível abrir o arquivo ") + fileName);
    }
    return result;
}

void TfrmImportaQuest::adiciona(const QString &line)
{
    m_pending << line;
    atualiza(false);
}

void TfrmImportaQuest::atualiza(bool force)
{
    // An invalid timer means nothing has been painted in this run, so the first line appears at
    // once. Lines skipped here stay queued for a later call.
    if (!force && m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < kRepaintMs)
        return;
    if (!m_pending.isEmpty()) {
        memoLog->appendPlainText(m_pending.join(QLatin1Char('\n')));
        m_pending.clear();
        emit memoAtualizado();
    }
    memoLog->repaint();
    // Clicks and close requests are delivered inside this call, in the middle of the import.
    QCoreApplication::processEvents();
    m_sinceRepaint.restart();
}

ImportResult TfrmImportaQuest::importa(Database &db, const QString &fileName,
                                       const ImportOptions &options)
{
    m_running = true;
    btnFechar->setEnabled(false);
    memoLog->clear();
    progresso->setValue(0);
    progresso->setVisible(QFileInfo(fileName).size() >= kLargeFile);
    // Makes the first line of a repeated run ignore the time of the previous repaint.
    m_sinceRepaint.invalidate();

    ImportCallbacks callbacks;
    callbacks.log = [this](const QString &line) { adiciona(line); };
    callbacks.progress = [this](qint64 done, qint64 total) {
        // An empty file would divide by zero. Otherwise 50,000 of 200,000 bytes gives 250.
        if (total > 0)
            progresso->setValue(int(done * 1000 / total));
    };
    ImportResult result;
    try {
        result = qov::ImportaQuestionario(db, fileName, callbacks, options);
    } catch (...) {
        // Without this reset an exception would leave a window that refuses to close.
        m_running = false;
        btnFechar->setEnabled(true);
        throw;
    }
    // Writes lines still queued from the last interval. The flag is cleared only afterwards, since
    // this call handles events and a close would otherwise get through.
    atualiza(true);
    m_running = false;
    btnFechar->setEnabled(true);
    btnFechar->setFocus();
    return result;
}

// Escape arrives here directly, without a close event, so it needs its own guard.
void TfrmImportaQuest::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

void TfrmImportaQuest::closeEvent(QCloseEvent *event)
{
    // Covers the title bar and any call to close().
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace qov
