// The observations and justifications topics, the justification dialog and
// the complementary questionnaire, used as a respondent uses them: typing,
// clicking, answering the questions the windows ask.
#include "../../company/ui/questionnaire_fixture.h"
#include "build_paths.h"

#include "app/ui/frm_qov_inf.h"
#include "critique/help_texts.h"
#include "entry/ui/complementary_hook.h"
#include "justification/ui/fcomplem.h"
#include "justification/ui/fjust.h"
#include "justification/ui/justification_windows.h"
#include "justification/ui/mjust.h"
#include "justification/ui/mobs.h"

#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

using namespace qov;
using namespace qov::test;

namespace
{

// Company whose rows the helpers below write and read by default. Tests that need a second company
// pass another number explicitly, so that isolation between companies can be checked.
const QString kEmpresa = QStringLiteral("12345678");
const QString kReference = QStringLiteral(QOV_SOURCE_DIR "/data/reference");
// Legend in the form the dialog receives it: the prefix " 088: " is six characters long (space,
// three digits, colon, space), and mid(6) removes exactly that when a test works out the message
// expected in the table.
const QString kLegenda088 =
    QStringLiteral(" 088: Número de Salário Médio Mensal menor que meio Salário Mínimo ou maior "
                   "que 30 Salários Mínimos . Favor retificar ou justificar.");

// Types a text as the keyboard does, accented letters included.
void digita(QWidget *w, const QString &text)
{
    // QTest::keyClick takes a plain char, which suits ASCII. From code 128 on, the character
    // travels as the text of a key event with no known key: "á" (225) takes the second branch, "a"
    // (97) the first.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Handles, one after the other, the modal dialogs of type T that open while
// it lives: each is given to the next step.
template <class T> class ModalDriver
{
public:
    // The driver has to exist before the call that opens the dialog, because that call does not
    // return until the dialog closes. The steps run from the timer, inside the dialog's own event
    // loop.
    explicit ModalDriver(QVector<std::function<void(T *)>> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
            // A tick does nothing while no modal window is up, while the modal window is of
            // another type, while the dialog already handled is still open, or once the steps have
            // run out.
            if (!d || d == m_last || m_done >= m_steps.size())
                return;
            // Recorded before the step starts, so a tick arriving while the step itself waits in
            // the event loop would find this dialog already taken and not hand it to the next
            // step.
            m_last = d;
            m_steps[m_done++](d);
        });
        m_timer.start();
    }
    // Counts a step as soon as it starts, since the index advances before the call. Comparing it
    // with the number of steps catches a dialog that never opened, whose expectations would
    // otherwise be skipped in silence.
    int handled() const { return m_done; }

private:
    QVector<std::function<void(T *)>> m_steps;
    QTimer m_timer;
    // A QPointer turns null when its dialog is destroyed. A plain pointer could make a later
    // dialog allocated at the same address look like the one already handled, and its step would
    // never run.
    QPointer<T> m_last;
    int m_done = 0;
};

class JustificationWindows : public QuestionnaireTest
{
protected:
    void SetUp() override
    {
        QuestionnaireTest::SetUp();
        registered = nullptr;
        // The hook reports the justification window when it opens and nullptr when it goes away;
        // the tests read the last report from registered. It replaces whatever a previous test
        // installed.
        installJustificationWindows([this](IJanelaJustificativa *j) { registered = j; });
        for (const char *lista : {"srcjcomum.dat", "srcjust.dat"})
            QFile::copy(kReference + "/" + lista, home.path() + "/" + lista);
    }

