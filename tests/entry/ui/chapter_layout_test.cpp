// Every chapter laid out in a 1024 x 768 questionnaire window with the
// largest values its fields take: no label and no value is cut. With
// QOV_SCREENSHOTS set to a folder, each chapter is also saved there as PNG.
#include "../../company/ui/questionnaire_fixture.h"

#include "data/formats.h"
#include "entry/chapter_items.h"
#include "entry/ui/chapter_window.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTreeWidget>

namespace qov::test
{
namespace
{

using ChapterLayoutTest = QuestionnaireTest;

// Takes a chapter that is already laid out and compares the room each text needs with the room its
// widget has. The argument where only labels the failures, and EXPECT is used so that one cut text
// does not hide the next.
void expectNothingCut(QWidget *chapter, const std::string &where)
{
    for (QLabel *l : chapter->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(chapter) || l->text().isEmpty())
            continue;
        // A wrapping label grows downwards, so its height at the present width is what counts; a
        // single-line label is cut at the side, so its width is compared.
        if (l->wordWrap())
            EXPECT_LE(l->heightForWidth(l->width()), l->height())
                << where << ": " << l->text().toStdString();
        else
            EXPECT_LE(l->sizeHint().width(), l->width())
                << where << ": " << l->text().toStdString();
    }
    for (QLineEdit *e : chapter->findChildren<QLineEdit *>()) {
        QStyleOptionFrame opt;
        // The style works out the text area from this option, so the edit's own state and its
        // frame width go in before the area is asked for.
        opt.initFrom(e);
        opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
        // The text area inside the frame, less the edit's own 2-pixel margins.
        const int room =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), room)
            << where << ": " << e->objectName().toStdString() << " \"" << e->text().toStdString()
            << "\"";
        // The largest number the field takes, in its display form.
        if (e->alignment() & Qt::AlignRight) {
            // As many nines as the field takes characters give the widest number: a field of
            // length 9 is measured with 999999999 in grouped form, whatever value it holds now.
            const QString widest =
                formatFloatMask("###,###,###,##0", QString(e->maxLength(), '9').toDouble());
            EXPECT_LE(e->fontMetrics().horizontalAdvance(widest), room)
                << where << ": " << e->objectName().toStdString() << " \"" << widest.toStdString()
                << "\"";
        }
    }
    // Fields stand side by side: none overlaps another (hidden ones take no room).
    QList<QLineEdit *> edits;
    // isVisibleTo asks whether the edit would show together with the chapter, so edits scrolled
    // out of view still take part.
    for (QLineEdit *e : chapter->findChildren<QLineEdit *>())
        if (e->isVisibleTo(chapter))
            edits << e;
    // Starting j after i compares each pair once and never an edit with itself: three edits give
    // 0-1, 0-2 and 1-2.
    for (int i = 0; i < edits.size(); ++i)
        for (int j = i + 1; j < edits.size(); ++j) {
            // Edits may have different parents, so both rectangles are brought into the chapter's
            // coordinates first. Edits that merely touch pass: one covering x 0 to 49 does not
            // intersect one that starts at 50.
            const QRect a(edits[i]->mapTo(chapter, QPoint()), edits[i]->size());
            const QRect b(edits[j]->mapTo(chapter, QPoint()), edits[j]->size());
            EXPECT_FALSE(a.intersects(b)) << where << ": " << edits[i]->objectName().toStdString()
                                          << " / " << edits[j]->objectName().toStdString();
        }
}

