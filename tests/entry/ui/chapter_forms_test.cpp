// The chapter windows 05 to 15 inside the questionnaire window: fields found
// by name, totals, key rules, binding and saving, balloons, introductions.
#include "../../company/ui/questionnaire_fixture.h"

#include "entry/chapter_items.h"
#include "entry/ui/balloon_hint.h"
#include "entry/ui/chapter_window.h"
#include "entry/ui/item_chapter.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace qov::test
{
namespace
{

using ChapterFormsTest = QuestionnaireTest;

// Drives the questionnaire window of one company as a user would: openCompany() gives the form,
// selecionaTopico() opens a chapter, and keys, clipboard and wheel events go to its widgets.
// Results are read at three levels: the text of a field, the dataset behind it, and the stored
// table, which follows once the topic is left. Messages land in the recorder, which is cleared
// before steps that count them afresh. Opening another chapter replaces the fields, so pointers
// from field() must be fetched again after a switch.
int topicOf(const ChapterDef &def)
{
    return TopicoDoCapitulo(def.code);
}

// Looks in the open chapter alone. The result is null when no chapter is open or the name does not
// belong to a QLineEdit there, so a field of another chapter cannot be reached without selecting
// its topic first.
QLineEdit *field(TmForm *form, const QString &name)
{
    return form->FormAtual() ? qobject_cast<QLineEdit *>(form->FormAtual()->campo(name)) : nullptr;
}

// Takes its expectations from chapterDefs() instead of a list of its own, so an item added to a
// definition is checked here without a change to the test.
TEST_F(ChapterFormsTest, EveryChapterOffersItsFieldsByNameWithWidthsAndReadOnlyTotals)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    for (const ChapterDef &def : chapterDefs()) {
        SCOPED_TRACE(def.code.toStdString());
        form->selecionaTopico(topicOf(def));
        // The cast is a check too: it gives null if a chapter opens in some other kind of window.
        auto *chapter = qobject_cast<ItemChapterWindow *>(form->FormAtual());
        ASSERT_TRUE(chapter);
        EXPECT_EQ(chapter->className(), def.className);
        EXPECT_EQ(chapter->formCaption(), def.formCaption);
        for (const ChapterItem &it : def.items) {
            const QString name = chapterFieldName(def.code, it.variable);
            auto *e = field(form, name);
            ASSERT_TRUE(e) << name.toStdString();
            // toInt() gives 0 for a property that is not set, so a field without its width fails
            // here as well.
            EXPECT_EQ(e->property("larguraEntrada").toInt(), it.width) << name.toStdString();
            EXPECT_EQ(e->isEnabled(), !it.total) << name.toStdString();
            // Holds both ways: a total must refuse the focus, and a field for typing must not.
            EXPECT_EQ(e->focusPolicy() == Qt::NoFocus, it.total) << name.toStdString();
            EXPECT_EQ(e->contextMenuPolicy(), Qt::PreventContextMenu);
        }
    }
    // Only the open chapter's fields exist.
    form->selecionaTopico(topicOf(*chapterDef("005")));
    // Runs the pending deletions now. Without this the fields of chapter 015, the last one opened
    // by the loop, could still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->findChild<QLineEdit *>("db005V0001"));
    EXPECT_FALSE(form->findChild<QLineEdit *>("db015V0156"));
}

// The expected texts rest on the fixture's reference year being 2024, which makes the previous
// year 2023.
TEST_F(ChapterFormsTest, YearDependentCaptions)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    const struct {
        const char *chapter, *label, *text;
    } cases[] = {
        {"005", "Label18", "Ano de 2024"},
        {"006", "Label1",
         "Receita Líquida de 2023 ..............................................................."},
        {"13B", "Label3", "VALOR EM REAIS 2023"},
        {"13B", "Label24", "VALOR EM REAIS 2024"},
        {"014", "Label3", "Pessoal Ocupado    em 31/12/2024"},
    };
    for (const auto &c : cases) {
        form->selecionaTopico(TopicoDoCapitulo(c.chapter));
        // Searched from the open chapter because label names repeat between chapters: Label3 is
        // expected in both 13B and 014, with different texts.
        auto *l = form->FormAtual()->findChild<QLabel *>(c.label);
        ASSERT_TRUE(l) << c.label;
        EXPECT_EQ(l->text(), QString::fromUtf8(c.text));
    }
    // The year is passed in here, so this case does not depend on the fixture's: 2011 less one
    // gives 2010.
    EXPECT_EQ(chapterText("Receita Líquida de {Y-1} ...", "2011"), "Receita Líquida de 2010 ...");
}

