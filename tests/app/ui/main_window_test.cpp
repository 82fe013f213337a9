#include "shell_fixture.h"
#include "url_recorder.h"

#include "app/ui/about_box.h"
#include "app/ui/application.h"
#include "app/ui/help_window.h"
#include "app/work_files.h"
#include "base/settings.h"
#include "critique/motor_critica.h"
#include "data/dmquestionario.h"

#include <QAbstractFileIconProvider>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QUrl>

using namespace qov;
using namespace qov::test;
using Cmd = TFrmQovInf::Cmd;

namespace
{

// One row of the state table: menu item and button in the three states
// (no company registered, companies but none open, company open).
struct Row {
    Cmd cmd;
    // Indexed by the column given to expectState. The window's own constants SemEmpresa,
    // EmpresasSemAberta and EmpresaAberta serve as 0, 1 and 2, so their order must match the order
    // of the values here.
    bool menu[3];
    // Kept apart from the menu values because the two can differ: with a company open, QuestBranco
    // has its item off and its button on.
    bool button[3];
};

// Read a row as item states, then button states. Gravar {0, 1, 1}, for instance, is off only while
// no company is registered. A command whose rule changes in the window needs its row changed here
// too.
const Row kStateTable[] = {
    {TFrmQovInf::Cadastrar, {1, 1, 0}, {1, 1, 0}},
    {TFrmQovInf::Abrir, {0, 1, 0}, {0, 1, 0}},
    {TFrmQovInf::Fechar, {0, 0, 1}, {0, 0, 1}},
    {TFrmQovInf::VerPendencia, {0, 0, 1}, {0, 0, 1}},
    {TFrmQovInf::VerErros, {0, 0, 0}, {0, 0, 0}},    // after opening; the critique decides later
    {TFrmQovInf::QuestBranco, {1, 1, 0}, {1, 1, 1}}, // the button is always enabled
    {TFrmQovInf::QuestPre, {0, 0, 1}, {0, 0, 1}},
    {TFrmQovInf::Gravar, {0, 1, 1}, {0, 1, 1}},
    {TFrmQovInf::Backup, {0, 1, 0}, {0, 1, 0}},
    {TFrmQovInf::Restore, {1, 1, 0}, {1, 1, 0}},
    {TFrmQovInf::Importar, {1, 1, 0}, {1, 1, 0}},
    {TFrmQovInf::Reparar, {1, 1, 0}, {1, 1, 0}},
    // not in the table: always enabled
    {TFrmQovInf::ConfigImp, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::TransmitirInternet, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::Pesquisar, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::ObterRecibo, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::Sair, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::Calculadora, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::ImportarArquivo, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::Conteudo, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::Faq, {1, 1, 1}, {1, 1, 1}},
    {TFrmQovInf::Sobre, {1, 1, 1}, {1, 1, 1}},
};

// Checks the whole table against one column. Two things are compared for each command: the state
// the window keeps (estado) and the enabled flag the user sees, which also needs disponivel. A
// command whose state is on but whose feature is absent must therefore report true from estado and
// still be disabled.
void expectState(TFrmQovInf &w, int column, const char *where)
{
    for (const Row &r : kStateTable) {
        const QString name = w.menuItem(r.cmd)->objectName();
        // All rows fail on the same source lines, so the trace adds the step and the object name
        // to tell them apart.
        SCOPED_TRACE(std::string(where) + " " + name.toStdString());
        EXPECT_EQ(w.estado(r.cmd), r.menu[column]);
        // The action is enabled exactly when the state says so and the feature exists.
        EXPECT_EQ(w.menuItem(r.cmd)->isEnabled(), r.menu[column] && w.disponivel(r.cmd));
        // A command may have no toolbar button. The null test then skips the button half, and the
        // button column of that row goes unchecked.
        if (QAction *b = w.botao(r.cmd)) {
            EXPECT_EQ(w.estado(r.cmd, true), r.button[column]);
            EXPECT_EQ(b->isEnabled(), r.button[column] && w.disponivel(r.cmd));
        }
    }
}

} // namespace

