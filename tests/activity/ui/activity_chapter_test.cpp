// Chapter 04 typed as a user: the lock of the main window while activity 1
// waits for its check, the search's three answers, the CNAE that follows the
// shares, the complementary answers that a new CNAE drops, the year of a
// change of activity and the coded items.
#include "../../company/ui/main_window_fixture.h"
#include "../../company/ui/questionnaire_fixture.h"

#include "activity/ui/cnae_table_dialog.h"
#include "activity/ui/mcad004.h"
#include "activity/ui/pesq_cnae_dialog.h"
#include "app/ui/frm_qov_inf.h"
#include "base/bloqueio.h"
#include "base/ui/shell_features.h"
#include "company/ui/shell_integration.h"
#include "data/data_folder.h"
#include "data/db_utils.h"
#include "data/reference_data.h"
#include "entry/ui/balloon_hint.h"
#include "entry/ui/complementary_hook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>

namespace qov::test
{
namespace
{

// Decodes UTF-8, so that upper-cased text such as "SERVIÇOS" is compared character by character.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Types any text, accented letters included, key by key.
void typeText(QWidget *w, const QString &text)
{
    // QTest::keyClicks is meant for ASCII, so each key event is built here. For Latin-1 letters
    // Qt's key code equals the code point of the capital: "ç" gives U+00C7, which is
    // Qt::Key_Ccedilla. The text argument carries the character as typed.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

// Drives chapter 04 through real key and mouse events but replaces the modal search dialog with a
// callback. A test sets `answer` and `row` before it leaves a field, then reads `searched` and
// `lastResults` to see whether and how the search was asked for.
class ActivityChapterTest : public QuestionnaireTest
{
protected:
    void SetUp() override
    {
        QuestionnaireTest::SetUp();
        // The tests for missing files delete from this copy, and do so before the chapter opens.
        copyReferenceDataFiles(settings::referenceFolder(), home.path());
        ShellFeatures features;
        installActivityChapter(features);
    }
    void TearDown() override
    {
        // The opener is shared by the whole process, and one test installs a lambda that refers to
        // a local counter. Left in place, it would point to a dead variable in the next test.
        setComplementaryOpener({});
        QuestionnaireTest::TearDown();
    }

    // Opens the company at topic 4; the search dialog answers from `answer`/`row`.
    // `created`: the company was registered by the test, its datasets are open.
    TmdiCad004 *openChapter(bool created = false)
    {
        TmForm *form = created ? showQuestionnaire() : openCompany();
        if (!form)
            return nullptr;
        // Selecting the topic is what makes its form the current one. If that form is not chapter
        // 04 the cast gives null, which each caller checks with ASSERT_TRUE.
        form->selecionaTopico(TopicoDoCapitulo("004"));
        auto *c = qobject_cast<TmdiCad004 *>(form->FormAtual());
        // The callback reads the fixture's members when it is called, not when it is set, so a
        // test can change the answer between two searches.
        if (c)
            c->setDialogoPesquisa([this](CnaeSearch &s, const QString &text, int *chosen) {
                searched << text;
                *chosen = row;
                // The search object arrives with its results already filled, so their number can
                // be noted before anything is chosen.
                lastResults = s.results().size();
                return answer;
            });
        return c;
    }
    // Looks the field up in the form that is current at the time of the call; null without a
    // window, without a form or when the name is no line edit.
    QLineEdit *field(const char *name)
    {
        TmForm *f = TmForm::instance();
        return f && f->FormAtual() ? qobject_cast<QLineEdit *>(f->FormAtual()->campo(name))
                                   : nullptr;
    }
    void settle()
    {
        // Handling one event may post another, so a single pass could stop before the effects of
        // leaving a field have arrived.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Types into a field and leaves it with Tab, as a user does.
    void typeAndLeave(QLineEdit *e, const QString &text, bool replace = true)
    {
        e->setFocus();
        if (replace)
            e->selectAll();
        typeText(e, text);
        // Tab moves the focus on, and leaving the field is what starts its check.
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    // A click on a button's caption, where a user clicks.
    void click(QWidget *b)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on, but the null pointer
        // is not used.
        ASSERT_TRUE(b);
        // A radio button reacts only on its indicator and caption. In a wide layout the middle of
        // the widget may lie beyond the caption, so the click lands 12 pixels from the left edge.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(12, b->height() / 2));
    }
    int complementaryRows()
    {
        return dm->DbQov.scalar("select count(*) from InfComplem where empresa = '12345678'")
            .toInt();
    }
    void addComplementaryRows()
    {
        // Two rows that differ only in ITEM, so a kept set counts 2 and a dropped one 0.
        for (const char *item : {"1", "2"})
            dm->DbQov.execute("insert into InfComplem (ANOPESQ, EMPRESA, CODERRO, CNAE, QUESTAO, "
                              "ITEM, DESCRICAO) values ('2024', '12345678', '322', '4930', '1', "
                              ":i, '')",
                              {{"i", QString::fromLatin1(item)}});
    }

    // Cancelling is the default: a search that a test did not expect leaves the field pending
    // instead of passing as a choice.
    int answer = TPesqCNAE::Cancelada;
    int row = 0;
    int lastResults = 0;
    // One entry per call of the dialog, so its size tells how often the user would have been
    // asked.
    QStringList searched;
};

// Follows one field through its states: typing makes it pending and locks the window, leaving it
// runs the check, and a choice, an emptied text or a precise description releases it. The steps
// build on each other, as `searched` keeps growing from 1 to 3 entries.
TEST_F(ActivityChapterTest, PendingActivityLocksUntilTheSearchIsAnswered)
{
    TmdiCad004 *c = openChapter();
    ASSERT_TRUE(c);
    TmForm *form = TmForm::instance();
    QLineEdit *s1 = c->servico(1);
    ASSERT_EQ(s1, field("db004SERVICO1"));
    s1->setFocus();
    // Typed without leaving the field, because the lock has to be seen while the check is still
    // due.
    typeText(s1, u("serviços"));
    settle();
    EXPECT_EQ(s1->text(), u("SERVIÇOS")) << "descriptions are upper case";
    // The dataset follows the typing; it does not wait for the field to be left.
    EXPECT_EQ(dm->QryCad->asString("SERVICO1"), u("SERVIÇOS"));
    EXPECT_TRUE(c->validacaoPendente());
    EXPECT_FALSE(form->outline()->isEnabled()) << "the questionnaire window is locked";
    EXPECT_FALSE(c->btnCodigosCnae()->isEnabled());
    EXPECT_FALSE(c->btnAjuda()->isEnabled());
    BalloonHint *balloon = c->balaoAtividade();
    ASSERT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->lines(),
              (QStringList{u("ATENÇÃO:"), u("Enquanto estiver digitando este campo  o"),
                           u("sistema estará bloqueado !!!"),
                           u("Tecle <Tab> ou <Enter> para validá-lo.")}));
    // Brings the field into the chapter's coordinates, in which the balloon's geometry is compared
    // with it.
    const QRect fieldRect(s1->mapTo(c, QPoint()), s1->size());
    EXPECT_FALSE(balloon->geometry().intersects(fieldRect)) << "the typed text stays visible";

    // Leaving: the search runs; cancelled, the field takes the focus back, locked again.
    answer = TPesqCNAE::Cancelada;
    QTest::keyClick(s1, Qt::Key_Tab);
    settle();
    // The search receives the upper-cased text of the field, not the keys as typed.
    EXPECT_EQ(searched, QStringList{u("SERVIÇOS")});
    EXPECT_GT(lastResults, 0);
    EXPECT_TRUE(c->validacaoPendente());
    EXPECT_EQ(QApplication::focusWidget(), s1);
    EXPECT_FALSE(form->outline()->isEnabled());

    // Chosen: the description and its CNAE are taken and everything is released.
    answer = TPesqCNAE::Escolhida;
    row = 0;
    // Enter validates just as Tab does. The text has not changed since the cancelled search, yet
    // it is asked about again because it is still pending.
    QTest::keyClick(s1, Qt::Key_Return);
    settle();
    ASSERT_EQ(searched.size(), 2);
    EXPECT_FALSE(c->validacaoPendente());
    EXPECT_TRUE(form->outline()->isEnabled());
    EXPECT_TRUE(c->btnCodigosCnae()->isEnabled());
    EXPECT_FALSE(balloon->isVisible());
    // The typed "SERVIÇOS" is replaced by the description of the chosen row, in capitals. Its code
    // goes into CNAE and its check digit separately into DVCNAE.
    EXPECT_EQ(s1->text(), c->pesquisa()->descricao().toUpper());
    EXPECT_EQ(dm->QryCad->asString("CNAE"), c->pesquisa()->cnae());
    EXPECT_EQ(dm->QryCad->asString("DVCNAE"), c->pesquisa()->dv());
    EXPECT_EQ(c->cnaeServico(1), c->pesquisa()->cnae());
    EXPECT_EQ(field("db004CNAE")->text(), c->pesquisa()->cnae());

    // Emptying a pending description releases the lock without a search.
    s1->setFocus();
    // One more letter makes an accepted description pending again.
    QTest::keyClicks(s1, "X");
    settle();
    EXPECT_FALSE(form->outline()->isEnabled());
    s1->selectAll();
    QTest::keyClick(s1, Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(c->validacaoPendente());
    EXPECT_TRUE(form->outline()->isEnabled());
    // The code found for the activity goes together with its text.
    EXPECT_TRUE(c->cnaeServico(1).isEmpty());

    // A precise description needs no search and releases at once.
    typeAndLeave(s1, u("limpeza de prédios"));
    // Still two entries: the check was settled without calling the dialog.
    EXPECT_EQ(searched.size(), 2);
    EXPECT_FALSE(c->validacaoPendente());
    EXPECT_TRUE(form->outline()->isEnabled());
    // Activities 2 and 3 are checked too, without locking.
    QLineEdit *s2 = c->servico(2);
    s2->setFocus();
    typeText(s2, u("manutenção"));
    settle();
    EXPECT_TRUE(c->validacaoPendente());
    // Pending and locked are separate states: activity 2 waits for its check while the outline
    // stays usable.
    EXPECT_TRUE(form->outline()->isEnabled());
    // The answer was still "chosen" from activity 1; only a cancelled search sends the focus back
    // to the field.
    answer = TPesqCNAE::Cancelada;
    QTest::keyClick(s2, Qt::Key_Tab);
    settle();
    // value(2) gives an empty string if the third search did not happen, where an index would stop
    // the run.
    EXPECT_EQ(searched.value(2), u("MANUTENÇÃO"));
    EXPECT_EQ(QApplication::focusWidget(), s2);
}

// Three activities with codes 4930-2, 5620-1 and 6201-5 compete for the company's CNAE; the one
// with the largest share supplies it.
TEST_F(ActivityChapterTest, SharesDecideTheCnae)
{
    ASSERT_TRUE(criaEmpresa(*dm, "12345678", "0001", "95"));
    dm->QryCad->setValue("SERVICO1", u("TRANSPORTE RODOVIÁRIO DE CARGA"));
    dm->QryCad->setValue("SERVICO2", u("COZINHA INDUSTRIAL"));
    dm->QryCad->setValue("SERVICO3", u("DESENVOLVIMENTO DE PROGRAMAS DE COMPUTADOR SOB ENCOMENDA"));
    // 8121-4 belongs to none of the three activities, so it shows whether the shares have replaced
    // the code.
    dm->QryCad->setValue("CNAE", u("8121"));
    dm->QryCad->setValue("DVCNAE", u("4"));
    // The row is saved before the chapter opens on it.
    dm->GravaDataSet(dm->QryCad);
    TmdiCad004 *c = openChapter(true);
    ASSERT_TRUE(c);
    const struct {
        int p1, p2, p3;
        const char *cnae;
    } cases[] = {
        {30, 30, 30, "81214"}, // a three-way tie leaves the CNAE
        {50, 50, 0, "56201"},  // a tie goes to the later activity
        {60, 20, 20, "49302"},
        {10, 20, 70, "62015"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.p1) + "/" + std::to_string(k.p2) + "/" +
                     std::to_string(k.p3));
        // The start code is put back for each case, so that a result comes from its own shares and
        // not from the round before.
        dm->QryCad->setValue("CNAE", u("8121"));
        dm->QryCad->setValue("DVCNAE", u("4"));
        dm->QryCad->setValue("PERC1", k.p1);
        dm->QryCad->setValue("PERC2", k.p2);
        dm->QryCad->setValue("PERC3", k.p3);
        // Leaving a share looks the activities up and decides.
        c->perc(3)->setFocus();
        // The shares were set in the dataset without typing, so leaving the last share is the
        // event that starts the lookup and the decision.
        QTest::keyClick(c->perc(3), Qt::Key_Tab);
        settle();
        EXPECT_EQ(dm->QryCad->asString("CNAE") + dm->QryCad->asString("DVCNAE"), u(k.cnae));
    }
    // Codes are kept for the activities that did not win as well: the last case was decided by
    // activity 3.
    EXPECT_EQ(c->cnaeServico(2), u("5620"));
    EXPECT_EQ(c->dvServico(3), u("5"));
    // Typed by the user, share after share.
    for (int i = 1; i <= 3; ++i) {
        // All three are emptied before typing starts, so the sum grows from 10 to 30 to 100 and
        // nothing is left over from the loop.
        c->perc(i)->setFocus();
        c->perc(i)->selectAll();
        QTest::keyClick(c->perc(i), Qt::Key_Backspace);
    }
    typeAndLeave(c->perc(1), u("10"));
    typeAndLeave(c->perc(2), u("20"));
    typeAndLeave(c->perc(3), u("70"));
    EXPECT_EQ(dm->QryCad->asString("CNAE") + dm->QryCad->asString("DVCNAE"), u("62015"));
    EXPECT_EQ(dm->QryCad->asFloat("PERC3"), 70);
    // A sum of exactly 100 is allowed and brings no message.
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();

    // Above 100, alone or summed: the message, the text selected to be typed over.
    c->perc(3)->setFocus();
    c->perc(3)->selectAll();
    // With 10 and 20 in the other shares the keys give sums of 31, 40 and 131. The last one breaks
    // both limits, and the message about the single value has to come first.
    QTest::keyClicks(c->perc(3), "101");
    EXPECT_EQ(recorder.texts(MessageKind::Erro).value(0),
              u("Valor percentual não pode ser maior do que 100%!"));
    EXPECT_EQ(c->perc(3)->selectedText(), "101");
    // Emptied so that value(0) is the next message and not the one just checked.
    recorder.clear();
    c->perc(3)->selectAll();
    // "7" makes 37 in all and passes; "71" makes 10 + 20 + 71 = 101, one too many although the
    // share alone is allowed.
    QTest::keyClicks(c->perc(3), "71");
    EXPECT_EQ(recorder.texts(MessageKind::Erro).value(0),
              u("A somatória dos valores percentuais da receita não pode ultrapassar 100%"));
    // An activity emptied loses its share.
    c->servico(2)->setFocus();
    c->servico(2)->selectAll();
    QTest::keyClick(c->servico(2), Qt::Key_Backspace);
    // Share and code go with the last character deleted, before the field is left.
    EXPECT_TRUE(c->perc(2)->text().isEmpty());
    EXPECT_TRUE(c->cnaeServico(2).isEmpty());
}

// Complementary answers belong to the CNAE they were given for. The test stores two rows, changes
// the code in different ways and counts what is left; the rows are added again after each drop so
// that the next step has something to lose.
TEST_F(ActivityChapterTest, ANewCnaeDropsTheComplementaryAnswers)
{
    ASSERT_TRUE(criaEmpresa(*dm, "12345678", "0001", "95"));
    dm->QryCad->setValue("CNAE", u("4930"));
    dm->QryCad->setValue("DVCNAE", u("2"));
    dm->QryCad->setValue("SERVICO1", u("TRANSPORTE DE MUDANÇAS"));
    dm->GravaDataSet(dm->QryCad);
    int opened = 0;
    // Counts the openings instead of showing a window. It refers to the local `opened`, which is
    // why TearDown has to remove it.
    setComplementaryOpener([&opened](QWidget *, const QString &) { ++opened; });
    addComplementaryRows();
    TmdiCad004 *c = openChapter(true);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->btnInfComplementares()->isVisible()) << "4930 without press words: test 1";
    QLineEdit *cnae = c->edtCnae();

    // The same code typed again keeps the answers.
    cnae->setFocus();
    // Puts the cursor at the end without selecting, so Backspace takes off just the last digit:
    // 4930, 493, 4930.
    cnae->end(false);
    QTest::keyClick(cnae, Qt::Key_Backspace);
    QTest::keyClicks(cnae, "0");
    settle();
    // The three-digit code on the way has not dropped the answers; they depend on the code that
    // stands there once it is complete.
    EXPECT_EQ(complementaryRows(), 2);
    EXPECT_EQ(opened, 0);

    // Another code drops them; one that needs the questionnaire opens it.
    QTest::keyClick(cnae, Qt::Key_Backspace);
    // 4931 differs from 4930 in the last digit only, and that is enough.
    QTest::keyClicks(cnae, "1");
    settle();
    EXPECT_EQ(complementaryRows(), 0);
    EXPECT_FALSE(c->btnInfComplementares()->isVisible());
    addComplementaryRows();
    cnae->selectAll();
    QTest::keyClicks(cnae, "7711");
    settle();
    EXPECT_EQ(complementaryRows(), 0);
    EXPECT_TRUE(c->btnInfComplementares()->isVisible());
    // Four keys were typed but the questionnaire opened once, not at each key. The button below
    // opens it a second time.
    EXPECT_EQ(opened, 1);
    QTest::mouseClick(c->btnInfComplementares(), Qt::LeftButton);
    EXPECT_EQ(opened, 2);

    // Emptied: the check digit goes, the answers too.
    addComplementaryRows();
    cnae->selectAll();
    QTest::keyClick(cnae, Qt::Key_Backspace);
    settle();
    // A check digit means nothing without its code, so it is emptied along with it.
    EXPECT_TRUE(dm->QryCad->asString("DVCNAE").isEmpty());
    EXPECT_EQ(complementaryRows(), 0);
    EXPECT_FALSE(c->btnInfComplementares()->isVisible());

    // The check digit's advice sits beside the field, not over it.
    c->edtDvCnae()->setFocus();
    // Giving the field the focus is what shows its balloon.
    ASSERT_TRUE(c->balaoDvCnae()->isVisible());
    EXPECT_FALSE(c->balaoDvCnae()->geometry().intersects(
        QRect(c->edtDvCnae()->mapTo(c, QPoint()), c->edtDvCnae()->size())));
    // Scrolled, the balloon keeps beside its field.
    QScrollBar *bar = c->scrollBox()->verticalScrollBar();
    // If there were nothing to scroll, the loop would only test the same position twice.
    ASSERT_GT(bar->maximum(), 0);
    // The end of the range and a point a third of the way: the field stands at different heights,
    // so the balloon has to be placed anew.
    for (int value : {bar->maximum(), bar->minimum() + bar->maximum() / 3}) {
        bar->setValue(value);
        // Measured again after each move, as scrolling changes where the field lies within the
        // chapter.
        const QRect dv(c->edtDvCnae()->mapTo(c, QPoint()), c->edtDvCnae()->size());
        const QRect b = c->balaoDvCnae()->geometry();
        EXPECT_FALSE(b.intersects(dv));
        // The balloon may sit above or below its field, so the smaller of the two gaps counts;
        // more than 6 pixels would look detached.
        EXPECT_LE(qMin(qAbs(b.bottom() - dv.top()), qAbs(b.top() - dv.bottom())), 6);
    }
    cnae->setFocus();
    EXPECT_FALSE(c->balaoDvCnae()->isVisible());

    // "&Códigos CNAE " fills code and check digit from the table dialog.
    c->setDialogoTabela([](QWidget *, QString *r) {
        *r = QStringLiteral("62015");
        return true;
    });
    QTest::mouseClick(c->btnCodigosCnae(), Qt::LeftButton);
    EXPECT_EQ(dm->QryCad->asString("CNAE"), "6201");
    EXPECT_EQ(dm->QryCad->asString("DVCNAE"), "5");
}

// Goes through the remaining fields in one session and leaves the topic at the end, so the last
// checks show what reached the table.
TEST_F(ActivityChapterTest, CodedItemsYearOfChangeAndSelectionCnae)
{
    ASSERT_TRUE(criaEmpresa(*dm, "12345678", "0001", "95"));
    // The selection's CNAE has to be stored before the chapter opens and shows it.
    dm->DbQov.execute("insert into cnaesel (ANOPESQ, EMPRESA, CNAESEL, DVCNAESEL, DSCCNAESEL) "
                      "values ('2024', '12345678', '4930', '2', 'Transporte rodoviário de carga')");
    TmdiCad004 *c = openChapter(true);
    ASSERT_TRUE(c);
    auto *sitcad = c->findChild<QGroupBox *>("db004SITCAD");
    ASSERT_TRUE(sitcad);
    EXPECT_EQ(sitcad->title(), u("01. Situação Cadastral em 31/12/24"));
    // Each radio button is named "rb" plus the code it stores.
    click(sitcad->findChild<QRadioButton *>("rb03"));
    EXPECT_EQ(dm->QryCad->asString("SITCAD"), "03");
    // MUDESTR comes twice, so the second click also shows that a new choice in a group replaces
    // the stored one.
    const struct {
        const char *group, *caption, *value;
    } items[] = {
        {"db004MUDESTR", "06 - Alteração de CNPJ por outros motivos (esclareça em \"OBSERVAÇÕES\")",
         "06"},
        {"db004MUDESTR", "00 - Não houve mudanças", "00"},
        {"db004OUTFORMASLIG", "00 - Não há outras formas de ligação entre empresas", "00"},
        {"db004SIMPLES", "3 - Sistema \"Simples Nacional\"", "3"},
    };
    for (const auto &it : items) {
        auto *g = c->findChild<QGroupBox *>(it.group);
        ASSERT_TRUE(g) << it.group;
        auto *b = g->findChild<QRadioButton *>(QStringLiteral("rb") + it.value);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), u(it.caption));
        click(b);
        // Cutting the five characters "db004" off the group's name leaves the column:
        // "db004SIMPLES" becomes "SIMPLES".
        EXPECT_EQ(dm->QryCad->asString(QString(it.group).mid(5)), u(it.value));
    }
    auto *mes = c->findChild<QComboBox *>("cmbDBEMesOcurr");
    ASSERT_TRUE(mes);
    // Twelve months and a blank first entry for no month.
    EXPECT_EQ(mes->count(), 13);
    EXPECT_EQ(mes->itemText(0), QString());
    EXPECT_EQ(mes->itemText(12), "12");