// Fills the datasets first and then visits the topics in turn, checking each chapter for cut text,
// for values that differ from the expected display form and for sideways scrolling.
TEST_F(ChapterLayoutTest, LargestValuesFitAndNothingIsCut)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->resize(1024, 768);
    // The largest value of every field, written to the datasets.
    for (const ChapterDef &d : chapterDefs()) {
        Query *q = d.source == ChapterSource::Emp ? dm->QryEmp : dm->QryReg;
        for (const ChapterItem &it : d.items) {
            // The skipped items are not written here, but they are still compared with the dataset
            // when their chapter is shown.
            if (it.total || it.variable == "VTOTCAP07")
                continue;
            // Letters fill the width with x. A number is the width in nines divided by 30 and
            // rounded down: for width 9, 999999999 becomes 33333333, and 30 such amounts add up to
            // 999999990, still nine digits.
            if (it.rule == InputRule::Letters)
                q->setValue(it.variable, QString(it.width, QLatin1Char('x')));
            else // totals stay within the width too
                q->setValue(it.variable,
                            double(QString(it.width, QLatin1Char('9')).toLongLong() / 30));
        }
    }
    // Empty when the variable is unset; the checks below run all the same and only the saving is
    // left out.
    const QString shots = qEnvironmentVariable("QOV_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    QVector<int> topics{1};
    for (const ChapterDef &d : chapterDefs())
        topics << TopicoDoCapitulo(d.code);
    topics << 2 << 22;
    for (int topic : topics) {
        form->selecionaTopico(topic);
        // Lets pending show and layout events run, so that the sizes measured below are settled
        // ones.
        QCoreApplication::processEvents();
        ChapterWindow *chapter = form->FormAtual();
        ASSERT_TRUE(chapter);
        const std::string where = chapter->chapterCode().isEmpty()
                                      ? std::to_string(topic)
                                      : chapter->chapterCode().toStdString();
        expectNothingCut(chapter, where);
        // Every field shows its whole value in the display form.
        if (const ChapterDef *def = chapterDef(chapter->chapterCode())) {
            Query *q = def->source == ChapterSource::Emp ? dm->QryEmp : dm->QryReg;
            for (const ChapterItem &it : def->items) {
                // The cast gives null for a null pointer as well as for another kind of widget,
                // and the test then stops before using it.
                auto *e = qobject_cast<QLineEdit *>(
                    chapter->campo(chapterFieldName(def->code, it.variable)));
                ASSERT_TRUE(e);
                // The previous year's revenue is grouped on screen like the other amounts.
                const QString expected =
                    it.variable == QLatin1String("V035A")
                        ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                              .toString(qlonglong(q->fieldByName(it.variable).asFloat()))
                        : q->fieldByName(it.variable).displayText();
                EXPECT_EQ(e->text(), expected) << e->objectName().toStdString();
            }
        }
        // No sideways scrolling: the chapter fits the window's width.
        EXPECT_LE(chapter->scrollBox()->widget()->minimumSizeHint().width(),
                  chapter->scrollBox()->viewport()->width())
            << where;
        if (!shots.isEmpty()) {
            // The topic is padded to two digits, as in topico_01, which keeps the files in topic
            // order. The second part is the chapter code or, without one, the class name.
            const QString base =
                QStringLiteral("topico_%1_%2")
                    .arg(topic, 2, 10, QLatin1Char('0'))
                    .arg(chapter->chapterCode().isEmpty() ? chapter->className()
                                                          : chapter->chapterCode());
            form->grab().save(QDir(shots).filePath(base + ".png"));
            QScrollBar *bar = chapter->scrollBox()->verticalScrollBar();
            // A maximum above zero means the chapter is taller than the viewport, so a second
            // picture shows its end.
            if (bar->maximum() > 0) {
                bar->setValue(bar->maximum());
                form->grab().save(QDir(shots).filePath(base + "_fim.png"));
            }
        }
    }
}

// The first part checks the error bar's buttons and the balloon in every run; the second, at the
// larger size, takes pictures and so runs only when a folder is set.
TEST_F(ChapterLayoutTest, ErrorBarAndBalloonScreens)
{
    const QString shots = qEnvironmentVariable("QOV_SCREENSHOTS");
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    form->resize(1024, 768);
    host.rules = {{297, ImageJustifica, "Variação do pessoal ocupado", "db005V0001;db008V0046",
                   [] { return true; }}};
    // The critique has to fill the error list before its entry 0 can be clicked.
    host.executaCritica();
    host.clickError(0);
    ASSERT_TRUE(form->BarraErro());
    QCoreApplication::processEvents();
    for (QPushButton *b : form->BarraErro()->findChildren<QPushButton *>())
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    if (!shots.isEmpty())
        form->grab().save(QDir(shots).filePath("erro_297.png"));
    form->selecionaTopico(TopicoDoCapitulo("006"));
    form->FormAtual()->campo("db006V0025")->setFocus();
    QCoreApplication::processEvents();
    if (!shots.isEmpty())
        form->grab().save(QDir(shots).filePath("balao_025.png"));
    QWidget *balloon = form->FormAtual()->findChild<QWidget *>("HintAtiv");
    ASSERT_TRUE(balloon);
    EXPECT_TRUE(balloon->isVisible());
    // geometry() is in the parent's coordinates, so the parent's area is taken from 0,0 and not
    // from its place on screen.
    const QRect inside = QRect(QPoint(), balloon->parentWidget()->size());
    EXPECT_TRUE(inside.contains(balloon->geometry())) << "the balloon stays inside the chapter";

    // At 1366 x 768, while typing: the balloons of chapters 06 and 08 beside
    // their fields, chapter 14 scrolled to its last rows.
    if (shots.isEmpty())
        return;
    form->resize(1366, 768);
    const struct {
        const char *chapter, *field;
    } typing[] = {{"006", "db006V0025"}, {"006", "db006V0030"},  {"006", "db006V0021"},
                  {"008", "db008V0040"}, {"008", "db008V0047A"}, {"014", "db014V0154"}};
    for (const auto &t : typing) {
        form->selecionaTopico(TopicoDoCapitulo(t.chapter));
        QCoreApplication::processEvents();
        QWidget *f = form->FormAtual()->campo(t.field);
        ASSERT_TRUE(f) << t.field;
        f->setFocus();
        form->FormAtual()->scrollBox()->ensureWidgetVisible(f);
        // Key events pass through the field's handlers, which setText would bypass, so the picture
        // shows the state while typing.
        QTest::keyClicks(f, "1234567");
        QCoreApplication::processEvents();
        form->grab().save(QDir(shots).filePath(QStringLiteral("digitando_%1.png").arg(t.field)));
    }
}

} // namespace
} // namespace qov::test