// Checks the window as constructed, before any data module exists; the last part depends on none
// having been started.
TEST_F(ShellTest, TitleStatusBarAndImportCaption)
{
    EXPECT_EQ(w->windowTitle(), "Qovaria - 2024");
    IContextoPesquisa &ctx = contexto();
    // The cast to the interface matters: with several base classes the interface part may lie at
    // another address than the window itself, and the comparison needs the same kind of pointer on
    // both sides.
    EXPECT_EQ(&ctx, static_cast<IContextoPesquisa *>(w.get()));
    EXPECT_EQ(ctx.Titulo(), "Qovaria - 2024");
    EXPECT_EQ(ctx.AnoReferencia(), "2024");
    // Comparing addresses shows that the context hands out the window's own error list and not a
    // second one.
    EXPECT_EQ(&ctx.ListaErros(), &w->ListaErros());
    EXPECT_TRUE(ctx.EmpresaAtual().isEmpty());

    EXPECT_EQ(w->painelStatus(0)->text(), "Pronto...");
    EXPECT_EQ(w->painelStatus(0)->width(), 600);
    EXPECT_EQ(w->painelStatus(1)->text(), "Versão 1.01 - 30/04/2025");
    EXPECT_EQ(w->painelStatus(1)->width(), 200);
    EXPECT_TRUE(w->painelStatus(1)->alignment() & Qt::AlignHCenter);

    // The import takes the year before the reference year: 2024 above, 2023 here. Item and button
    // must agree on it.
    EXPECT_EQ(w->menuItem(TFrmQovInf::Importar)->text(), "Importar Dados de 2023");
    EXPECT_EQ(w->botao(TFrmQovInf::Importar)->toolTip(), "Importar Dados de 2023");
    // The double space and the trailing space belong to the expected text.
    EXPECT_EQ(w->botao(TFrmQovInf::Cadastrar)->toolTip(), "Cadastrar  CNPJ ");
    EXPECT_EQ(w->menuItem(TFrmQovInf::Reparar)->shortcut(), QKeySequence("Ctrl+T"));
    EXPECT_TRUE(w->arquivoAjuda().startsWith("file:///"));
    EXPECT_TRUE(w->arquivoAjuda().endsWith("/HELPQOVINFO24.HTM"));

    // The toolbar carries the buttons in their order, hints shown.
    QStringList order;
    // Separators become "|", so a single string comparison covers both the order of the buttons
    // and their grouping.
    for (QAction *a : w->toolBar()->actions())
        order << (a->isSeparator() ? "|" : a->objectName());
    EXPECT_EQ(order.join(' '),
              "SbNovoCnpj sbAbreCnpj spFechar | spcritica spVerErros | SbInternet SpeedButton1 "
              "spLocaliza | SbCalculadora SbBackup Sbrestore SpImportar | SpConfigImp "
              "SpQuestBranco spQuestPre | spRepararBanco | SbHelp SbExit");
    EXPECT_EQ(w->mnArquivo()->title(), "&Arquivo");
    EXPECT_EQ(w->mnFerramentas()->title(), "&Ferramentas");
    EXPECT_EQ(w->mnAjuda()->title(), "Aj&uda");
    // Each Alt+letter of the menu bar opens one menu.
    QSet<QChar> letras;
    for (QAction *a : w->menuBar()->actions()) {
        const QString t = a->text();
        const qsizetype i = t.indexOf('&');
        // Must stop the test: with no "&" the index is -1, and t.at(i + 1) would take the first
        // letter as if it were the access key.
        ASSERT_GE(i, 0) << t.toStdString();
        // Compared in lower case, as Alt+letter ignores case. "&Arquivo" yields "a" and "Aj&uda"
        // yields "u", so the two do not clash although both start with "A".
        EXPECT_FALSE(letras.contains(t.at(i + 1).toLower())) << t.toStdString();
        letras.insert(t.at(i + 1).toLower());
        // Inside the menu, one letter picks one item (a letter given twice
        // only moves between the items, even a disabled one). The survey's
        // own captions share one letter, "o", and keep it.
        QSet<QChar> itens;
        for (QAction *item : a->menu()->actions()) {
            const qsizetype j = item->text().indexOf('&');
            // Items without "&" have no letter to compare, and j must not be negative when it is
            // used below.
            if (j < 0 || item->isSeparator() || item->text() == "&Obter Recibo de Entrega")
                continue;
            const QChar letra = item->text().at(j + 1).toLower();
            EXPECT_FALSE(itens.contains(letra)) << item->text().toStdString();
            itens.insert(letra);
        }
    }

    // The hint of the control under the mouse, "Pronto..." when there is none.
    QStatusTipEvent hint("Abrir CNPJ");
    // sendEvent delivers at once, so the panel can be read on the next line without running the
    // event loop.
    QApplication::sendEvent(w.get(), &hint);
    EXPECT_EQ(w->painelStatus(0)->text(), "Abrir CNPJ");
    // Braces are needed: with parentheses this line would declare a function instead of creating
    // an event.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(w.get(), &none);
    EXPECT_EQ(w->painelStatus(0)->text(), "Pronto...");

    // Made and shown without a data module: the data folder is not touched.
    ASSERT_EQ(Dmquestionario(), nullptr);
    // Listed before the window is shown and compared after its events have run, so files created
    // by deferred start-up work would show up too.
    const QStringList before = QDir(home.path()).entryList(QDir::Files);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(w->statusBar()->font().bold());
    EXPECT_TRUE(w->painelStatus(1)->font().bold());
    EXPECT_TRUE(w->panel2()->isHidden());
}

