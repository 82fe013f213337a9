// The export, transmit and receipt windows. With QOV_SCREENSHOTS set to a
// folder, the export window and its result page are also saved there as PNG.
#include "../company_rows.h"
#include "test_support.h"

#include "app/ui/frm_qov_inf.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"
#include "delivery/transmissor.h"
#include "delivery/ui/frm_grava_cnpj.h"
#include "delivery/ui/transmissao_windows.h"
#include "base/contexto_pesquisa.h"
#include "office/situacao_empresas.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QElapsedTimer>
#include <functional>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

using namespace qov;
using namespace qov::test;

namespace
{

// A transmitter stand-in that appends each argument it gets as one line, and
// "--" after each start.
class FakeTransmitter
{
public:
    FakeTransmitter()
    {
        // The space in the name makes a start fail if the program path is split at blanks.
        m_script = m_dir.filePath("transmissor falso");
        m_log = m_dir.filePath("chamadas.txt");
        // Each argument goes to the log as a line of its own, so a path with spaces stays one line
        // and a path split in two would show as two. The mark comes last, which is how calls()
        // knows that a run has ended.
        writeFile(m_script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                m_log.toUtf8() + "'; done\necho -- >> '" + m_log.toUtf8() + "'\n");
        // writeFile alone does not make the script executable, and without that right it could not
        // be started.
        QFile::setPermissions(m_script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Kept for the destructor, which puts it back so that later tests do not start a script
        // whose folder is gone.
        m_previous = qgetenv("QOV_TRANSMITTER");
        qputenv("QOV_TRANSMITTER", m_script.toLocal8Bit());
    }
    ~FakeTransmitter() { qputenv("QOV_TRANSMITTER", m_previous); }
    QString path() const { return m_script; }
    // The lines logged once `starts` runs have ended (waits for the detached processes).
    QStringList calls(int starts)
    {
        QElapsedTimer t;
        t.start();
        QStringList lines;
        // The log is read again every 20 ms for at most 10 seconds. On a timeout the lines found
        // so far are returned, so the caller's comparison fails and shows them instead of hanging.
        while (t.elapsed() < 10000) {
            lines = QString::fromUtf8(readAll(m_log)).split('\n', Qt::SkipEmptyParts);
            if (lines.count("--") >= starts)
                break;
            QThread::msleep(20);
        }
        return lines;
    }

private:
    QTemporaryDir m_dir;
    QString m_script;
    QString m_log;
    QByteArray m_previous;
};

// Gives each test two companies: 12345678, which can be exported, and 87654321, which is refused
// because of its error mark. Files are written to the temporary folder `out`, so what a test finds
// there comes from its own export.
class ExportWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CompanyRows a;
        a.razao = "Alfa Serviços de Informática Ltda";
        addCompany(*db, a);
        CompanyRows b;
        b.empresa = "87654321";
        b.sede = "0002";
        b.dv = "10";
        b.razao = "Beta Consultoria";
        b.marcaErro = "E";
        addCompany(*db, b);
    }
    // Builds the export window with its two outside questions answered in code: the folder is
    // `out` and no removable disk is busy, so no dialog stops the test. The folder answer uses the
    // fixture, which must outlive the window. Without a main window the export window works on its
    // own.
    std::unique_ptr<TFrmGravaCnpj> janela(TFrmQovInf *principal = nullptr)
    {
        auto w = std::make_unique<TFrmGravaCnpj>(*db, principal);
        w->setWindowTitle("Transmissão do questionário via Internet");
        w->setLegenda("Escolha o CNPJ que será transmitido via Internet");
        w->escolhePasta = [this] { return out.path(); };
        w->discoRemovivelOcupado = [](const QString &) { return false; };
        return w;
    }
    // Rows count from 0 in the grid's order: 0 is 12345678 and 1 is 87654321. The grid must be
    // loaded first, or there is no item to select.
    void seleciona(TFrmGravaCnpj &w, int row)
    {
        w.GrdEmpresas()->setCurrentItem(w.GrdEmpresas()->topLevelItem(row));
    }
    QTemporaryDir out;
};

} // namespace