    // The linked CNPJs move on as each part fills up, the last to activity 1.
    QLineEdit *raiz = field("db004RAIZLIG2");
    raiz->setFocus();
    // The eighth digit fills the field and moves the focus by itself; no Tab is sent.
    QTest::keyClicks(raiz, "11222333");
    settle();
    EXPECT_EQ(QApplication::focusWidget(), field("db004SUFLIG2"));
    QTest::keyClicks(field("db004SUFLIG2"), "0001");
    settle();
    // The second check digit completes the last part, and the focus goes on to the first activity.
    QTest::keyClicks(field("db004DVLIG2"), "81");
    settle();
    EXPECT_EQ(QApplication::focusWidget(), c->servico(1));
    EXPECT_EQ(dm->QryCad->asString("RAIZLIG2"), "11222333");

    // The change of activity: the year must be within the last three.
    EXPECT_FALSE(c->edtMudAno()->isEnabled());
    click(c->chkMudAtiv());
    EXPECT_EQ(dm->QryCad->asString("MUDATIV"), "S");
    ASSERT_TRUE(c->edtMudAno()->isEnabled());
    recorder.clear();
    c->edtMudAno()->setFocus();
    QTest::keyClicks(c->edtMudAno(), "20x20");
    EXPECT_EQ(c->edtMudAno()->text(), "2020") << "digits only, silently";
    // The lower limit is checked on leaving: 2020 is four years before the survey year 2024. The
    // comparison with the whole list also proves that the dropped "x" brought no message.
    QTest::keyClick(c->edtMudAno(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{u("Ano informado não pode ser menor que 3 anos antes do ano da "
                            "pesquisa: 2020")});
    // A refused year keeps the user in the field.
    EXPECT_EQ(QApplication::focusWidget(), c->edtMudAno());
    recorder.clear();
    c->edtMudAno()->selectAll();
    QTest::keyClicks(c->edtMudAno(), "2025");
    // The upper limit is checked while typing, as the message is there before the field is left.
    EXPECT_EQ(recorder.texts(MessageKind::Erro).value(0),
              u("Ano informado não pode ser maior que o ano da pesquisa: 2025"));
    c->edtMudAno()->selectAll();
    QTest::keyClicks(c->edtMudAno(), "2022");
    // Cleared after typing, so that the check below covers leaving the field only.
    recorder.clear();
    QTest::keyClick(c->edtMudAno(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(recorder.texts().isEmpty());
    EXPECT_EQ(dm->QryCad->asString("MUDANO"), "2022");
    // Unticked, year and former activity are emptied.
    click(c->chkMudAtiv());
    EXPECT_EQ(dm->QryCad->asString("MUDATIV"), "N");
    EXPECT_TRUE(dm->QryCad->asString("MUDANO").isEmpty());
    EXPECT_FALSE(c->edtMudAno()->isEnabled());

    // The CNAE of the selection, read-only.
    auto *sel = c->findChild<QLineEdit *>("edtCNAESEL");
    ASSERT_TRUE(sel);
    EXPECT_EQ(sel->text(), "4930");
    EXPECT_TRUE(sel->isReadOnly());
    EXPECT_EQ(c->findChild<QLineEdit *>("edtDSCCNAESEL")->text(),
              u("Transporte rodoviário de carga"));

    // Leaving the topic saves the row.
    TmForm::instance()->selecionaTopico(TopicoDoCapitulo("005"));
    // The checks above read the open dataset; these look at the InfCad table, which the change of
    // topic must have written.
    EXPECT_EQ(stored("InfCad", "SITCAD").toString(), "03");
    EXPECT_EQ(stored("InfCad", "SIMPLES").toString(), "3");
}

TEST_F(ActivityChapterTest, MissingSynonymsAreReportedAndTheSearchGoesOn)
{
    // Deleted before the chapter opens, since opening it is what reports the file.
    QFile::remove(home.file("SrcSIN.dat"));
    TmdiCad004 *c = openChapter();
    ASSERT_TRUE(c);
    // The whole list is compared: one error and no other.
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{u("Arquivo inexistente: \r\n") +
                          QDir::toNativeSeparators(home.file("SrcSIN.dat"))});
    typeAndLeave(c->servico(1), u("serviços"));
    EXPECT_EQ(searched.size(), 1) << "the search works without synonyms";
}

TEST_F(ActivityChapterTest, MissingListIsReportedAndTheChapterStillOpens)
{
    QFile::remove(home.file("SrcCNAE.dat"));
    TmdiCad004 *c = openChapter();
    ASSERT_TRUE(c);
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{u("Arquivo inexistente: \r\n") +
                          QDir::toNativeSeparators(home.file("SrcCNAE.dat"))});
    typeAndLeave(c->servico(1), u("serviços"));
    EXPECT_TRUE(searched.isEmpty()) << "no search without the list";
    // Without the list no check can be made, so leaving the field releases it; otherwise the user
    // would be locked in with no way to answer.
    EXPECT_FALSE(c->validacaoPendente());
    EXPECT_TRUE(TmForm::instance()->outline()->isEnabled());
}

// The real main window: its toolbar follows the lock and it refuses to close.
using ActivityChapterShellTest = QuestionnaireWindowTest;

TEST_F(ActivityChapterShellTest, MainWindowLockedWhileActivityOneIsPending)
{
    TmForm *form = abreQuestionario();
    ASSERT_TRUE(form);
    form->selecionaTopico(TopicoDoCapitulo("004"));
    auto *c = qobject_cast<TmdiCad004 *>(form->FormAtual());
    ASSERT_TRUE(c);
    EXPECT_TRUE(w->toolBar()->isEnabled());
    c->servico(1)->setFocus();
    // A single letter is enough to lock the window.
    QTest::keyClicks(c->servico(1), "A");
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(w->toolBar()->isEnabled());
    // The window keeps the reason for its lock as text, and an empty text, as checked at the end,
    // means that nothing is pending.
    EXPECT_EQ(w->OperacaoPendente, TmdiCad004::textoBloqueio());
    EXPECT_FALSE(form->outline()->isEnabled()) << "forwarded to the questionnaire window";
    recorder.clear();
    // close() returns false when the window refuses the close event.
    EXPECT_FALSE(w->close());
    // The refusal names the chapter and what it waits for.
    EXPECT_EQ(recorder.texts(MessageKind::Aviso).value(0),
              u("Sistema não pode ser fechado por que há uma operação pendente, em\r\n\r\n"
                "DADOS CADASTRAIS COMPLEMENTARES\r\n\r\nItem 04 - Atividade Principal da "
                "empresa será validado ao sair do campo."));

    // This test sets no search callback, so the text has to be one that is settled without a
    // dialog, as "A" is.
    QTest::keyClick(c->servico(1), Qt::Key_Tab);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(w->toolBar()->isEnabled());
    EXPECT_TRUE(w->OperacaoPendente.isEmpty());
    EXPECT_TRUE(form->outline()->isEnabled());
}

TEST_F(ActivityChapterShellTest, HeadOfficeLockEndsWithTheQuestionnaire)
{
    // An invalid head-office suffix locks the toolbar, the error list and
    // "&Ferramentas" but not "&Arquivo": the company can still be closed, and
    // the lock must go with it.
    TmForm *form = abreQuestionario();
    ASSERT_TRUE(form);
    form->selecionaTopico(TopicoDoCapitulo("03A"));
    auto *sede = form->FormAtual()->findChild<QLineEdit *>("db03ASEDE");
    ASSERT_TRUE(sede);
    sede->setFocus();
    sede->selectAll();
    QTest::keyClicks(sede, "000");
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->toolBar()->isEnabled());
    // The way out the test depends on: the menu entry for closing stays usable under this lock.
    ASSERT_TRUE(w->menuItem(TFrmQovInf::Fechar)->isEnabled());