// Walks one database through the states in order: no company, companies registered, opening, open,
// closed again and last company deleted. Each step starts from the state left by the one before.
TEST_F(ShellTest, StateTableFromStartToOpenAndClosedCompany)
{
    w->setFeatures(allFeatures());
    w->show();
    startDataModule(); // empty InfCad
    expectState(*w, TFrmQovInf::SemEmpresa, "start, no company");

    // A second start with a company registered.
    addCompany("12345678");
    // The new window is built before the assignment destroys the old one, so both exist for a
    // moment.
    w = std::make_unique<TFrmQovInf>();
    // The hooks were given to the previous window object, so the new one needs them again.
    w->setFeatures(allFeatures());
    w->show();
    startDataModule();
    expectState(*w, TFrmQovInf::EmpresasSemAberta, "start, companies");

    // The step between choosing a company and seeing its questionnaire: registering and opening
    // are already off, so neither can be started a second time meanwhile.
    w->empresaAbrindo();
    EXPECT_FALSE(w->menuItem(TFrmQovInf::Cadastrar)->isEnabled());
    EXPECT_FALSE(w->botao(TFrmQovInf::Abrir)->isEnabled());

    FakeQuestionario q;
    w->questionarioExibido(&q, "12345678");
    expectState(*w, TFrmQovInf::EmpresaAberta, "company open");
    // contexto() must lead to the second window here, although the first one was destroyed after
    // the second had been built.
    EXPECT_EQ(contexto().EmpresaAtual(), "12345678");

    // Goes back to the middle column and not the first, because the company's row is still in
    // InfCad.
    w->questionarioFechado();
    expectState(*w, TFrmQovInf::EmpresasSemAberta, "questionnaire closed");
    EXPECT_TRUE(contexto().EmpresaAtual().isEmpty());
    EXPECT_TRUE(w->panel2()->isHidden());

    // Deleting the last company re-evaluates open, backup and delivery.
    db->execute("delete from InfCad");
    // The row was deleted directly in the database, so the window has to be told to look at the
    // list again.
    w->reavaliaListaEmpresas(true);
    expectState(*w, TFrmQovInf::SemEmpresa, "last company deleted");
}