TEST_F(ExportWindowTest, GravarWritesTheFileAndTurnsToTheResultPage)
{
    TFrmQovInf principal;
    int backups = 0;
    ShellFeatures f;
    // Counts the calls instead of making a backup, so the test can tell that one click runs the
    // command once.
    f.backup = [&backups](IShell &) { ++backups; };
    principal.setFeatures(f);
    auto w = janela(&principal);
    ASSERT_EQ(w->carregaEmpresas(), 2);
    w->resize(640, 400);
    w->show();
    QTreeWidget *grid = w->GrdEmpresas();
    EXPECT_EQ(w->LblCnpjs()->text(), "Escolha o CNPJ que será transmitido via Internet");
    EXPECT_EQ(grid->topLevelItem(0)->text(0), "12345678");
    EXPECT_EQ(grid->topLevelItem(0)->text(1), "0001");
    EXPECT_EQ(grid->topLevelItem(0)->text(2), "95");
    EXPECT_EQ(grid->topLevelItem(0)->text(3), "Alfa Serviços de Informática Ltda");
    EXPECT_EQ(w->BtnGravar()->text(), "&Gravar");
    EXPECT_EQ(w->BtnCancelar()->text(), "&Cancelar");
    const QString shots = qEnvironmentVariable("QOV_SCREENSHOTS");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath("FrmGravaCnpj.png"));

    // A company with pending errors is refused and the window stays as it was.
    seleciona(*w, 1);
    QTest::mouseClick(w->BtnGravar(), Qt::LeftButton);
    // Two lines only, as this main window has not been through TDmquestionario::start. The last
    // test, where it has, expects a third line that names the command to run.
    EXPECT_EQ(recorder.texts(), QStringList{"Há pendências para o Cnpj selecionado: 87654321.\r"
                                            "Não será possível efetuar a Gravação."});
    EXPECT_FALSE(w->resultadoVisivel());

    // Drops the refusal, so that the next check sees the messages of the successful run alone.
    recorder.clear();
    seleciona(*w, 0);
    QTest::mouseClick(w->BtnGravar(), Qt::LeftButton);
    const QString file = out.filePath("SPQOVXX2400-12345678000195.pck");
    ASSERT_TRUE(QFile::exists(file)) << recorder.texts().join(" | ").toStdString();
    EXPECT_EQ(recorder.texts(), QStringList{"Questionário 12345678, gravado com sucesso!"});
    EXPECT_TRUE(w->resultadoVisivel());
    EXPECT_EQ(w->LblPacote()->text(), "ATENÇÃO!!! Pacote gerado: " + file + "  (" +
                                          QString::number(QFileInfo(file).size() / 1024 + 1) +
                                          " KB)");
    // Once the file is written the window cannot write again, and its cancel button becomes a
    // plain close button.
    EXPECT_FALSE(w->BtnGravar()->isEnabled());
    EXPECT_EQ(w->BtnCancelar()->text(), "Fechar");
    EXPECT_EQ(principal.EmpresaAtual(), "12345678");
    EXPECT_EQ(QDir(home.path()).entryList({"G*"}, QDir::Files), QStringList());
    // Lets pending layout work finish before the label is measured; its height could otherwise
    // still be that of an earlier layout.
    QCoreApplication::processEvents();
    // The path can wrap over several lines. The label must be at least as high as its text needs
    // at the present width, or the end of the path would be cut off.
    EXPECT_GE(w->LblPacote()->height(), w->LblPacote()->heightForWidth(w->LblPacote()->width()))
        << "the whole path shows";
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath("FrmGravaCnpj_resultado.png"));

    ASSERT_TRUE(w->BtnBackup()->isEnabled());
    QTest::mouseClick(w->BtnBackup(), Qt::LeftButton);
    EXPECT_EQ(backups, 1);

    // Set by hand so that the reset is visible: closing the window must turn the mode back to a
    // blank and empty the current company.
    principal.ModoGravacao = 'I';
    QTest::mouseClick(w->BtnCancelar(), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(principal.ModoGravacao, ' ');
    EXPECT_EQ(principal.EmpresaAtual(), "");
}