    w->menuItem(TFrmQovInf::Fechar)->trigger();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // processEvents does not run deletions asked for with deleteLater, so they are sent here;
    // otherwise the closed questionnaire could still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TmForm::instance(), nullptr);
    EXPECT_TRUE(w->toolBar()->isEnabled());
    EXPECT_FALSE(w->bloqueado());
    // With the lock gone, another company can be opened.
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Abrir)->isEnabled());
}

// Not a test: pictures of chapter 04 and of both CNAE dialogs for a person to
// look at. Run it under a virtual display:
//   QOV_SCREENSHOTS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
//     build/test_entry_forms_ui --gtest_also_run_disabled_tests --gtest_filter='*Tour*'
TEST_F(ActivityChapterShellTest, DISABLED_ScreenshotTour)
{
    const QString dir = qEnvironmentVariable("QOV_SCREENSHOTS");
    // Even when disabled tests are run, no picture is taken without a target folder.
    if (dir.isEmpty())
        GTEST_SKIP() << "QOV_SCREENSHOTS names the folder for the pictures";
    QDir().mkpath(dir);
    auto save = [&dir](QWidget *widget, const char *name) {
        // Runs the event loop for 200 ms, so that layout, scrolling and painting have settled
        // before the widget is captured.
        QTest::qWait(200);
        widget->grab().save(QDir(dir).filePath(QLatin1String(name) + ".png"));
    };
    prepareDataFolder(dm->DbQov, settings::referenceFolder());
    ASSERT_TRUE(criaEmpresa(*dm, "12345678", "0001", "95"));
    dm->DbQov.execute("insert into cnaesel (ANOPESQ, EMPRESA, CNAESEL, DVCNAESEL, DSCCNAESEL) "
                      "values ('2024', '12345678', '4930', '2', 'Transporte rodoviário de carga')");
    dm->QryCad->setValue("SERVICO1", u("TRANSPORTE RODOVIÁRIO DE CARGA"));
    dm->QryCad->setValue("PERC1", 80);
    dm->QryCad->setValue("SERVICO2", u("ARMAZÉNS GERAIS"));
    dm->QryCad->setValue("PERC2", 20);
    dm->QryCad->setValue("CNAE", u("4930"));
    dm->QryCad->setValue("DVCNAE", u("2"));
    dm->QryCad->setValue("SITCAD", u("01"));
    dm->QryCad->setValue("MUDESTR", u("00"));
    dm->QryCad->setValue("OUTFORMASLIG", u("00"));
    dm->QryCad->setValue("SIMPLES", u("2"));
    // Does nothing, so that no questionnaire window covers the pictures.
    setComplementaryOpener([](QWidget *, const QString &) {});
    w->resize(1366, 740);
    w->showMaximized();
    // The presenter is shared and captures this fixture, so it is taken away again as soon as the
    // form has been shown.
    TmForm::setPresenter([this](TmForm *f) { w->mdiArea()->addSubWindow(f)->showMaximized(); });
    auto *form = new TmForm(w->host());
    TmForm::present(form);
    TmForm::setPresenter({});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    form->selecionaTopico(TopicoDoCapitulo("004"));
    auto *c = qobject_cast<TmdiCad004 *>(form->FormAtual());
    ASSERT_TRUE(c);
    save(w.get(), "04-chapter");
    // Giving the focus to a field further down brings it into view, which gives the scrolled
    // picture.
    c->findChild<QWidget *>("db004SIMPLES")->setFocus();
    save(w.get(), "04-chapter-scrolled");
    c->servico(1)->setFocus();
    c->servico(1)->end(false);
    // Two more characters make the description pending, for the picture of the lock.
    QTest::keyClicks(c->servico(1), " E");
    save(w.get(), "04-locked");
    // Two deletions restore the stored description, so the move to the check digit does not
    // validate a half-typed text.
    QTest::keyClick(c->servico(1), Qt::Key_Backspace);
    QTest::keyClick(c->servico(1), Qt::Key_Backspace);
    c->edtDvCnae()->setFocus();
    save(w.get(), "04-dv-balloon");

    CnaeSearch search(sharedCnaeList(home.path()), sharedSynonyms(home.path()));
    // The first search, the one with synonyms, runs before the dialog is built, which is the state
    // the dialog expects.
    search.search(u("LOCAÇÃO DE MÁQUINAS E EQUIPAMENTOS"));
    {
        TfrmPesqCNAEDlg d(search, u("LOCAÇÃO DE MÁQUINAS E EQUIPAMENTOS"), w.get());
        // show() returns at once where exec() would wait for a user; the buttons' handlers are
        // then called directly.
        d.show();
        save(&d, "05-search-opening");
        d.btnIniciarClick();
        save(&d, "06-search-list");
        // A word that no line holds, for the picture of an empty result.
        d.edtFind()->setText(u("xyzw"));
        d.btnPesquisarClick();
        save(&d, "07-search-empty");
    }
    TfrmCnae table(w.get());
    table.show();
    QTest::keyClicks(table.edtPesquisa(), "77");
    save(&table, "08-cnae-table");
}

} // namespace
} // namespace qov::test