TEST_F(ChapterFormsTest, TypingUpdatesTotalsAtOnceAndSwitchingTopicsSaves)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->selecionaTopico(TopicoDoCapitulo("006"));
    QLineEdit *v22 = field(form, "db006V0022");
    ASSERT_TRUE(v22);
    v22->setFocus();
    QTest::keyClicks(v22, "1500");
    // The focus is still in V0022, so the totals must follow the keystrokes and not wait for the
    // field to be left.
    EXPECT_EQ(dm->QryEmp->asFloat("V0028"), 1500);
    EXPECT_EQ(dm->QryEmp->asFloat("V0035"), 1500);
    EXPECT_EQ(field(form, "db006V0028")->text(), "1.500");
    EXPECT_EQ(field(form, "db006V0035")->text(), "1.500");
    // Item 026 is a deduction: 1500 - 200 = 1300 in both the net revenue and the chapter total.
    QTest::keyClicks(field(form, "db006V0026"), "200");
    EXPECT_EQ(field(form, "db006V0028")->text(), "1.300");
    EXPECT_EQ(field(form, "db006V0035")->text(), "1.300");
    // A null column shows that the typed values are so far held in the dataset alone; the change
    // of topic below is what writes them.
    EXPECT_TRUE(stored("InfEmp", "V0022").isNull()) << "nothing written before leaving";

    form->selecionaTopico(TopicoDoCapitulo("005"));
    EXPECT_EQ(stored("InfEmp", "V0022").toDouble(), 1500);
    // The computed total is stored along with the typed values: 1500 - 200.
    EXPECT_EQ(stored("InfEmp", "V0028").toDouble(), 1300);

    // Back in 06 the values come from the dataset, in the display format.
    form->selecionaTopico(TopicoDoCapitulo("006"));
    EXPECT_EQ(field(form, "db006V0022")->text(), "1.500");
    // Regional totals follow as well.
    form->selecionaTopico(TopicoDoCapitulo("014"));
    // Both fields start empty, so the total is 7 + 3 = 10. The later item is typed first, so the
    // sum cannot depend on the order of entry.
    QTest::keyClicks(field(form, "db014V0101"), "7");
    QTest::keyClicks(field(form, "db014V0100"), "3");
    EXPECT_EQ(field(form, "db014V0127")->text(), "10");
    // Chapter 07's total is a calculated field.
    form->selecionaTopico(TopicoDoCapitulo("007"));
    QTest::keyClicks(field(form, "db007V0036"), "60");
    QTest::keyClicks(field(form, "db007V0038"), "40");
    EXPECT_EQ(field(form, "db007VTOTCAP07")->text(), "100");
}