TEST_F(ExportWindowTest, WithoutABackupCommandItsButtonStaysOff)
{
    TFrmQovInf principal;
    // Starts from the present features and takes out the backup alone, so the other commands stay
    // as they were.
    ShellFeatures semBackup = principal.features();
    semBackup.backup = nullptr;
    principal.setFeatures(semBackup);
    // Stands for a questionnaire open in the main window. It is set before the export window is
    // built and loaded, because that is when the questionnaire is closed and its company looked up
    // in the grid.
    principal.QuestionarioAberto = true;
    principal.EmpresaSelecionada = "87654321";
    auto w = janela(&principal);
    w->carregaEmpresas();
    w->show();
    // The company of the questionnaire just closed is the one selected.
    EXPECT_EQ(w->GrdEmpresas()->currentItem()->text(0), "87654321");
    EXPECT_FALSE(principal.QuestionarioAberto);
    // The preselected company carries the error mark and would be refused, so the result page can
    // only be reached from row 0.
    seleciona(*w, 0);
    QTest::mouseClick(w->BtnGravar(), Qt::LeftButton);
    ASSERT_TRUE(w->resultadoVisivel());
    EXPECT_FALSE(w->BtnBackup()->isEnabled());
    EXPECT_FALSE(w->BtnPaginaEntrega()->description().isEmpty());
}

