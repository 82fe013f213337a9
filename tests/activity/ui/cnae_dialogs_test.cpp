// The two CNAE dialogs as a user drives them: the search with its opening
// panel, modes, code mask, empty result and cancel question; the table
// dialog with its partial-key typing and "Consultar" on codes and plain words.
#include "test_support.h"

#include "activity/ui/cnae_table_dialog.h"
#include "activity/ui/pesq_cnae_dialog.h"
#include "base/settings.h"
#include "data/cp1252.h"
#include "data/data_folder.h"
#include "data/dmquestionario.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace qov::test
{
namespace
{

// Decodes the accented literals as UTF-8, so that they compare equal to the texts the dialogs
// show.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Gives each test a small code list and a synonym file in a folder of its own, plus a search that
// has already run. The order of the fields matters: scope points at recorder, so it is declared
// after it and destroyed before it.
class PesqCnaeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The descriptions are picked to overlap: "carga" stands alone, in the plural and inside
        // "descarga", and the digits 123 open two codes but sit inside 4123-0.
        const char *const lista[] = {
            "1230-1 Transporte de carga",
            "1234-5 Transporte de cargas perigosas",
            "4123-0 Operação de descarga em portos",
            "5000-2 Locação de automóveis",
            "5001-0 Aluguel de equipamentos",
        };
        QStringList l;
        for (const char *s : lista)
            l << u(s);
        // The list goes out in code page 1252 with CRLF line ends, the last line included. Both
        // files must exist before the shared lists are asked for the folder.
        writeFile(home.file("SrcCNAE.dat"), toCp1252(l.join("\r\n") + "\r\n"));
        // The synonym is written without accents, yet it has to find "Locação" in 5000-2.
        writeFile(home.file("SrcSIN.dat"), "aluguel locacao\r\n");
        search =
            std::make_unique<CnaeSearch>(sharedCnaeList(home.path()), sharedSynonyms(home.path()));
        // The dialog is handed a search that has already run, and its first grid shows that
        // result. Without this call there would be no synonym hits to look at.
        search->search(u("aluguel"));
    }
    // Reads the code column from the model in row order, so comparing with a list checks the
    // ranking as well as the contents.
    QStringList shownIds(TfrmPesqCNAEDlg &d)
    {
        QStringList out;
        auto *m = d.DbGrdLista()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    TempHome home;
    RecordingMessages recorder;
    ScopedMessages scope{&recorder};
    std::unique_ptr<CnaeSearch> search;
};

TEST_F(PesqCnaeDialogTest, OpeningPanelThenFilterByModeAndField)
{
    TfrmPesqCNAEDlg d(*search, u("aluguel"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), u("Pesquisa de CNAE"));
    EXPECT_EQ(d.edtFind()->text(), u("aluguel"));
    EXPECT_EQ(d.pnlHint()->text(), u("   Esta pesquisa contém sinônimos (para pesquisar as CNAEs "
                                     "sem os sinônimos clique em \"Filtrar\")"));
    EXPECT_TRUE(d.pnlInicial()->isVisible());
    // The list names its element type because the widgets are of different classes, from which no
    // common pointer type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{d.edtFind(), d.cmbOrder(), d.cmbMode(),
                                                       d.DbGrdLista(), d.btnOk()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(d.cmbMode()->currentText(), u("Qualquer lugar"));
    EXPECT_EQ(d.cmbOrder()->currentText(), u("Descrição CNAE"));

    QTest::mouseClick(d.pnlInicial()->findChild<QPushButton *>("btnIniciar"), Qt::LeftButton);
    EXPECT_FALSE(d.pnlInicial()->isVisible());
    EXPECT_TRUE(d.DbGrdLista()->isVisible());
    EXPECT_TRUE(d.btnOk()->isEnabled());
    // "aluguel" stands in the text of 5001-0, while 5000-2 is reached through its synonym alone
    // and therefore comes second.
    EXPECT_EQ(shownIds(d), (QStringList{"5001-0", "5000-2"}))
        << "the synonyms' first search, the lines with the word itself first";
    EXPECT_EQ(d.lblRegs()->text(), "2");

    // "Filtrar" on the same text searches without synonyms; a second press does nothing.
    QTest::mouseClick(d.btnPesquisar(), Qt::LeftButton);
    EXPECT_EQ(shownIds(d), QStringList{"5001-0"});
    EXPECT_EQ(d.pnlHint()->text(), u("   Qualquer lugar"));
    // Selecting the old text first makes the typed word replace "aluguel" instead of being added
    // to it.
    d.edtFind()->selectAll();
    QTest::keyClicks(d.edtFind(), "carga");
    d.cmbMode()->setCurrentIndex(d.cmbMode()->findText(u("Fim da Palavra")));
    QTest::mouseClick(d.btnPesquisar(), Qt::LeftButton);
    // The word end is meant loosely: "carga" fits as a whole word in 1230-1, as the plural
    // "cargas" in 1234-5 and as the tail of "descarga" in 4123-0.
    EXPECT_EQ(shownIds(d), (QStringList{"1230-1", "1234-5", "4123-0"})) << "cargas alike";
    EXPECT_EQ(d.pnlHint()->text(), u("   Fim da Palavra"));

    // The code field takes "9999-9".
    d.cmbOrder()->setCurrentIndex(0);
    // Under an input mask the text keeps its fixed dash even when no digit has been typed, so the
    // dash is taken out before the test for emptiness.
    EXPECT_TRUE(d.edtFind()->text().remove('-').trimmed().isEmpty()) << "emptied";
    EXPECT_EQ(d.edtFind()->inputMask(), u("0000-0"));
    d.edtFind()->setFocus();
    // Typing has to begin at the first place of the mask, otherwise the digits would land further
    // along in the code.
    d.edtFind()->home(false);
    QTest::keyClicks(d.edtFind(), "123");
    QTest::keyClick(d.edtFind(), Qt::Key_Return);
    // A part of a code is matched from its beginning: 123 finds 1230-1 and 1234-5 but not 4123-0,
    // which holds the same digits one place later.
    EXPECT_EQ(shownIds(d), (QStringList{"1230-1", "1234-5"}));

    // Nothing found: the advice replaces the grid and OK is off.
    d.cmbOrder()->setCurrentIndex(1);
    QTest::keyClicks(d.edtFind(), "zzz");
    QTest::mouseClick(d.btnPesquisar(), Qt::LeftButton);
    EXPECT_TRUE(d.pnlHelp()->isVisible());
    EXPECT_FALSE(d.DbGrdLista()->isVisible());
    EXPECT_FALSE(d.btnOk()->isEnabled());
    EXPECT_EQ(d.lblRegs()->text(), "0");
    EXPECT_TRUE(
        d.pnlHelp()->findChild<QLabel *>()->text().startsWith(u("Nenhum registro encontrado !")));
}

TEST_F(PesqCnaeDialogTest, DoubleClickIsOkAndCancelAsksFirst)
{
    {
        // The inner block destroys the first dialog before a second one is built on the same
        // search.
        TfrmPesqCNAEDlg d(*search, u("aluguel"));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.btnIniciarClick();
        QTableView *grid = d.DbGrdLista();
        // visualRect answers in viewport coordinates, which is why the clicks go to the viewport
        // and not to the grid itself. Row 1 is used because row 0 could be current without any
        // click.
        const QRect second = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.currentRow(), 1);
    }
    TfrmPesqCNAEDlg d(*search, u("aluguel"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.btnIniciarClick();
    // The answers are used up in order: No for the click on the cancel button, Yes for the Escape
    // key further down.
    recorder.scriptedAnswers = {ResultNo, ResultYes};
    QTest::mouseClick(d.btnCancelar(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible()) << "No keeps the dialog open";
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_EQ(recorder.entries[0].heading, u("Confirmação de saida"));
    EXPECT_EQ(recorder.entries[0].text,
              u("Nenhuma descrição foi selecionada.\r\ndeseja retornar assim mesmo?"));
    EXPECT_EQ(recorder.entries[0].buttons, 0x4009);
    // Escape takes the same way out as the button: it asks again, which makes the second entry,
    // and this time the Yes closes the dialog as rejected.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(recorder.entries.size(), 2);
}

// Runs the table dialog against a full data module. The dialog is built without arguments, so the
// module has to be started before a test creates one.
class CnaeTableDialogTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The connection of the base fixture is dropped before the data module opens the same
        // folder with its own.
        db.reset();
        dm = std::make_unique<TDmquestionario>();
        // Folder and password are set before the reference data is put in place through this
        // connection, and start comes last, when the tables are there.
        dm->DbQov.setDirectory(home.path());
        dm->DbQov.setPassword(settings::tablePassword());
        prepareDataFolder(dm->DbQov, settings::referenceFolder());
        dm->start(home.path(), nullptr);
    }
    void TearDown() override
    {
        // The module works in the folder of the base fixture, so it goes before the base cleans
        // up.
        dm.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TDmquestionario> dm;
};

TEST_F(CnaeTableDialogTest, PartialKeyAndConsultar)
{
    TfrmCnae d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), u("Consulta a Classificação CNAE"));
    // The full row count is kept as the measure for later: a word search must show fewer rows, and
    // emptying the text must bring back exactly this number.
    const int all = d.grid()->rowCount();
    EXPECT_EQ(all, 673);
    QTest::keyClicks(d.edtPesquisa(), "62");
    // A current row of -1 would make item() return null in the next check, so the test stops here
    // in that case.
    ASSERT_GE(d.grid()->currentRow(), 0);
    EXPECT_TRUE(d.grid()->item(d.grid()->currentRow(), 0)->text().startsWith("62"));
    EXPECT_EQ(d.resultado().size(), 5);
    EXPECT_TRUE(d.resultado().startsWith("62"));

    // "Consultar" on words: the classes of the index, best match first, whose
    // class titles or everyday wordings hold them; case, accents and plurals aside.
    auto consulta = [&](const char *text) {
        d.edtPesquisa()->setText(u(text));
        QTest::mouseClick(d.btnConsultar(), Qt::LeftButton);
        QStringList codes;
        for (int r = 0; r < d.grid()->rowCount(); ++r)
            codes << d.grid()->item(r, 0)->text();
        return codes;
    };
    // One word tries three things at once: capitals, an accent and a plural.
    const QStringList rodoviario = consulta("RODOVIÁRIOS");
    ASSERT_FALSE(rodoviario.isEmpty());
    EXPECT_LT(rodoviario.size(), all);
    // 4922's title in the table is shortened ("Transp. rodov."); its subclasses say it.
    EXPECT_TRUE(rodoviario.contains("4930") && rodoviario.contains("4922"))
        << rodoviario.join(' ').toStdString();
    // Plain words that no class title holds find their class first.
    const std::pair<const char *, const char *> plain[] = {
        {"software", "6201"}, {"salões de beleza", "9602"}, {"autoescola", "8599"},
        {"portaria de condomínio", "8111"}, {"frete", "4930"}};
    for (const auto &[text, cnae] : plain) {
        const QStringList codes = consulta(text);
        ASSERT_FALSE(codes.isEmpty()) << text;
        EXPECT_EQ(codes.first(), u(cnae)) << text << ": " << codes.join(' ').toStdString();
        EXPECT_TRUE(d.grid()->isVisible());
        EXPECT_FALSE(d.lblNenhum()->isVisible());
        // After a search the first row counts as chosen without a click. The result is its code
        // with the title joined directly to it, so for "frete" it starts with 4930.
        EXPECT_EQ(d.resultado(), u(cnae) + d.grid()->item(0, 1)->text());
    }
    // Nothing found: the message in place of an empty grid; a quote is only a value.
    for (const char *none : {"x' or '1'='1", "zzqxw", "9999"}) {
        EXPECT_TRUE(consulta(none).isEmpty()) << none;
        EXPECT_TRUE(d.lblNenhum()->isVisible()) << none;
        EXPECT_FALSE(d.grid()->isVisible()) << none;
        EXPECT_EQ(d.lblNenhum()->text(), u("Nenhum registro encontrado"));
        EXPECT_TRUE(d.resultado().isEmpty());
    }
    // A code part searches the codes anywhere.
    d.edtPesquisa()->setText(u("201"));
    QTest::mouseClick(d.btnConsultar(), Qt::LeftButton);
    ASSERT_GT(d.grid()->rowCount(), 0);
    for (int r = 0; r < d.grid()->rowCount(); ++r)
        EXPECT_TRUE(d.grid()->item(r, 0)->text().contains("201"));
    // Emptying the text brings the whole table back.
    d.edtPesquisa()->selectAll();
    QTest::keyClick(d.edtPesquisa(), Qt::Key_Backspace);
    EXPECT_EQ(d.grid()->rowCount(), all);
    EXPECT_TRUE(d.grid()->isVisible());
    EXPECT_FALSE(d.lblNenhum()->isVisible());
    // Searches without a hit are reported inside the dialog, so no message box may have been
    // recorded up to here.
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
}

} // namespace
} // namespace qov::test