// One long sequence: many steps start from the text, selection, focus or recorded messages that
// the step before left, so moving or removing one changes what the later ones expect.
TEST_F(ChapterFormsTest, KeyRulesOfValueAndDescriptionFields)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->selecionaTopico(TopicoDoCapitulo("005"));
    QLineEdit *v1 = field(form, "db005V0001");
    v1->setFocus();
    // The letter is refused, which leaves 123456789, and the digits after the sixth are dropped.
    QTest::keyClicks(v1, "12a3456789");
    EXPECT_EQ(v1->text(), "123456") << "letters refused, six digits at most";
    // Exactly one message, for the letter: digits beyond the width are dropped without one.
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Digite somente números."});
    EXPECT_EQ(dm->QryEmp->asFloat("V0001"), 123456);

    // Enter moves on and skips the totals (V0005 is the fifth item).
    QTest::keyClick(v1, Qt::Key_Return);
    QCoreApplication::processEvents(); // the move is posted, as a dialog's next-control message
    EXPECT_EQ(QApplication::focusWidget(), field(form, "db005V0002"));
    // Enter in V0004 must jump over the total V0005 and land on V0006.
    for (const char *name : {"db005V0002", "db005V0003", "db005V0004"}) {
        QTest::keyClick(field(form, name), Qt::Key_Enter);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(QApplication::focusWidget(), field(form, "db005V0006"));

    // Ctrl+V: an integer (line break ignored) is pasted, anything else refused.
    recorder.clear();
    QLineEdit *v6 = field(form, "db005V0006");
    QGuiApplication::clipboard()->setText("123\r\n");
    QTest::keySequence(v6, QKeySequence::Paste);
    EXPECT_EQ(v6->text(), "123");
    QGuiApplication::clipboard()->setText("12x");
    // The text is refused whole: neither its leading 12 nor anything else is added to the 123
    // already there.
    QTest::keySequence(v6, QKeySequence::Paste);
    EXPECT_EQ(v6->text(), "123");
    // One message after two pastes shows that the first, with its line break, was accepted
    // silently.
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Digite somente números."});

    // Ctrl+A selects; a number copied from a spreadsheet replaces the
    // selection with its digits, and one wider than the field is refused, not cut.
    recorder.clear();
    QTest::keyClick(v6, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v6->selectedText(), "123");
    // The shortcut arrives as the key A, and must not be answered like a typed letter.
    EXPECT_TRUE(recorder.texts(MessageKind::Erro).isEmpty());
    QGuiApplication::clipboard()->setText("1.234,00\r\n");
    // The grouping dot, the zero decimals and the line break go, which leaves 1234 in place of the
    // selected 123.
    QTest::keySequence(v6, QKeySequence::Paste);
    EXPECT_EQ(v6->text(), "1234");
    QTest::keyClick(v6, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText("1.234.567");
    // 1.234.567 has seven digits and the field takes six, so the selected 1234 stays. The single
    // message counted below belongs to this paste.
    QTest::keySequence(v6, QKeySequence::Paste);
    EXPECT_EQ(v6->text(), "1234") << "six digits at most";
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Digite somente números."});

    // An amount of twelve digits pastes whole.
    form->selecionaTopico(TopicoDoCapitulo("006"));
    QLineEdit *v21 = field(form, "db006V0021");
    ASSERT_TRUE(v21);
    v21->setFocus();
    QGuiApplication::clipboard()->setText("123.456.789.012");
    QTest::keySequence(v21, QKeySequence::Paste);
    EXPECT_EQ(v21->text(), "123456789012");
    // A double holds whole numbers of twelve digits exactly, so the comparison loses none of them.
    EXPECT_DOUBLE_EQ(Dmquestionario()->QryEmp->asFloat("V0021"), 123456789012.0);
    // The previous year's net revenue reads like the other amounts once left.
    QLineEdit *v35a = field(form, "db006V035A");
    ASSERT_TRUE(v35a);
    v35a->setFocus();
    QTest::keyClicks(v35a, "1234567");
    // This one move of the focus does two things checked below: the field left behind gets its
    // grouping dots, and the one entered goes back to plain digits.
    v21->setFocus();
    EXPECT_EQ(v35a->text(), "1.234.567");
    EXPECT_EQ(v21->text(), "123456789012") << "the field being edited shows its plain digits";

    // Local units take five digits.
    form->selecionaTopico(TopicoDoCapitulo("015"));
    field(form, "db015V0156")->setFocus();
    QTest::keyClicks(field(form, "db015V0156"), "1234567");
    EXPECT_EQ(field(form, "db015V0156")->text(), "12345");

    // Chapter 10's descriptions take letters only; a paste holding a digit is dropped.
    recorder.clear();
    form->selecionaTopico(TopicoDoCapitulo("010"));
    QLineEdit *a1 = field(form, "db010V0076A1");
    ASSERT_TRUE(a1);
    a1->setFocus();
    QTest::keyClicks(a1, "Frete 2");
    // Blanks are accepted along with letters; the digit alone is refused, and the trailing blank
    // stays.
    EXPECT_EQ(a1->text(), "Frete ");
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Digite somente letras."});
    QGuiApplication::clipboard()->setText("Cota 10");
    QTest::keySequence(a1, QKeySequence::Paste);
    EXPECT_EQ(a1->text(), "Frete ");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Cota 10") << "the clipboard is left alone";
    // The dataset holds the text as typed, trailing blank included.
    EXPECT_EQ(dm->QryEmp->asString("V0076A1"), "Frete ");
}

TEST_F(ChapterFormsTest, BalloonHintsFollowTheFocus)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->selecionaTopico(TopicoDoCapitulo("006"));
    auto *chapter = qobject_cast<ItemChapterWindow *>(form->FormAtual());
    BalloonHint *hint = chapter->findChild<BalloonHint *>("HintAtiv");
    ASSERT_TRUE(hint);
    // Opening the chapter shows no balloon; it takes the focus on a field that has a hint.
    EXPECT_FALSE(hint->isVisible());
    field(form, "db006V0030")->setFocus();
    EXPECT_TRUE(hint->isVisible());
    // Index 1 is the second line. value() gives an empty string when the line is missing, so the
    // check fails instead of reading out of range.
    EXPECT_EQ(hint->lines().value(1), " Preencher código 030 somente se for ");
    field(form, "db006V0029")->setFocus();
    EXPECT_FALSE(hint->isVisible());
    field(form, "db006V0025")->setFocus();
    // The same balloon serves several fields, and its lines are replaced when another field with a
    // hint gets the focus.
    EXPECT_EQ(hint->lines().size(), 21);

    form->selecionaTopico(TopicoDoCapitulo("008"));
    // The balloon belongs to its chapter and has another name here, so the pointer from 006 must
    // not be used after the switch.
    hint = form->FormAtual()->findChild<BalloonHint *>("HintPartic");
    ASSERT_TRUE(hint);
    field(form, "db008V0047A")->setFocus();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->lines().value(2), "  se a empresa for uma cooperativa.");
}