TEST_F(ExportWindowTest, CancelledFolderChooserLeavesNothing)
{
    auto w = janela();
    // An empty path is what a cancelled folder dialog gives. It replaces the answer set by
    // janela().
    w->escolhePasta = [] { return QString(); };
    w->carregaEmpresas();
    w->show();
    // No row is selected by the test: the message below names 12345678, so loading the grid has
    // already made the first row current.
    QTest::mouseClick(w->BtnGravar(), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(),
              QStringList{"Não foi possível efetuar a gravação do questionário: 12345678"});
    EXPECT_FALSE(w->resultadoVisivel());
    // The window stays on its first page with the button on, so the user can try again. Neither
    // the home folder nor the target folder may keep a file from the attempt.
    EXPECT_TRUE(w->BtnGravar()->isEnabled());
    EXPECT_EQ(QDir(home.path()).entryList({"G*"}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
}

TEST(ReceiptWindow, ChecksTheCnpjBeforeStartingTheTransmitter)
{
    RecordingMessages recorder;
    ScopedMessages scope(&recorder);
    FakeTransmitter transmitter;
    TfrmObterRecibo w("QOVXX", "X", "2024");
    w.show();
    EXPECT_EQ(w.windowTitle(), "Obter Recibo de Entrega");
    struct Case {
        const char *typed;
        QString error; // empty: the transmitter starts
    };
    // The checks run in the order length, suffix, digits. 1234567800019 has 13 digits and is
    // incomplete; 12345678000196 is complete but ends in 96 where 95 is right; a number ending in
    // 000000 fails on its suffix before its digits are looked at.
    const QVector<Case> cases = {
        {"", "CNPJ Incompleto."},
        {"1234567800019", "CNPJ Incompleto."},
        {"12345678000196", "CNPJ Inválido."},
        {"12345678000000", "Sufixo inválido."}, // the suffix is checked before the digits
        {"11222333000000", "Sufixo inválido."},
        {"12345678000195", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        recorder.clear();
        // The same window serves all the cases, so the field is emptied and the cursor put at its
        // start, or the digits would mix with those of the case before.
        w.EdtCnpj()->clear();
        w.EdtCnpj()->setFocus();
        w.EdtCnpj()->setCursorPosition(0);
        QTest::keyClicks(w.EdtCnpj(), c.typed);
        // Takes the focus away from the field, so that the focus check below shows the window
        // bringing it back after an error.
        w.BtnObterRecibo()->setFocus();
        QTest::mouseClick(w.BtnObterRecibo(), Qt::LeftButton);
        EXPECT_EQ(recorder.texts(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        if (!c.error.isEmpty())
            EXPECT_EQ(w.focusWidget(), w.EdtCnpj());
    }
    if (!qEnvironmentVariableIsEmpty("QOV_SCREENSHOTS"))
        w.grab().save(QDir(qEnvironmentVariable("QOV_SCREENSHOTS")).filePath("frmObterRecibo.png"));
    // One start for six cases: the five refused numbers must leave nothing in the log. The year
    // given last to the constructor comes right after -c, before the number typed.
    EXPECT_EQ(transmitter.calls(1),
              QStringList({"-c", "2024", "12345678000195", "QOVXX", "X", "--"}));
    EXPECT_TRUE(w.isVisible());
}

// Without the transmitter the delivery page is offered: for the file, whose
// folder is named, and for the receipt. A file that cannot run is an error.
TEST(TransmitterMissing, OffersTheDeliveryPageAndNamesTheFolder)
{
    RecordingMessages recorder;
    ScopedMessages scope(&recorder);
    QTemporaryDir dir;
    const QString missing = dir.filePath("qov-transmissor");
    const QByteArray previous = qgetenv("QOV_TRANSMITTER");
    const QByteArray previousUrl = qgetenv("QOV_DELIVERY_URL");
    qputenv("QOV_TRANSMITTER", missing.toLocal8Bit());
    qputenv("QOV_DELIVERY_URL", "https://entrega.zunk.example/UploadPesquisa");
    QStringList opened;
    // The opener is shared by the whole program. It is replaced by one that only notes the
    // address, so no browser starts, and the old one is kept to be put back.
    const auto previousOpener = abreNavegador();
    abreNavegador() = [&opened](const QString &url) { opened << url; };

    // The file is never created. The question needs only its path, from which it takes the file
    // name and the folder.
    const QString file = dir.filePath("Envio/SPQOVXX2400-12345678000195.pck");
    TfrmEnviarQuestionario send;
    send.escolheArquivo = [&file] { return file; };
    send.show();
    // The box must be ticked before a file can be chosen, as the declaration test below shows.
    send.ChkCiente()->setChecked(true);
    send.BtnSelecionarClick();
    TfrmObterRecibo receipt("QOVXX", "X", "2024");
    QTest::keyClicks(receipt.EdtCnpj(), "12345678000195");
    const struct {
        const char *name;
        std::function<void()> press;
        QString question;
    } cases[] = {
        {"send", [&] { send.BtnTransmitirClick(); },
         "Transmissor não encontrado: " + missing +
             "\r\n\r\nO arquivo SPQOVXX2400-12345678000195.pck está gravado na pasta " +
             dir.filePath("Envio") +
             ".\r\nEle pode ser enviado pela página de entrega do ZUNK: "
             "https://entrega.zunk.example/UploadPesquisa\r\n\r\nDeseja abrir a página de "
             "entrega agora?"},
        {"receipt", [&] { receipt.BtnObterReciboClick(); },
         "Transmissor não encontrado: " + missing +
             "\r\n\r\nO recibo de entrega também pode ser obtido na página de entrega do ZUNK: "
             "https://entrega.zunk.example/UploadPesquisa\r\n\r\nDeseja abrir a página de "
             "entrega agora?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers get the same question, but only Yes may open the page. The lists are
        // cleared each time, so a page opened in one round cannot pass for one opened in the next.
        for (const int answer : {ResultNo, ResultYes}) {
            recorder.clear();
            opened.clear();
            recorder.scriptedAnswers = {answer};
            c.press();
            EXPECT_EQ(recorder.texts(MessageKind::Confirmacao), QStringList{c.question});
            // Counts messages of every kind, so an error shown beside the question would fail
            // here.
            EXPECT_EQ(recorder.entries.size(), 1);
            EXPECT_EQ(opened, answer == ResultYes
                                  ? QStringList{"https://entrega.zunk.example/UploadPesquisa"}
                                  : QStringList());
        }
    }
    // A file that cannot be run says so.
    writeFile(missing, "not a program");
    // The path now exists but is no program, so the start itself fails. That gives an error
    // message and no offer of the delivery page.
    recorder.clear();
    opened.clear();
    receipt.BtnObterReciboClick();
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{"Não foi possível iniciar o transmissor: " + missing});
    EXPECT_TRUE(opened.isEmpty());
    // Put back by hand, so the checks above must not be ASSERTs: one that failed would leave the
    // test early, with an opener that still refers to the local list.
    abreNavegador() = previousOpener;
    qputenv("QOV_TRANSMITTER", previous);
    qputenv("QOV_DELIVERY_URL", previousUrl);
}

// The transmit window's file dialog starts where the last delivery file went.
TEST(TransmitWindow, FileDialogStartsInTheLastDeliveryFolder)
{
    QTemporaryDir dir;
    // The folder has to exist to be taken as the starting point; the end of the test shows what
    // happens when it does not. The file in it is not needed.
    QDir().mkpath(dir.filePath("Envio"));
    lembraPastaEntrega(dir.filePath("Envio/SPQOVXX2400-12345678000195.pck"));
    EXPECT_EQ(pastaEntrega(), dir.filePath("Envio"));
    TfrmEnviarQuestionario w;
    w.show();
    w.ChkCiente()->setChecked(true);
    QString start;
    // The click below does not return while the dialog is open, so this is queued beforehand and
    // runs inside the dialog's own event loop. It notes the folder and cancels the dialog.
    QTimer::singleShot(0, [&start] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            start = d->directory().absolutePath();
            d->reject();
        }
    });
    // A way out if the first timer found no file dialog: after 5 seconds whatever modal window is
    // open gets closed, and the test fails on the empty folder instead of hanging.
    QTimer::singleShot(5000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(w.BtnSelecionar(), Qt::LeftButton);
    EXPECT_EQ(start, dir.filePath("Envio"));
    // A folder that has gone: the home folder.
    lembraPastaEntrega(dir.filePath("Sumiu/x.pck"));
    EXPECT_EQ(pastaEntrega(), QDir::homePath());
}

TEST(TransmitWindow, DeclarationFileAndTransmitter)
{
    RecordingMessages recorder;
    ScopedMessages scope(&recorder);
    FakeTransmitter transmitter;
    QTemporaryDir dir;
    // Both the folder and the file name contain a space, so the check on the log shows that the
    // whole path travels as one argument.
    const QString file = dir.filePath("Envio ZUNK/SP QOVXX2400-12345678000195.pck");
    TfrmEnviarQuestionario w;
    w.escolheArquivo = [&file] { return file; };
    w.show();
    EXPECT_EQ(w.windowTitle(), "Transmitir Questionário via Internet");
    EXPECT_FALSE(w.BtnSelecionar()->isEnabled());
    EXPECT_FALSE(w.BtnTransmitir()->isEnabled());
    EXPECT_EQ(w.BtnSelecionar()->toolTip(), "Selecionar questionário");
    EXPECT_EQ(w.BtnTransmitir()->toolTip(), "Transmitir Questionário");
    EXPECT_EQ(w.LblDeclaracao()->text(),
              "Ciente de que as informações preenchidas no questionário do ZUNK são verdadeiras e "
              "que, no caso de declaração falsa, estarei sujeito às sanções previstas em lei.");

    QTest::mouseClick(w.LblDeclaracao(), Qt::LeftButton); // the text ticks the box too
    ASSERT_TRUE(w.ChkCiente()->isChecked());
    EXPECT_TRUE(w.BtnSelecionar()->isEnabled());
    // The tick alone opens only the file choice; transmitting needs a chosen file as well.
    EXPECT_FALSE(w.BtnTransmitir()->isEnabled());
    QTest::mouseClick(w.BtnSelecionar(), Qt::LeftButton);
    EXPECT_EQ(w.EdtArquivo()->text(), file);
    ASSERT_TRUE(w.BtnTransmitir()->isEnabled());

    if (!qEnvironmentVariableIsEmpty("QOV_SCREENSHOTS"))
        w.grab().save(
            QDir(qEnvironmentVariable("QOV_SCREENSHOTS")).filePath("frmEnviarQuestionario.png"));
    // Twice: two starts, the path each time one argument.
    QTest::mouseClick(w.BtnTransmitir(), Qt::LeftButton);
    QTest::mouseClick(w.BtnTransmitir(), Qt::LeftButton);
    EXPECT_EQ(transmitter.calls(2), QStringList({file, "--", file, "--"}));
    EXPECT_EQ(recorder.texts(), QStringList());
    EXPECT_TRUE(w.isVisible());

    // Taking the tick away also forgets the file, so ticking again does not bring back the right
    // to transmit until a file is chosen anew.
    w.ChkCiente()->setChecked(false);
    EXPECT_EQ(w.EdtArquivo()->text(), "");
    EXPECT_FALSE(w.BtnTransmitir()->isEnabled());
    EXPECT_FALSE(w.BtnSelecionar()->isEnabled());
    // A cancelled file dialog changes nothing.
    w.ChkCiente()->setChecked(true);
    w.escolheArquivo = [] { return QString(); };
    w.BtnSelecionarClick();
    EXPECT_EQ(w.EdtArquivo()->text(), "");
    EXPECT_FALSE(w.BtnTransmitir()->isEnabled());
}

TEST_F(ExportWindowTest, TheMainWindowsDeliveryCommandOpensTheExportWindow)
{
    db->releaseAll();
    TFrmQovInf principal; // with the program's own hooks
    LimpaBancoPadrao();
    TDmquestionario dm;
    dm.start(home.path(), &principal);
    ASSERT_TRUE(principal.menuItem(TFrmQovInf::Gravar)->isEnabled());
    QString titulo, legenda;
    int linhas = 0;
    // Triggering the command blocks while the export window is modal, so the work on that window
    // is queued first. If another window or none comes up, the texts stay empty and the checks
    // after the trigger fail.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<TFrmGravaCnpj *>(QApplication::activeModalWidget())) {
            titulo = w->windowTitle();
            legenda = w->LblCnpjs()->text();
            linhas = w->GrdEmpresas()->topLevelItemCount();
            EXPECT_EQ(principal.ModoGravacao, 'I');
            // The refused company, then the clean one written.
            w->escolhePasta = [this] { return out.path(); };
            // The program built this window itself, not janela(), so its questions must be
            // answered here before the first button press.
            w->discoRemovivelOcupado = [](const QString &) { return false; };
            seleciona(*w, 1);
            w->BtnGravarClick();
            seleciona(*w, 0);
            w->BtnGravarClick();
            // Ends the modal loop; without it the trigger below would not return.
            w->reject();
        }
    });
    principal.menuItem(TFrmQovInf::Gravar)->trigger();
    EXPECT_EQ(titulo, "Transmissão do questionário via Internet");
    EXPECT_EQ(legenda, "Escolha o CNPJ que será transmitido via Internet");
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(principal.ModoGravacao, ' ');

    // The program's hooks tell what keeps a company back, and record the file
    // written and the marks of the windows for the office overview.
    const QString pacote = out.filePath("SPQOVXX2400-12345678000195.pck");
    EXPECT_EQ(recorder.texts(),
              QStringList({"Há pendências para o Cnpj selecionado: 87654321.\r"
                           "Não será possível efetuar a Gravação.\r"
                           "Execute \"Verificar Pendências\" para ver o que está pendente.",
                           "Questionário 12345678, gravado com sucesso!"}));
    // Read back from the database that TDmquestionario opened, so this shows that the export
    // stored the path and the state, not just that it wrote the file.
    office::SituacaoEmpresa s;
    ASSERT_TRUE(office::leSituacao(dm.DbQov, "12345678", &s));
    EXPECT_EQ(s.arquivoEntrega, pacote);
    EXPECT_EQ(s.estado, office::Estado::ArquivoGravado);

    // The pending counts come from this shared list: one entry with the error image and two to
    // justify give "1 erro e 2 mensagens". It is emptied first, so that earlier entries do not
    // count.
    contexto().ListaErros().clear();
    contexto().ListaErros().add("Erro 100 - ...", ImageErro, 1);
    contexto().ListaErros().add("Erro 297 - ...", ImageJustifica, 2);
    contexto().ListaErros().add("Erro 298 - ...", ImageJustifica, 3);
    principal.host().marcaGravada("87654321", "E");
    // Emptied before reading back, so the counts below must come from what was stored with the
    // mark and not from the list.
    contexto().ListaErros().clear();
    ASSERT_TRUE(office::leSituacao(dm.DbQov, "87654321", &s));
    EXPECT_EQ(s.estado, office::Estado::ComErros);
    EXPECT_EQ(office::descricaoPendencias(s), "Pendentes: 1 erro e 2 mensagens a justificar.");
    LimpaBancoPadrao();
}