// The first half runs without setFeatures and so sees the commands the program itself provides;
// the second half replaces them with recording hooks and checks that each trigger reaches its
// hook.
TEST_F(ShellTest, BuiltInCommandsAndTheirHooks)
{
    addCompany("12345678");
    w->show();
    startDataModule();
    // Every subsystem's commands are built in.
    for (Cmd c : {TFrmQovInf::Cadastrar, TFrmQovInf::Abrir, TFrmQovInf::Gravar,
                  TFrmQovInf::TransmitirInternet, TFrmQovInf::ObterRecibo, TFrmQovInf::Backup,
                  TFrmQovInf::Restore, TFrmQovInf::Importar})
        EXPECT_TRUE(w->menuItem(c)->isEnabled()) << c;
    FakeQuestionario q;
    w->questionarioExibido(&q, "12345678");
    EXPECT_TRUE(w->estado(TFrmQovInf::VerPendencia));
    // The state is on either way, but the item is enabled only if the critique engine is
    // available, so the test holds with and without it.
    EXPECT_EQ(w->menuItem(TFrmQovInf::VerPendencia)->isEnabled(), motorCriticaDisponivel());
    // The print commands are built in and follow their states.
    EXPECT_TRUE(w->findChild<QAction *>("mnImprimirErros")->isEnabled());
    EXPECT_TRUE(w->menuItem(TFrmQovInf::QuestPre)->isEnabled());
    EXPECT_FALSE(w->menuItem(TFrmQovInf::QuestBranco)->isEnabled());
    EXPECT_TRUE(w->botao(TFrmQovInf::QuestBranco)->isEnabled());
    // Live commands of the window itself.
    for (Cmd c :
         {TFrmQovInf::ConfigImp, TFrmQovInf::Pesquisar, TFrmQovInf::Calculadora,
          TFrmQovInf::Conteudo, TFrmQovInf::Sobre, TFrmQovInf::Sair, TFrmQovInf::ImportarArquivo})
        EXPECT_TRUE(w->menuItem(c)->isEnabled()) << c;

    // Hooks plug in and are called by their commands.
    w->questionarioFechado();
    w->setFeatures(allFeatures());
    w->menuItem(TFrmQovInf::Cadastrar)->trigger();
    w->botao(TFrmQovInf::Backup)->trigger();
    w->menuItem(TFrmQovInf::ObterRecibo)->trigger();
    w->botao(TFrmQovInf::Gravar)->trigger();
    // The entries follow the order of the triggers. Adjacent literals join into one string, so the
    // receipt call is a single entry and the list holds four.
    EXPECT_EQ(calls, QStringList({"novoCnpj", "backup",
                                  "recibo:QOVXX"
                                  "X"
                                  "2024",
                                  "gravar:Transmissão do questionário via Internet:I"}));
    // The mode "I" handed to the delivery hook must not stay behind once the command has ended.
    EXPECT_EQ(w->ModoGravacao, QChar(' '));
}

TEST_F(ShellTest, DeliveryWithoutCompaniesWarns)
{
    w->setFeatures(allFeatures());
    startDataModule();
    // Without a company Gravar is disabled and its trigger would be ignored. Forcing it on lets
    // the command run as far as its own check of the list.
    w->setCompanyListCommandsEnabled(true); // as if a company had just been deleted elsewhere
    w->menuItem(TFrmQovInf::Gravar)->trigger();
    // The warning comes instead of the delivery: the hook is not reached.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{"Não existe nenhum CNPJ para ser transmitido!"});
}

TEST_F(ShellTest, RestoreReevaluatesOpenAndBackup)
{
    w->setFeatures(allFeatures());
    startDataModule(); // no company: open and backup disabled
    // Added after the data module started, so the window still shows the state without companies
    // and only the restore can change it.
    addCompany("12345678");
    restoreResult = true;
    w->menuItem(TFrmQovInf::Restore)->trigger();
    EXPECT_TRUE(w->estado(TFrmQovInf::Abrir));
    EXPECT_TRUE(w->estado(TFrmQovInf::Backup));

    // Switches the commands off by hand, so whatever is on afterwards was enabled by the failed
    // restore that follows.
    w->setCompanyListCommandsEnabled(false);
    restoreResult = false;
    w->menuItem(TFrmQovInf::Restore)->trigger();
    EXPECT_TRUE(w->estado(TFrmQovInf::Abrir));   // InfCad holds a row
    EXPECT_FALSE(w->estado(TFrmQovInf::Backup)); // only a successful restore enables it
}

