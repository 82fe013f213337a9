/*
 * Runs the questionnaire import through its window and checks what the user sees during and after
 * it. The import reports back through a signal while it is still running, and the test uses those
 * moments to try to close the window. The log shown must equal the one that the import function
 * delivers without a window.
 */
#include "../import_fixture.h"
#include "test_support.h"

#include "import/ui/frm_importa_quest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace qov;
using namespace qov::test;

namespace
{

class ImportWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The import needs both the file layout and the reference rows in the database.
        fillImportLayout(*db);
        fillReferenceFixture(*db);
    }
};

TEST_F(ImportWindowTest, MemoShowsTheLogAndFecharWaitsForTheEnd)
{
    // A file large enough to show its progress (empty fields pad the lines).
    QStringList lines;
    // The numbers run from 30000000 to 30000039, eight digits each. The padding alone adds 100,000
    // characters.
    for (int i = 0; i < 40; ++i)
        lines << goodCompany(QStringLiteral("3%1").arg(i, 7, 10, QChar('0'))).text() +
                     QString(2500, ';');
    // This record is counted but not imported, which gives the "40 do total de 41" below.
    lines << goodCompany("123").text();
    const QString file = home.file("grande.txt");
    writeFile(file, lines.join("\r\n").toUtf8());

    TfrmImportaQuest window;
    EXPECT_EQ(window.windowTitle(), "Importação de questionário");
    EXPECT_EQ(window.btnFechar->text(), "Fechar");
    window.show();

    int updates = 0;
    bool fecharEnabledWhileRunning = false;
    bool closedWhileRunning = false;
    // This runs inside importa, so Escape and close() arrive in mid-import. The flags are combined
    // with |= so that one violation is remembered even if later updates behave.
    QObject::connect(&window, &TfrmImportaQuest::memoAtualizado, [&]() {
        ++updates;
        fecharEnabledWhileRunning |= window.btnFechar->isEnabled();
        QTest::keyClick(&window, Qt::Key_Escape);
        window.close();
        closedWhileRunning |= !window.isVisible();
    });
    QStringList expected;
    ImportCallbacks callbacks;
    callbacks.log = [&expected](const QString &line) { expected << line; };

    const ImportResult result = window.importa(*db, file);
    EXPECT_EQ(result.importadas, 40);
    EXPECT_GE(updates, 1);
    EXPECT_FALSE(fecharEnabledWhileRunning);
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_TRUE(window.progresso->isVisible());
    EXPECT_EQ(window.progresso->value(), 1000);
    EXPECT_TRUE(window.btnFechar->isEnabled());

    // the same file again logs the same lines for the companies now found
    const QStringList memo = window.memoLog->toPlainText().split('\n');
    EXPECT_EQ(memo.first(), QString(73, '-'));
    EXPECT_EQ(memo.last(), QString(29, ' ') + "Importação concluída parcialmente. Questionários "
                                              "importados 40 do total de 41");
    // The companies now exist, so a second run logs other lines than the first; the windowless run
    // after it meets the same state. Equality also shows that the memo starts afresh instead of
    // appending.
    window.importa(*db, file);
    ImportaQuestionario(*db, file, callbacks);
    EXPECT_EQ(window.memoLog->toPlainText().split('\n'), expected);

    // With the import over, the same key that was ignored before closes the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ImportWindowTest, UnreadableFileShowsAnErrorInsteadOfTheLog)
{
    const ImportResult r = TfrmImportaQuest::ImportaQuestionario(nullptr, *db, home.file("x.csv"));
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList({"Não foi possível abrir o arquivo " + home.file("x.csv")}));
    // Pending events are handled first, so that a window about to appear would be caught by the
    // loop.
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TfrmImportaQuest *>(w) && w->isVisible());
}

} // namespace