// Two window sizes are tried, one narrower and one lower, because the room for a balloon beside a
// field changes with them.
TEST_F(ChapterFormsTest, BalloonsStandBesideTheFieldAndLeaveTheValuesInView)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    for (const QSize size : {QSize(1024, 768), QSize(1366, 700)}) {
        form->resize(size);
        for (const char *code : {"006", "008"}) {
            form->selecionaTopico(TopicoDoCapitulo(code));
            QCoreApplication::processEvents();
            auto *chapter = qobject_cast<ItemChapterWindow *>(form->FormAtual());
            ASSERT_TRUE(chapter);
            const ChapterDef &def = chapter->definition();
            auto *balloon = chapter->findChild<BalloonHint *>(def.hintName);
            ASSERT_TRUE(balloon);
            // Fields lie deeper in the widget tree, so their corners are mapped to the chapter's
            // coordinates before they are compared with the balloon's.
            auto rectOf = [chapter](QWidget *w) {
                return QRect(w->mapTo(chapter, QPoint()), w->size());
            };
            for (const ChapterHint &h : def.hints) {
                const std::string where =
                    h.variable.toStdString() + " at " + std::to_string(size.width());
                QLineEdit *e = chapter->edit(h.variable);
                ASSERT_TRUE(e) << where;
                e->setFocus();
                // Typing must not hide the balloon, so it is checked with text in the field. The
                // two backspaces at the end of the loop remove these digits, which leaves the
                // field empty for the next window size.
                QTest::keyClicks(e, "12");
                QCoreApplication::processEvents();
                ASSERT_TRUE(balloon->isVisible()) << where;
                const QRect b = balloon->geometry();
                EXPECT_TRUE(chapter->rect().contains(b)) << where;
                // Neither the field typed into nor a total is covered.
                EXPECT_FALSE(b.intersects(rectOf(e))) << where;
                for (const ChapterItem &it : def.items)
                    if (it.total)
                        EXPECT_FALSE(b.intersects(rectOf(chapter->edit(it.variable))))
                            << where << " covers " << it.code.toStdString();
                // The pointer's tip touches the field's side, level with it.
                const QPoint tip = balloon->mapTo(chapter, balloon->tip());
                const QRect f = rectOf(e);
                // The nearer side counts, as the balloon may stand on either. The limit of 4
                // pixels allows for the small gap that showBeside() leaves, 2 on the left and 3 on
                // the right.
                EXPECT_LE(qMin(qAbs(tip.x() - f.left()), qAbs(tip.x() - f.right())), 4) << where;
                EXPECT_TRUE(tip.y() >= f.top() && tip.y() <= f.bottom()) << where;
                QTest::keyClick(e, Qt::Key_Backspace);
                QTest::keyClick(e, Qt::Key_Backspace);
            }
        }
    }
}