    // Writes the row straight into the table, past the checks of the windows, so a test can start
    // from a text they would not accept, such as three spaces. Call it before the topic is opened,
    // as the list is expected to show the rows on opening.
    void addJustification(const QString &code, const QString &text, const QString &message,
                          const QString &empresa = kEmpresa)
    {
        dm->DbQov.execute("insert into InfJust (ANOPESQ, EMPRESA, CODERRO, JUSTERRO, MSGERRO) "
                          "values ('2024', :e, :c, :j, :m)",
                          {{"e", empresa}, {"c", code}, {"j", text}, {"m", message}});
    }
    // A missing row and a blank text both come back as an empty string. Where the difference
    // matters, the tests also compare justificationCount().
    QString storedJustification(const QString &code)
    {
        return dm->DbQov
            .scalar("select JUSTERRO from InfJust where empresa = :e and coderro = :c",
                    {{"e", kEmpresa}, {"c", code}})
            .toString();
    }
    // Counts the rows of all companies, not just kEmpresa, so a deletion that reached another
    // company's row would show in the total.
    int justificationCount() { return dm->DbQov.scalar("select count(*) from InfJust").toInt(); }
    // Yields null if topic 22 did not become the current window, for instance when the topic being
    // left refused to go; callers assert the result before using it.
    TMdiJust *openJustifications(TmForm *form)
    {
        form->selecionaTopico(22);
        return qobject_cast<TMdiJust *>(form->FormAtual());
    }
    // visualItemRect gives viewport coordinates, so the click goes to the viewport rather than to
    // the tree widget, whose origin differs by the header's height.
    static void clickItem(QTreeWidget *list, int row)
    {
        QTreeWidgetItem *item = list->topLevelItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    static QStringList rowsOf(QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        return out;
    }

    IJanelaJustificativa *registered = nullptr;
};

// The dialogs here are opened with show(), not modally, so each click returns at once and the test
// can inspect the window afterwards. Questions are answered from recorder.scriptedAnswers, which
// must be set before the click that asks.
TEST_F(JustificationWindows, DialogChecksAndStoresTheJustification)
{
    ASSERT_TRUE(openCompany());
    {
        TfrmJust d("088", kLegenda088);
        d.show();
        EXPECT_EQ(d.windowTitle(), QString("Justificativa do Erro: 088"));
        // A blank text closes only once the user confirms leaving it unjustified.
        recorder.scriptedAnswers = {ResultNo};
        digita(d.Memo1(), "   ");
        QTest::mouseClick(d.btnFechar(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(recorder.texts(MessageKind::Confirmacao),
                  QStringList{QString::fromUtf8("O Erro: 088 não foi justificado. Confirma?")});
        recorder.scriptedAnswers = {ResultYes};
        QTest::mouseClick(d.btnFechar(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        // gravou() separates the two ways of closing: here the window has closed with the user's
        // consent but nothing was stored, while further down it closes because the text was
        // accepted.
        EXPECT_FALSE(d.gravou());
        EXPECT_EQ(justificationCount(), 0);
    }
    TfrmJust d("088", kLegenda088);
    d.show();
    // The dialog says what to write, and a refusal says why on its second line.
    auto *guia = d.findChild<QLabel *>("lblGuia");
    ASSERT_TRUE(guia);
    EXPECT_EQ(guia->text(), "Explique por que o valor informado está correto");
    const QString curta = "O texto é curto demais: escreva ao menos 4 caracteres.";
    const QString repetida = "O texto repete o mesmo caractere três vezes seguidas (como \"aaa\").";
    const QString generica = "O texto é genérico demais (como \"ok\" ou \"conforme "
                             "contabilidade\"): explique por que o valor informado está correto.";
    // The reasons are held by reference and bind to the three named strings above, which outlive
    // the loop. The cases also fix the order of the checks: "ok" has two characters and is
    // reported as too short, although the generic message quotes it. Generic texts match
    // regardless of outer spaces, doubled inner spaces and the closing full stop or exclamation
    // mark.
    const struct {
        const char *text;
        const QString &reason;
    } refusals[] = {
        {"abc", curta},
        {"ok", curta},
        {"aaa bom", repetida},
        {"Valor correto!!!", repetida},
        {" Está correto. ", generica},
        {"Está  correto!", generica},
        {"Conforme contabilidade", generica},
    };
    for (const auto &r : refusals) {
        // Without this, the messages of earlier rounds would pile up and the comparison with a
        // single expected error would fail from the second text on.
        recorder.clear();
        d.Memo1()->clear();
        digita(d.Memo1(), QString::fromUtf8(r.text));
        QTest::mouseClick(d.btnFechar(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << r.text;
        EXPECT_EQ(recorder.texts(MessageKind::Erro),
                  QStringList{"A justificativa informada é inválida!!\r\n" + r.reason})
            << r.text;
        EXPECT_EQ(justificationCount(), 0);
    }
    // Escape is "Fechar" too: the text is checked and stored.
    d.Memo1()->clear();
    // "1000" contains three equal digits in a row and is still accepted, unlike "aaa" or "!!!".
    // The repetition rule therefore has to leave digits out, or ordinary amounts could not be
    // written.
    digita(d.Memo1(), QString::fromUtf8("1000 unidades vendidas em dezembro"));
    QTest::keyClick(d.Memo1(), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.gravou());
    EXPECT_EQ(storedJustification("088"), QString("1000 unidades vendidas em dezembro"));
    // The stored message is the legend without its six-character code prefix: " 088: Número de..."
    // becomes "Número de...". The year goes into the same row.
    EXPECT_EQ(
        dm->DbQov.scalar("select ANOPESQ || '|' || MSGERRO from InfJust where coderro = '088'")
            .toString(),
        "2024|" + kLegenda088.mid(6));
    // The memo takes 200 characters.
    TfrmJust longText("089", QString());
    // 205 keys are sent and the last five are not taken. The dialog is never closed through its
    // button, so the repeated letter does not meet the text check.
    digita(longText.Memo1(), QString(205, 'x'));
    EXPECT_EQ(longText.Memo1()->toPlainText().size(), 200);
    // A counter shows what is left; a paste that does not fit is cut and reported.
    auto *restantes = longText.findChild<QLabel *>("Memo1Restantes");
    ASSERT_TRUE(restantes);
    EXPECT_EQ(restantes->text(), "Caracteres restantes: 0");
    TfrmJust pasted("090", QString());
    pasted.show();
    // 20 characters typed leave 180 free. Of the 190 pasted next, 180 fit and 10 are dropped,
    // which is the number the warning has to name.
    digita(pasted.Memo1(), QString(20, 'z'));
    EXPECT_EQ(pasted.findChild<QLabel *>("Memo1Restantes")->text(), "Caracteres restantes: 180");
    recorder.clear();
    QGuiApplication::clipboard()->setText(QString(190, 'y'));
    QTest::keyClick(pasted.Memo1(), Qt::Key_V, Qt::ControlModifier);
    // Lets work posted by the paste run before the result is checked; the warning could otherwise
    // still be waiting in the event queue.
    QCoreApplication::processEvents();
    EXPECT_EQ(pasted.Memo1()->toPlainText(), QString(20, 'z') + QString(180, 'y'));
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{"O texto colado não coube inteiro: o campo aceita até 200 caracteres e "
                          "os últimos 10 caracteres colados foram descartados."});
}

TEST_F(JustificationWindows, JustifiqueOnTheErrorBarStoresAndHidesTheMessage)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    // The condition is always true, so each critique would raise the message again. When the error
    // list is empty at the end of the test, the stored justification must be what hides it.
    host.rules = {{88, ImageJustifica, "Salário médio fora da faixa", "db005V0001;db008V0039",
                   [] { return true; }}};
    host.executaCritica();
    host.clickError(0);
    ASSERT_TRUE(form->BtnJustifique());
    // The kind of message decides the buttons: one raised with ImageJustifica can be justified but
    // not confirmed.
    EXPECT_TRUE(form->BtnJustifique()->isEnabled());
    EXPECT_FALSE(form->BtnConfirma()->isEnabled());

    // Built before the click on "Justifique", which blocks until the dialog is closed by this
    // step.
    ModalDriver<TfrmJust> driver({[](TfrmJust *d) {
        EXPECT_EQ(d->windowTitle(), QString("Justificativa do Erro: 088"));
        digita(d->Memo1(), QString::fromUtf8("Estagiários com bolsa-auxílio"));
        QTest::mouseClick(d->btnFechar(), Qt::LeftButton);
    }});
    QTest::mouseClick(form->BtnJustifique(), Qt::LeftButton);
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_EQ(storedJustification("088"), QString::fromUtf8("Estagiários com bolsa-auxílio"));
    // The rule's text has no final full stop and the stored message does, so a comparison between
    // the two must allow for the added character.
    EXPECT_EQ(dm->DbQov.scalar("select MSGERRO from InfJust").toString(),
              QString::fromUtf8("Salário médio fora da faixa."));

    // A second justification of the same message is refused before any dialog.
    recorder.clear();
    // The driver has no step left at this point. If a dialog did open, nothing would close it and
    // the call would not return.
    form->spJustClick();
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{QString::fromUtf8("Já existe Justificativa para o Erro: 088")});
    host.executaCritica();
    EXPECT_EQ(contexto().ListaErros().count(), 0);
}

TEST_F(JustificationWindows, WindowListsEditsAndDeletes)
{
    // The rows go in as 297, 004, 088 and are expected as 004, 088, 297, so the order must come
    // from the code and not from insertion. The fourth row shares code 088 but belongs to another
    // company: it must stay out of the list and survive the deletions.
    addJustification("297", "Redução de pessoal em junho", "Pessoal assalariado diminuiu.");
    addJustification("004", QString::fromUtf8("Confirmação automática do erro :004"),
                     "Nome Fantasia menor que 3 (três) caracteres. Confirme ou Retifique.");
    addJustification("088", "Faturamento sazonal", "Salário médio fora da faixa.");
    addJustification("088", "Outra empresa", "x", "99999999");
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    TMdiJust *w = openJustifications(form);
    ASSERT_TRUE(w);
    EXPECT_EQ(registered, w);
    EXPECT_EQ(w->formCaption(), QString("Justificativas dos erros da Pesquisa"));
    QTreeWidget *list = w->LvJust();
    EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("Nº Justificativa"));
    EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("Descrição"));
    EXPECT_EQ(list->columnWidth(0), 120);
    EXPECT_GE(list->columnWidth(1), 400); // the last column fills the list's width
    EXPECT_EQ(
        rowsOf(list),
        (QStringList{"004|Nome Fantasia menor que 3 (três) caracteres. Confirme ou "
                     "Retifique.",
                     "088|Salário médio fora da faixa.", "297|Pessoal assalariado diminuiu."}));
    // The first one is shown.
    EXPECT_EQ(w->lblJust()->text(), QString("Justificativa para o Erro 004"));
    EXPECT_EQ(w->btnApagar()->toolTip(), QString("Apaga a Justificativa do Erro 004"));
    EXPECT_EQ(w->memjus()->toPlainText(), QString::fromUtf8("Confirmação automática do erro :004"));
    EXPECT_EQ(w->MemDet()->toPlainText(), *TextoAjudaErro("004"));
    // Guards the comparison above, which would also hold if both the help text and the memo were
    // empty.
    EXPECT_FALSE(w->MemDet()->toPlainText().isEmpty());

    // Editing one and selecting another saves the edit.
    clickItem(list, 1);
    EXPECT_EQ(w->memjus()->toPlainText(), QString("Faturamento sazonal"));
    EXPECT_EQ(w->MemDet()->toPlainText(), *TextoAjudaErro("088"));
    // Selecting a row does not promise a cursor at the end; without this move the typed words
    // could land in front of the stored text.
    w->memjus()->moveCursor(QTextCursor::End);
    digita(w->memjus(), " de dezembro");
    // Typing alone writes nothing to the table. The row still has the old text here, and it is the
    // selection of another row that saves it.
    EXPECT_EQ(storedJustification("088"), QString("Faturamento sazonal"));
    clickItem(list, 2);
    EXPECT_EQ(storedJustification("088"), QString("Faturamento sazonal de dezembro"));
    EXPECT_EQ(w->lblJust()->text(), QString("Justificativa para o Erro 297"));

    // "Apagar Justificativa": No keeps it, Yes deletes it and shows the first one left.
    recorder.scriptedAnswers = {ResultNo};
    QTest::mouseClick(w->btnApagar(), Qt::LeftButton);
    EXPECT_EQ(recorder.texts(MessageKind::Confirmacao),
              QStringList{QString::fromUtf8("Confirma a exclusão da justificativa 297?")});
    EXPECT_EQ(recorder.entries.last().buttons, 0x400C) << "Sim and Não, Não the default";
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // The single scripted No has been used up. From here on no answer is scripted, and these
    // clicks are expected to delete, so the recorder must agree when nothing is scripted.
    QTest::mouseClick(w->btnApagar(), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(storedJustification("297").isEmpty());
    EXPECT_EQ(w->codigoAtual(), QString("004"));
    QTest::mouseClick(w->btnApagar(), Qt::LeftButton);
    EXPECT_EQ(w->codigoAtual(), QString("088"));
    // Deleting the last one empties both memos.
    QTest::mouseClick(w->btnApagar(), Qt::LeftButton);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(w->memjus()->toPlainText().isEmpty());
    EXPECT_TRUE(w->MemDet()->toPlainText().isEmpty());
    EXPECT_TRUE(w->lblJust()->text().isEmpty());
    EXPECT_FALSE(w->btnApagar()->isEnabled());
    EXPECT_EQ(justificationCount(), 1); // the other company's

    // Leaving the topic makes the hook report nullptr, so that no one keeps a pointer to a window
    // that has gone.
    form->selecionaTopico(6);
    EXPECT_EQ(registered, nullptr);
}

// Each refused text is tried against both ways out of the row: selecting another justification and
// changing topic. A refusal has to leave everything as it was, including the stored text, so the
// next round can start from the same row.
TEST_F(JustificationWindows, WindowRefusesWhatTheDialogRefuses)
{
    addJustification("088", "Faturamento sazonal", "Salário médio fora da faixa.");
    addJustification("297", "Redução de pessoal", "Pessoal assalariado diminuiu.");
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    TMdiJust *w = openJustifications(form);
    ASSERT_TRUE(w);
    for (const char *refused : {"ok", "abc", "aaa bom", " Está correto. "}) {
        SCOPED_TRACE(refused);
        recorder.clear();
        // Selecting everything first makes the first typed key replace the old content. It also
        // removes the refused text left over from the previous round.
        QTest::keyClick(w->memjus(), Qt::Key_A, Qt::ControlModifier);
        digita(w->memjus(), QString::fromUtf8(refused));
        // Neither another justification nor another topic takes the text.
        clickItem(w->LvJust(), 1);
        form->selecionaTopico(6);
        // Two attempts give two errors, one for the list and one for the topic. Unlike the dialog,
        // the window's message carries no second line with the reason.
        EXPECT_EQ(recorder.texts(MessageKind::Erro),
                  QStringList(2, QString::fromUtf8("A justificativa informada é inválida!!")));
        EXPECT_EQ(w->codigoAtual(), QString("088"));
        EXPECT_EQ(form->topicoSelecionado(), 22);
        EXPECT_TRUE(w->memjus()->hasFocus());
        EXPECT_EQ(storedJustification("088"), QString("Faturamento sazonal"));
    }
    // A sound text is stored as before.
    QTest::keyClick(w->memjus(), Qt::Key_A, Qt::ControlModifier);
    // Shows that a refusal does not lock the row: once the text passes the checks, the same click
    // that was turned down before saves it and moves on to 297.
    digita(w->memjus(), "Faturamento sazonal em dezembro");
    clickItem(w->LvJust(), 1);
    EXPECT_EQ(w->codigoAtual(), QString("297"));
    EXPECT_EQ(storedJustification("088"), QString("Faturamento sazonal em dezembro"));
}

TEST_F(JustificationWindows, BlankJustificationBlocksTopicChangeAndClose)
{
    addJustification("088", "Faturamento sazonal", "Salário médio fora da faixa.");
    addJustification("297", "Redução de pessoal", "Pessoal assalariado diminuiu.");
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    TMdiJust *w = openJustifications(form);
    ASSERT_TRUE(w);
    // The user empties the text of 088.
    QTest::keyClick(w->memjus(), Qt::Key_A, Qt::ControlModifier);
    // Deletes the selection made by Ctrl+A, leaving the memo really empty rather than filled with
    // spaces.
    QTest::keyClick(w->memjus(), Qt::Key_Delete);
    EXPECT_TRUE(w->memjus()->toPlainText().isEmpty());

    // Another topic: the blank text is saved and its deletion offered; No stays.
    recorder.scriptedAnswers = {ResultNo};
    form->selecionaTopico(6);
    EXPECT_EQ(recorder.texts(MessageKind::Confirmacao),
              QStringList{QString::fromUtf8("Confirma a exclusão da justificativa 088?")});
    EXPECT_EQ(form->topicoSelecionado(), 22);
    EXPECT_EQ(form->FormAtual(), w);
    EXPECT_TRUE(w->pendente());
    EXPECT_TRUE(w->memjus()->hasFocus());
    EXPECT_EQ(w->codigoAtual(), QString("088"));
    // Declining the deletion keeps both rows, but the blank text has already been written over the
    // old one. The next check confirms it, and the row count is what proves that 088 still exists.
    EXPECT_EQ(justificationCount(), 2);
    EXPECT_TRUE(storedJustification("088").isEmpty());
    // The main window's commands ask the same.
    recorder.scriptedAnswers = {ResultNo};
    ASSERT_EQ(registered, w);
    // True here means that a blank text is still pending and the caller must stop.
    // GuardaJustificativa, used in the next test, has the opposite sense: true lets the command go
    // on.
    EXPECT_TRUE(registered->salvaEVerificaEmBranco());

    // Closing the questionnaire: No keeps it open.
    recorder.clear();
    // Two refusals are scripted in case closing asks more than once. The check below requires at
    // least one question and does not fix the number.
    recorder.scriptedAnswers = {ResultNo, ResultNo};
    EXPECT_FALSE(form->fecha());
    EXPECT_EQ(TmForm::instance(), form);
    EXPECT_FALSE(recorder.texts(MessageKind::Confirmacao).isEmpty());
    // Yes deletes the blank one and the window closes.
    recorder.scriptedAnswers = {ResultYes};
    EXPECT_TRUE(form->fecha());
    EXPECT_EQ(justificationCount(), 1);
    EXPECT_EQ(storedJustification("297"), QString::fromUtf8("Redução de pessoal"));
}

TEST_F(JustificationWindows, MainWindowCommandsWaitForABlankJustification)
{
    // Three spaces count as blank, so the question is due although the user has typed nothing in
    // this test.
    addJustification("088", "   ", "Salário médio fora da faixa.");
    TFrmQovInf mainWindow; // plugs the windows in as the program does
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    // With the justifications topic not open yet, nothing is asked and the command may proceed,
    // even though a blank row is already in the table. The check concerns the open window, not the
    // table.
    EXPECT_TRUE(mainWindow.GuardaJustificativa());
    TMdiJust *w = openJustifications(form);
    ASSERT_TRUE(w);
    recorder.scriptedAnswers = {ResultNo};
    EXPECT_FALSE(mainWindow.GuardaJustificativa());
    EXPECT_EQ(recorder.texts(MessageKind::Confirmacao),
              QStringList{QString::fromUtf8("Confirma a exclusão da justificativa 088?")});
    EXPECT_TRUE(w->memjus()->hasFocus());
    recorder.scriptedAnswers = {ResultYes};
    EXPECT_TRUE(mainWindow.GuardaJustificativa());
    EXPECT_EQ(justificationCount(), 0);
    form->selecionaTopico(6);
    // Cleared so that the final check covers just the last call: with the topic left behind, the
    // command must pass without any message.
    recorder.clear();
    EXPECT_TRUE(mainWindow.GuardaJustificativa());
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(JustificationWindows, ObservationsTakeFiveHundredCharactersAndAreSaved)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->selecionaTopico(21);
    auto *w = qobject_cast<TmdiObs *>(form->FormAtual());
    ASSERT_TRUE(w);
    // The texts are looked up among all labels of the window, without relying on object names or
    // order, so a change of layout alone does not break the test.
    QStringList labels;
    for (QLabel *l : w->findChildren<QLabel *>())
        labels << l->text();
    for (const char *text :
         {"OBSERVAÇÕES", "COMENTÁRIOS E/OU SUGESTÕES",
          "Que comentários sobre a pesquisa e sugestões de melhorias o(a) senhor(a) teria a "
          "fazer?",
          "Obrigado pelo esforço e dedicação em preencher este questionário.",
          "Por favor, retenha uma cópia para seu controle.",
          "Os resultados finais da Qovaria serão divulgados na home page do ZUNK."})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;

    w->OBSGERAL()->setFocus();
    digita(w->OBSGERAL(), QString::fromUtf8("Empresa mudou de sede em março."));
    // Each key reaches the open record at once, while the table keeps its old value, as the next
    // check shows. The write happens when the focus leaves the field.
    EXPECT_EQ(dm->QryReg->asString("OBSGERAL"),
              QString::fromUtf8("Empresa mudou de sede em março."));
    EXPECT_TRUE(stored("InfReg", "OBSGERAL").toString().isEmpty());
    // Leaving the observations saves them.
    QTest::keyClick(w->OBSGERAL(), Qt::Key_Tab);
    EXPECT_EQ(stored("InfReg", "OBSGERAL").toString(),
              QString::fromUtf8("Empresa mudou de sede em março."));

    // 498 plus 4 characters make 502, so "fi" is kept and "m!" is dropped. The mixed ending shows
    // that it is the tail that is lost.
    digita(w->SUGESTAO(), QString(498, 's') + "fim!");
    EXPECT_EQ(w->SUGESTAO()->toPlainText(), QString(498, 's') + "fi");
    // Keys past the limit are simply not taken; the counter shows none left.
    EXPECT_EQ(w->findChild<QLabel *>("SUGESTAORestantes")->text(), "Caracteres restantes: 0");
    EXPECT_TRUE(recorder.texts(MessageKind::Aviso).isEmpty());
    form->selecionaTopico(6); // closing the topic saves too
    EXPECT_EQ(stored("InfReg", "SUGESTAO").toString(), QString(498, 's') + "fi");
    form->selecionaTopico(21);
    // Fetched again because the topic was closed and reopened; the earlier pointer belongs to the
    // window that was left.
    w = qobject_cast<TmdiObs *>(form->FormAtual());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->OBSGERAL()->toPlainText(), QString::fromUtf8("Empresa mudou de sede em março."));
    // A paste that does not fit is cut to the limit and the user is told.
    const int antes = int(w->OBSGERAL()->toPlainText().size());
    recorder.clear();
    QGuiApplication::clipboard()->setText(QString(480, 'c'));
    w->OBSGERAL()->setFocus();
    w->OBSGERAL()->moveCursor(QTextCursor::End);
    QTest::keyClick(w->OBSGERAL(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->OBSGERAL()->toPlainText().size(), 500);
    EXPECT_EQ(w->findChild<QLabel *>("OBSGERALRestantes")->text(), "Caracteres restantes: 0");
    // The stored sentence has 31 characters, so 31 + 480 - 500 = 11 pasted characters are dropped.
    // The number is computed from the actual size, so it follows any change to the sentence.
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{QStringLiteral("O texto colado não coube inteiro: o campo aceita até 500 "
                                         "caracteres e os últimos %1 caracteres colados foram "
                                         "descartados.")
                              .arg(antes + 480 - 500)});
}

class ComplementaryDialogs : public JustificationWindows
{
protected:
    // Goes through the open record of the company instead of SQL, so the window and the table
    // agree on the activity. A company must be open first.
    void setActivity(const QString &cnae, const QString &servico)
    {
        dm->QryCad->setValue("CNAE", cnae);
        dm->QryCad->setValue("SERVICO1", servico);
        dm->GravaDataSet(dm->QryCad);
    }
    // Joins each stored answer as code|cnae|question|item|description. An item without a
    // description leaves a trailing bar, as in "330|7311|1|2|".
    QStringList answers()
    {
        QStringList out;
        for (const RespostaComplementar &r : RespostasComplementares(dm->DbQov, "2024", kEmpresa))
            out << QStringList{r.codigo, r.cnae, r.questao, r.item, r.descricao}.join('|');
        return out;
    }
};

// One activity can call for two questionnaires, shown one after the other. The first stores its
// answer under 330 and the second under 326, yet the list starts with 326: answers come back by
// code, not in the order given.
TEST_F(ComplementaryDialogs, TwoDialogsInARowForOneCnae)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    setActivity("7311", "AGENCIA DE PUBLICIDADE EM JORNAIS");

    ModalDriver<TfrmComplem> driver({
        [](TfrmComplem *d) {
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Informações Complementares"));
            EXPECT_EQ(d->lblTitulo1()->text(),
                      QString::fromUtf8("Atividade de Publicidade, requer complementação de "
                                        "informações para definição de CNAE."));
            EXPECT_EQ(d->lblMensagem()->palette().color(QPalette::WindowText), QColor(Qt::red));
            EXPECT_EQ(d->size(), QSize(900, 617));
            EXPECT_FALSE(d->edtDescValue()->isVisible());
            // Item 2 needs no description, so the field stays hidden and OK is accepted at once.
            // Item 12 of the next dialog reveals the field and makes it compulsory.
            QTest::mouseClick(d->opcao(0, "2"), Qt::LeftButton);
            EXPECT_FALSE(d->edtDescValue()->isVisible());
            QTest::mouseClick(d->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        },
        [this](TfrmComplem *d) {
            EXPECT_EQ(d->size(), QSize(800, 450));
            EXPECT_TRUE(d->lblTitulo2()->text().startsWith(QString::fromUtf8("complementação")));
            QTest::mouseClick(d->opcao(0, "12"), Qt::LeftButton);
            EXPECT_TRUE(d->edtDescValue()->isVisible());
            EXPECT_TRUE(d->lblDescricao()->isVisible());
            // OK without the description asks for it and keeps the dialog.
            QTest::mouseClick(d->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            EXPECT_EQ(recorder.texts(MessageKind::Erro),
                      QStringList{QString::fromUtf8("Informe a descrição do item escolhido.")});
            // The refused OK leaves the same dialog open, so this step carries on with it. The
            // driver would not hand it to a further step, as it has already been handled.
            EXPECT_TRUE(d->isVisible());
            digita(d->edtDescValue(), "Jornalista independente");
            QTest::mouseClick(d->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        },
    });
    AbreQuestionarioComplementar(form);
    EXPECT_EQ(driver.handled(), 2);
    EXPECT_EQ(answers(), (QStringList{"326|7311|1|12|Jornalista independente", "330|7311|1|2|"}));

    // Opened for message 326 alone, it shows the stored answer; Cancelar keeps it.
    ModalDriver<TfrmComplem> again({[](TfrmComplem *d) {
        EXPECT_TRUE(d->opcao(0, "12")->isChecked());
        EXPECT_EQ(d->edtDescValue()->text(), QString("Jornalista independente"));
        QTest::mouseClick(d->opcao(0, "3"), Qt::LeftButton);
        EXPECT_FALSE(d->edtDescValue()->isVisible());
        QTest::mouseClick(d->findChild<QPushButton *>("btnCancelar"), Qt::LeftButton);
    }});
    // The first driver is still alive and ticking, but its two steps are spent, so only the second
    // one acts on this dialog.
    openComplementaryQuestionnaire(form, "326");
    EXPECT_EQ(again.handled(), 1);
    EXPECT_EQ(answers().size(), 2);
}

TEST_F(ComplementaryDialogs, MessageOfTheQuestionnaireOpensItWithTheActivityChapter)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    QStringList opened;
    // Takes the place of the real questionnaire and notes the code instead. No modal dialog opens,
    // so this test needs no driver.
    setComplementaryOpener([&](QWidget *, const QString &code) { opened << code; });
    host.rules = {{318, ImageErro, "Aluguel/Locação de Automóveis requer complementação",
                   "db004CNAE", [] { return true; }}};
    host.executaCritica();
    host.clickError(0);
    // The flag is worked out from the code now in focus, so it has to follow clickError and
    // precede the reopening of the topic, which then reports code 318 once.
    errorFocus().ErroComplementar = ehErroComplementar(errorFocus().CodigoErro);
    form->reabreTopicoAtual();
    EXPECT_EQ(form->topicoSelecionado(), 4);
    EXPECT_EQ(opened, QStringList{"318"});
    // Coming back to the chapter later does not ask again.
    form->selecionaTopico(6);
    // The topic is left and entered again with the same error still in focus. The list staying at
    // one entry shows that the request is used up by the first opening.
    form->selecionaTopico(4);
    EXPECT_EQ(opened, QStringList{"318"});
}

// Not a test: pictures of the windows for a person to look at. Run it under a
// virtual display:
//   QOV_SCREENSHOTS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
//     build/test_entry_ui --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_F(ComplementaryDialogs, DISABLED_Screenshots)
{
    const QString dir = qEnvironmentVariable("QOV_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "QOV_SCREENSHOTS names the folder for the pictures";
    QDir().mkpath(dir);
    auto save = [&](QWidget *w, const QString &name) {
        // Gives the window 200 ms of event processing for layout and painting before it is
        // grabbed; a grab right after a change could catch a half-drawn state.
        QTest::qWait(200);
        w->grab().save(QDir(dir).filePath(name + ".png"));
    };
    addJustification("088", "Faturamento sazonal: dezembro concentra as vendas do ano.",
                     QString::fromUtf8("Número de Salário Médio Mensal menor que meio Salário "
                                       "Mínimo ou maior que 30 Salários Mínimos . Favor retificar "
                                       "ou justificar."));
    addJustification("004", QString::fromUtf8("Confirmação automática do erro :004"),
                     "Nome Fantasia menor que 3 (três) caracteres. Confirme ou Retifique.");
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->resize(1366, 700);
    form->selecionaTopico(21);
    auto *obs = qobject_cast<TmdiObs *>(form->FormAtual());
    digita(obs->OBSGERAL(), QString::fromUtf8("Empresa mudou de sede em março."));
    save(form, "01-observacoes");
    form->selecionaTopico(22);
    save(form, "02-justificativas");

    TfrmJust just("088", kLegenda088, form);
    just.show();
    digita(just.Memo1(), QString::fromUtf8("Estagiários com bolsa-auxílio"));
    save(&just, "03-justificativa-dialogo");
    // Hiding goes around the "Fechar" button, so the typed text is neither checked nor stored and
    // the pictures leave the table as it was.
    just.hide();

    setActivity("7719", "ALUGUEL DE CAMINHOES");
    ModalDriver<TfrmComplem> big({[&](TfrmComplem *d) {
        QTest::mouseClick(d->opcao(0, "9"), Qt::LeftButton);
        digita(d->edtDescValue(), "Plataformas elevatórias");
        save(d, "04-complementar-319");
        d->reject();
    }});
    AbreQuestionarioComplementar(form);
    setActivity("7311", "AGENCIA DE PUBLICIDADE EM JORNAIS");
    // The first dialog is rejected at once to reach the second, which relies on a cancelled
    // questionnaire not stopping the next one. Rejecting the second as well leaves no answer
    // stored.
    ModalDriver<TfrmComplem> pair({[](TfrmComplem *d) { d->reject(); },
                                   [&](TfrmComplem *d) {
                                       QTest::mouseClick(d->opcao(0, "12"), Qt::LeftButton);
                                       save(d, "05-complementar-326");
                                       d->reject();
                                   }});
    AbreQuestionarioComplementar(form);
}

} // namespace