// A blank justification holds back both commands and closing. The guard is asked before the
// command's hook runs and before the questionnaire is asked to close.
TEST_F(ShellTest, BlankJustificationBlocksGuardedCommandsAndClosing)
{
    w->setFeatures(allFeatures());
    addCompany("12345678");
    startDataModule();
    FakeQuestionario q;
    w->questionarioExibido(&q, "12345678");
    FakeJustificativa j;
    j.emBranco = true;
    w->setJanelaJustificativa(&j);

    w->menuItem(TFrmQovInf::Fechar)->trigger(); // guarded
    w->menuItem(TFrmQovInf::Sobre)->trigger();  // guarded: the box would block the test
    EXPECT_TRUE(calls.isEmpty());
    // One question to the justification window for each of the two commands; this is checked
    // before close() is tried.
    EXPECT_EQ(j.chamadas, 2);
    EXPECT_FALSE(w->close());
    // The refusal comes early enough that the questionnaire has not begun to close.
    EXPECT_EQ(q.fechamentos, 0);

    j.emBranco = false;
    w->menuItem(TFrmQovInf::Fechar)->trigger();
    EXPECT_EQ(calls, QStringList{"fecharCnpj"});
    // The fake is a local object and the window belongs to the fixture, which outlives it, so the
    // pointer is taken back before the fake is destroyed.
    w->setJanelaJustificativa(nullptr);
}

TEST_F(ShellTest, NoPrinterSaysSoAndLeavesOnlyPreviewAndPdf)
{
    w->setFeatures(allFeatures());
    addCompany("12345678");
    startDataModule();
    FakeQuestionario q;
    w->questionarioExibido(&q, "12345678");
    // The printer test is a replaceable function, so the result does not depend on the machine the
    // tests run on.
    w->temImpressora = [] { return false; };
    EXPECT_FALSE(w->PreparaImpressao());
    // The commands skip the print dialog and go on with one copy to the preview.
    w->botao(TFrmQovInf::QuestBranco)->trigger();
    w->botao(TFrmQovInf::QuestPre)->trigger();
    w->findChild<QAction *>("mnImprimirErros")->trigger();
    // The blank form carries no company number after the copy count; the filled one carries that
    // of the open company.
    EXPECT_EQ(calls, QStringList({"imprimir:1:", "imprimir:1:12345678", "imprimirErros"}));
    const QString text = "Não existe nenhuma impressora instalada no sistema.";
    // Four messages: one from the direct call of PreparaImpressao and one from each of the three
    // print commands.
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList({text, text, text, text}));
}

TEST_F(ShellTest, LockMessageLocksMenusToolbarAndListAndRefusesClosing)
{
    startDataModule();
    FakeQuestionario q;
    w->questionarioExibido(&q, "12345678");
    w->show();

    // The second argument tells the direction: 0 locks here, 1 unlocks near the end of the test.
    postBloqueio(w.get(), 0, "Atividade pendente");
    // Posted: nothing changes before the event loop runs.
    EXPECT_FALSE(w->bloqueado());
    QApplication::processEvents();
    // The second pass leaves room for events posted while the first was running.
    QApplication::processEvents();
    EXPECT_TRUE(w->bloqueado());
    EXPECT_FALSE(w->toolBar()->isEnabled());
    EXPECT_FALSE(w->lstListErros()->isEnabled());
    EXPECT_FALSE(w->mnArquivo()->isEnabled());
    // The menu bar shows a menu through this action, so it has to be disabled together with the
    // menu itself.
    EXPECT_FALSE(w->mnArquivo()->menuAction()->isEnabled());
    EXPECT_FALSE(w->mnFerramentas()->isEnabled());
    EXPECT_TRUE(w->mnAjuda()->isEnabled());
    EXPECT_EQ(w->OperacaoPendente, "Atividade pendente");
    // Passed on to the questionnaire window with the same parameters.
    ASSERT_EQ(q.bloqueios.size(), 1);
    EXPECT_EQ(q.bloqueios[0], qMakePair(0, QString("Atividade pendente")));

    // The items of a locked menu do nothing, their shortcuts included.
    w->questionarioFechado();
    w->menuItem(TFrmQovInf::Reparar)->trigger();
    EXPECT_TRUE(recorder.entries.isEmpty());

    // Closing is refused; the text names the head-office chapter when it
    // exists, otherwise the open chapter and the operation it waits for.
    const struct {
        bool sede;
        int topico;
        // The three texts grow with what is known: no chapter gives the bare sentence, the head
        // office adds its title alone, and chapter 4 adds its title, a blank line and the pending
        // operation with a full stop.
        const char *text;
    } cases[] = {
        {false, 0, "Sistema não pode ser fechado por que há uma operação pendente, em\r\n\r\n"},
        {true, 2,
         "Sistema não pode ser fechado por que há uma operação pendente, em\r\n\r\n"
         "DADOS CADASTRAIS DA SEDE DA EMPRESA"},
        {false, 4,
         "Sistema não pode ser fechado por que há uma operação pendente, em\r\n\r\n"
         "DADOS CADASTRAIS COMPLEMENTARES\r\n\r\nAtividade pendente."},
    };
    for (const auto &c : cases) {
        // Cleared in every round, so the comparison below sees just the message of this attempt to
        // close.
        recorder.clear();
        q.sede = c.sede;
        q.topico = c.topico;
        // The questionnaire was detached above, and the text is built from its chapter, so it has
        // to be attached again.
        w->questionarioExibido(&q, "12345678");
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(recorder.texts(MessageKind::Aviso), QStringList{QString::fromUtf8(c.text)});
        // The lock is checked before the questionnaire gets its turn to close.
        EXPECT_EQ(q.fechamentos, 0);
    }

    postBloqueio(w.get(), 1, "Atividade pendente");
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(w->bloqueado());
    EXPECT_TRUE(w->lstListErros()->isEnabled());
    EXPECT_TRUE(w->mnArquivo()->isEnabled());
    EXPECT_TRUE(w->mnFerramentas()->isEnabled());
    // Emptied although the unlocking message carries the same text as the locking one.
    EXPECT_TRUE(w->OperacaoPendente.isEmpty());
    ASSERT_EQ(q.bloqueios.size(), 2);
    EXPECT_EQ(q.bloqueios[1].first, 1);

    // Unlocked, the repair runs again (no company open).
    w->questionarioFechado();
    recorder.clear();
    w->menuItem(TFrmQovInf::Reparar)->trigger();
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{"Banco de dados reparado com sucesso!"});
}