TEST_F(ChapterFormsTest, RegionalIntroductionsFromTheOutlineOnly)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->selecionaTopico(TopicoDoCapitulo("014"));
    // The counts add up over the two chapters, so opening the company must not have recorded an
    // information message before this.
    ASSERT_EQ(recorder.texts(MessageKind::Informacao).size(), 1);
    EXPECT_TRUE(recorder.texts(MessageKind::Informacao)[0].startsWith(
        "  Este capítulo deverá ser preenchido com os totais de Pessoal Ocupado"));
    form->selecionaTopico(TopicoDoCapitulo("015"));
    ASSERT_EQ(recorder.texts(MessageKind::Informacao).size(), 2);
    EXPECT_EQ(recorder.texts(MessageKind::Informacao)[1].count("\r\n  "), 4);

    // Reached through an error, no introduction.
    recorder.clear();
    // One rule that fires every time and points at a field of 014. Chapter 015 is open at this
    // moment, so clicking the error has to change the chapter as well as set the focus.
    host.rules = {{155, ImageErro, "Total de salários", "db014V0128", [] { return true; }}};
    host.executaCritica();
    host.clickError(0);
    EXPECT_TRUE(recorder.texts(MessageKind::Informacao).isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), field(form, "db014V0128"));
}

TEST_F(ChapterFormsTest, WheelScrollsTheChapterByItsDelta)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->resize(1000, 400);
    form->selecionaTopico(TopicoDoCapitulo("014"));
    QCoreApplication::processEvents();
    QScrollArea *box = form->FormAtual()->scrollBox();
    // The low window forces scrolling. With a range of 120 or less the expected value could come
    // from the end stop instead of from the delta.
    ASSERT_GT(box->verticalScrollBar()->maximum(), 120);
    // The pixel delta is empty and the angle delta is -120, one usual wheel step downwards, which
    // must move the bar from 0 to 120.
    QWheelEvent wheel(QPointF(20, 20), box->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &wheel);
    EXPECT_EQ(box->verticalScrollBar()->value(), 120);
}

TEST_F(ChapterFormsTest, RegionalColumnHeadersStayAboveTheScrollingRows)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->resize(1000, 400);
    const struct {
        const char *chapter, *first, *last;
        QStringList headers;
    } cases[] = {
        {"014",
         "db014V0100",
         "db014V0155",
         {"Pessoal Ocupado    em 31/12/2024", "Salários, Retiradas e Outras Remunerações no Ano"}},
        {"015",
         "db015V0156",
         "db015V0211",
         {"Unidade Local de Prestação de Serviços c/ Receita Bruta no Ano",
          "Receita Bruta de Prestação de Serviços no Ano"}},
    };
    for (const auto &c : cases) {
        form->selecionaTopico(TopicoDoCapitulo(c.chapter));
        QCoreApplication::processEvents();
        ChapterWindow *chapter = form->FormAtual();
        QScrollArea *box = chapter->scrollBox();
        ASSERT_GT(box->verticalScrollBar()->maximum(), 0) << c.chapter;
        QWidget *last = chapter->campo(c.last);
        ASSERT_TRUE(last);
        // The maximum is read again in the second pass, so the bar still ends at the bottom if
        // handling the events after the first move changed the layout.
        for (int settle = 0; settle < 2; ++settle) {
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        // The visible part of the rows, in the chapter's coordinates like the rectangles from
        // rectOf().
        const QRect viewport(box->viewport()->mapTo(chapter, QPoint()), box->viewport()->size());
        auto rectOf = [chapter](QWidget *w) {
            return QRect(w->mapTo(chapter, QPoint()), w->size());
        };
        EXPECT_TRUE(viewport.contains(rectOf(last))) << c.chapter;
        // Each header is shown whole above the rows, over its column's fields.
        const QWidget *columnFields[] = {chapter->campo(c.first), last};
        for (int i = 0; i < 2; ++i) {
            QLabel *header = nullptr;
            // Headers are found by their full text, repeated blanks included, so a changed caption
            // ends at the assertion below.
            for (QLabel *l : chapter->findChildren<QLabel *>())
                if (l->text() == c.headers[i])
                    header = l;
            ASSERT_TRUE(header) << c.headers[i].toStdString();
            EXPECT_TRUE(header->isVisible());
            const QRect h = rectOf(header);
            EXPECT_LE(h.bottom(), viewport.top()) << c.headers[i].toStdString();
            EXPECT_GE(h.top(), 0);
            // heightForWidth() is the height the wrapped text needs at the label's present width;
            // a lower label would cut off its last line.
            EXPECT_GE(header->height(), header->heightForWidth(header->width()));
            const QRect f = rectOf(const_cast<QWidget *>(columnFields[i]));
            EXPECT_TRUE(h.left() <= f.left() && h.right() >= f.right())
                << c.headers[i].toStdString() << " stands over its fields";
        }
    }
}

} // namespace
} // namespace qov::test