TEST_F(ShellTest, ShutDownDeletesOnlyTheListedWorkFiles)
{
    startDataModule();
    FakeQuestionario q;
    w->questionarioExibido(&q, "12345678");
    // ASSERT_TRUE needs a void function; a failure in here ends the lambda and not the test.
    auto touch = [this](const QString &name) {
        QFile f(home.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // Half of the work files exist, the others are missing.
    const QStringList listed = arquivosTrabalho();
    // Takes the odd indexes 1, 3, 5 and so on. The gaps make the deletion meet missing files
    // between existing ones, which must neither stop it nor produce a message.
    for (int i = 1; i < listed.size(); i += 2)
        touch(listed[i]);
    // None of these names may be deleted at shutdown, so the deletion has to go by the list and
    // not by a broad file pattern.
    const QStringList keep = {"BkpRstInfReg_Imp.dat", "BkpRstInfReg_Imp.idx",
                              "BkpRstInfComplem.dat", "BkpRstInfComplem.idx", "GInfCad.dbk"};
    for (const QString &k : keep)
        touch(k);
    // Fills the two shared lists first; otherwise finding them empty after closing would prove
    // nothing.
    CamposFocus().campos << "db005V0001";
    ConfirmaErro().adiciona("297", "T");

    EXPECT_TRUE(w->close());
    EXPECT_EQ(q.fechamentos, 1); // the questionnaire window ran its close sequence
    for (const QString &f : listed)
        EXPECT_FALSE(QFileInfo::exists(home.file(f))) << f.toStdString();
    for (const QString &k : keep)
        EXPECT_TRUE(QFileInfo::exists(home.file(k))) << k.toStdString();
    for (const char *t : {"InfCad", "InfEmp", "InfReg", "InfJust", "InfComplem"})
        EXPECT_TRUE(QFileInfo::exists(home.file(QString(t) + ".dat"))) << t;
    EXPECT_TRUE(recorder.entries.isEmpty());
    EXPECT_TRUE(CamposFocus().campos.isEmpty());
    EXPECT_TRUE(ConfirmaErro().codigos.isEmpty());
    // A closed window no longer serves as the context, even though the object itself still exists
    // here.
    EXPECT_NE(&contexto(), static_cast<IContextoPesquisa *>(w.get()));
}

// The counterpart of the shutdown test: when the questionnaire says no, none of the clean-up may
// have started.
TEST_F(ShellTest, QuestionnaireThatRefusesToCloseKeepsTheProgramOpen)
{
    startDataModule();
    FakeQuestionario q;
    q.aceitaFechar = false;
    w->questionarioExibido(&q, "12345678");
    QFile f(home.file("GInfCad.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Closed first, so an open handle cannot be the reason why the file is still there afterwards.
    f.close();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(QFileInfo::exists(home.file("GInfCad.dat")));
    // The window stays registered as the context, since the program goes on running with it.
    EXPECT_EQ(&contexto(), static_cast<IContextoPesquisa *>(w.get()));
}

TEST_F(ShellTest, DesktopHelpersWebPageDocumentsCalculatorAndAboutBox)
{
    UrlRecorder rec;
    // Catches the addresses, so no browser or viewer starts. Handlers are global and rec is a
    // local object, so both are unset before the test ends.
    QDesktopServices::setUrlHandler("https", &rec, "open");
    QDesktopServices::setUrlHandler("file", &rec, "open");
    const QString oldDir = QDir::currentPath();
    // Documents are looked for in the working folder, among others, so it is pointed at the
    // fixture's folder and put back later.
    QDir::setCurrent(home.path());

    w->menuItem(TFrmQovInf::Pesquisar)->trigger();
    ASSERT_EQ(rec.urls.size(), 1);
    EXPECT_EQ(rec.urls[0].toString(), settings::webBaseUrl() + "/UploadPesquisa/PesquisarEmpresa");

    // A document in the working folder opens; a missing one says so.
    QFile doc(home.file("FAQ_Perguntas_Frequentes_QOV_2024.pdf"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    // An empty file is enough, because the command only hands its address to the desktop.
    doc.close();
    w->menuItem(TFrmQovInf::Faq)->trigger();
    ASSERT_EQ(rec.urls.size(), 2);
    EXPECT_EQ(rec.urls[1], QUrl::fromLocalFile(doc.fileName()));
    // An institute document that is missing says who publishes it and where
    // the program looks for it.
    w->menuItem(TFrmQovInf::ManualImportacao)->trigger();
    // Still two: for a missing document nothing is passed to the desktop.
    EXPECT_EQ(rec.urls.size(), 2);
    const QStringList avisos = recorder.texts(MessageKind::Aviso);
    ASSERT_EQ(avisos.size(), 1);
    // Just the beginning is compared, as the folders listed after it depend on the machine.
    EXPECT_TRUE(avisos[0].startsWith("O documento QOV.pdf é publicado pelo ZUNK e não acompanha "
                                     "este programa.\nCopie-o para uma destas pastas:\n"))
        << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(QDir::currentPath())) << avisos[0].toStdString();

    // The guide opens in the program's own help window, no viewer needed; the
    // import layout is our own too, opened while the institute's model is missing.
    w->menuItem(TFrmQovInf::Conteudo)->trigger();
    ASSERT_TRUE(w->janelaAjuda());
    EXPECT_TRUE(w->janelaAjuda()->isVisible());
    w->menuItem(TFrmQovInf::LeiauteCsv)->trigger();
    // The third address comes from the import layout; the guide before it opened in its own window
    // and added none.
    ASSERT_EQ(rec.urls.size(), 3);
    EXPECT_TRUE(rec.urls[2].toLocalFile().endsWith("/docs/Leiaute_Importacao_QOV2024.pdf"));
    EXPECT_EQ(recorder.texts(MessageKind::Aviso).size(), 1);

    QDir::setCurrent(oldDir);
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");

    // The calculator's two messages, in the plain dialog.
    const QByteArray oldPath = qgetenv("PATH");
    recorder.clear();
    // PATH belongs to the whole process, so it is saved above and restored once both messages have
    // been produced.
    qputenv("PATH", "");
    w->botao(TFrmQovInf::Calculadora)->trigger();
    // A folder that exists but holds no calculator leads to the second message.
    qputenv("PATH", home.path().toLocal8Bit());
    w->menuItem(TFrmQovInf::Calculadora)->trigger();
    qputenv("PATH", oldPath);
    EXPECT_EQ(recorder.texts(MessageKind::Simples),
              QStringList({"Não foi encontrado o diretório do Windows.",
                           "Não foi encontrada a calculadora do sistema."}));

    TFrmsobresistema about(w.get());
    // Uses show(), which returns at once, so the labels can be read without a helper that closes
    // the box.
    about.show();
    EXPECT_EQ(about.windowTitle(), "Sobre o Sistema ...");
    EXPECT_EQ(about.label("lblNome")->text(), "Qovaria - QOV");
    EXPECT_EQ(about.label("lblVersao")->text(), "Ver 1.01 - 30/04/2025");
    // Thousands must be grouped with dots: "16.384 KB" matches and "16384 KB" does not. The figure
    // itself varies by machine, so only its form is checked.
    EXPECT_TRUE(QRegularExpression("^\\d{1,3}(\\.\\d{3})* KB$")
                    .match(about.label("lblMemoria")->text())
                    .hasMatch())
        << about.label("lblMemoria")->text().toStdString();
    EXPECT_TRUE(about.label("lblArquivoPaginacao")->text().endsWith(" %"));
    EXPECT_TRUE(about.label("lblMemoriaVirtual")->text().endsWith(" %"));
}

TEST_F(ShellTest, HostOperationsForTheCompanyWindows)
{
    w->setFeatures(allFeatures());
    w->show();
    // The menu item obeys the call but this command's button stays on, whereas for Backup below
    // the item and the button change together.
    w->setComandoHabilitado(TFrmQovInf::QuestBranco, false);
    EXPECT_FALSE(w->menuItem(TFrmQovInf::QuestBranco)->isEnabled());
    EXPECT_TRUE(w->botao(TFrmQovInf::QuestBranco)->isEnabled());
    w->setComandoHabilitado(TFrmQovInf::Backup, true);
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Backup)->isEnabled());
    EXPECT_TRUE(w->botao(TFrmQovInf::Backup)->isEnabled());

    w->ListaErros().add(" 101: Um.", ImageErro, 0);
    w->ListaErros().add(" 102: Dois.", ImageErro, 1);
    w->spVerErrosClick();
    // Showing the error list selects nothing by itself, so there is no caption yet.
    EXPECT_TRUE(w->legendaErroSelecionada().isEmpty());
    w->lstListErros()->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(w->legendaErroSelecionada(), " 102: Dois.");
    w->limpaListaErros();
    EXPECT_EQ(w->ListaErros().count(), 0);
    EXPECT_TRUE(w->panel2()->isHidden());
    // Clearing the list also resets the shared flag that records the panel as visible, so other
    // windows do not go on treating it as shown.
    EXPECT_FALSE(errorFocus().PainelVisivel);
}

// Standard dialogs (file choosers, buttons) speak Portuguese.
TEST(QtTranslations, StandardDialogsSpeakPortuguese)
{
    QTranslator *traducao = instalaTraducoesQt();
    // Stops here when the translations are not installed, as the pointer is used and deleted
    // below.
    ASSERT_TRUE(traducao) << "qtbase_pt_BR translations not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    // These two only have to differ from the English source, so the exact Portuguese wording is
    // left open.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), "&Open");
    // The kinds in the file list too.
    QTemporaryDir dir;
    QAbstractFileIconProvider tipos;
    EXPECT_EQ(tipos.type(QFileInfo(dir.path())), "Pasta");
    // A translator works for the whole application, so it is removed before the next test; the
    // check after it shows the text falling back to English.
    QCoreApplication::removeTranslator(traducao);
    delete traducao;
    EXPECT_EQ(tipos.type(QFileInfo(dir.path())), "Folder");
}

// Without a locale chosen by the user, Qt's dialogs follow the Brazilian one.
TEST(QtTranslations, BrazilianLocaleUnlessTheUserChoseOne)
{
    const QByteArray lang = qgetenv("LANG"), all = qgetenv("LC_ALL");
    const struct {
        const char *lang, *all, *expected;
    } cases[] = {
        {"", "", "pt_BR.UTF-8"},
        {"C", "", "pt_BR.UTF-8"},
        {"C.UTF-8", "POSIX", "pt_BR.UTF-8"},
        {"de_DE.UTF-8", "", "de_DE.UTF-8"},
        {"", "en_US.UTF-8", ""},
    };
    for (const auto &c : cases) {
        qputenv("LANG", c.lang);
        qputenv("LC_ALL", c.all);
        localeBrasileiroPadrao();
        EXPECT_EQ(qgetenv("LANG"), QByteArray(c.expected)) << c.lang << " / " << c.all;
    }
    qputenv("LANG", lang);
    qputenv("LC_ALL", all);
}

