/*
 * Runs the critique command from the main window on a company loaded from the golden files, and
 * checks what the error list, the shared error focus state and the commands show afterwards. SetUp
 * inserts the rows, opens the company and gives the window a fake questionnaire, so both tests
 * start from data without errors. One test runs the command on that data as it is. The other
 * blanks a field, follows the resulting message by click and double click, then corrects the field
 * and runs again.
 */
#include "build_paths.h"
#include "shell_fixture.h"

#include "app/ui/lista_erros.h"
#include "critique/motor_critica.h"
#include "data/reference_data.h"
#include "data/schema.h"
#include "entry/topics.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>

using namespace qov;
using namespace qov::test;

namespace {

const QString kGolden = QStringLiteral(QOV_SOURCE_DIR "/tests/critique/golden/_base/");
const QString kEmpresa = QStringLiteral("11222333");

// The critique's base company, which passes every rule, with its reference rows.
class CritiqueCommandTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The inherited db, w and recorder are used below, so the base SetUp comes first.
        ShellTest::SetUp();
        for (const char *t : {"Cnae", "v_cep"}) {
            const CsvTable csv = readCsv(kGolden + t + ".csv");
            for (const QStringList &row : csv.rows) {
                QMap<QString, QString> values;
                // A row shorter than the header gives an empty string for the columns it lacks,
                // which insert() turns into an empty QVariant.
                for (int i = 0; i < csv.header.size(); ++i)
                    values.insert(csv.header[i], row.value(i));
                insert(t, values);
            }
        }
        for (const char *t : {"InfCad", "InfEmp", "InfReg"})
            insert(t, keyValues(kGolden + t + ".txt"));

        w->resize(1000, 700);
        w->show();
        startDataModule();
        // The rows have to be in the database by now. If this fails, SetUp ends here and gtest
        // skips the test body.
        ASSERT_TRUE(dm->abreEmpresa(kEmpresa));
        w->empresaAbrindo();
        w->questionarioExibido(&q, kEmpresa);
        QApplication::processEvents();
        // Messages recorded while opening must not count, since a test expects the recorder to be
        // empty after its run.
        recorder.clear();
    }

    // Reads NAME=value lines. The split is at the first '=', so a value may contain others; "abc =
    // x=1" gives the key "ABC" and the value " x=1", because only the name is trimmed and put in
    // upper case. Lines starting with '#', without '=' or with nothing before it are skipped, and
    // a repeated name keeps its last value.
    static QMap<QString, QString> keyValues(const QString &file)
    {
        QMap<QString, QString> out;
        QFile f(file);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and this
        // function returns a map.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const int eq = line.indexOf('=');
            if (!line.startsWith('#') && eq > 0)
                out.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1));
        }
        return out;
    }

    // Builds one parameterised insert from the map: with the columns A and B the text ends in
    // "(A,B) values (?1,?2)". A name that the schema does not have fails the test and leaves the
    // helper before anything is written, but the caller goes on.
    void insert(const QString &table, const QMap<QString, QString> &values)
    {
        const TableDef def = schema::tableFor(table);
        QStringList cols, marks;
        Params params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const ColumnDef *col = def.column(it.key());
            ASSERT_NE(col, nullptr) << it.key().toStdString();
            cols << col->name;
            // The column was appended just before, so the numbers start at 1 and agree with the
            // index given to setAt below.
            marks << QStringLiteral("?%1").arg(cols.size());
            QVariant v;
            if (!it.value().isEmpty())
                v = col->type == ColumnType::Float ? QVariant(it.value().toDouble())
                                                   : QVariant(it.value());
            params.setAt(cols.size(), v);
        }
        db->execute(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, cols.join(','), marks.join(',')),
                    params);
    }

    QStringList captions() const { return w->ListaErros().captions(); }

    // Takes the place of the questionnaire window: selecoes keeps the topics it was asked to open,
    // reaberturas counts how often it was reopened.
    FakeQuestionario q;
};

} // namespace

TEST_F(CritiqueCommandTest, CleanCompanyShowsNoErrorFound)
{
    ASSERT_TRUE(motorCriticaDisponivel());
    ASSERT_TRUE(w->botao(TFrmQovInf::VerPendencia)->isEnabled());
    // Set beforehand so that the check for false below proves that the run resets it.
    errorFocus().ErroComplementar = true;
    w->botao(TFrmQovInf::VerPendencia)->trigger();

    EXPECT_TRUE(recorder.entries.isEmpty()) << recorder.texts().join('\n').toStdString();
    EXPECT_EQ(captions(), QStringList{"Nenhum Erro Encontrado!"});
    EXPECT_EQ(w->ListaErros().item(0).image, ImageNenhumErro);
    EXPECT_EQ(static_cast<TListaErros *>(w->lstListErros())->corTexto(), QColor(Qt::blue));
    const ErrorFocusState &ef = errorFocus();
    EXPECT_FALSE(ef.ListaAtiva);
    EXPECT_FALSE(ef.HaErros);
    EXPECT_FALSE(ef.ErroComplementar);
    EXPECT_TRUE(ef.PainelVisivel);
    EXPECT_TRUE(ef.MostraIntro);
    EXPECT_FALSE(w->panel2()->isHidden());
    EXPECT_FALSE(w->menuItem(TFrmQovInf::VerErros)->isEnabled());
    EXPECT_FALSE(w->botao(TFrmQovInf::VerErros)->isEnabled());
    EXPECT_EQ(q.reaberturas, 1); // the chapter being edited was saved first
    EXPECT_EQ(w->RazaoAtual, "EMPRESA EXEMPLO DE SERVICOS LTDA");

    // Clicking "Nenhum Erro Encontrado!" opens no chapter; no details.
    QTreeWidget *list = w->lstListErros();
    // Lets the list lay out its item, so that the rectangle used for the click is the real one.
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_TRUE(q.selecoes.isEmpty());
    EXPECT_EQ(w->mostraDetalhesErro(), nullptr);
}

TEST_F(CritiqueCommandTest, MessagesFillTheListSavedDataFirstAndNavigate)
{
    // Typed but not saved: the command saves the datasets before the run.
    dm->QryCad->setValue("NFANTEMP", QVariant());
    // The menu item starts this run and the toolbar button the later one, so both ways to the
    // command are covered.
    w->menuItem(TFrmQovInf::VerPendencia)->trigger();
    EXPECT_TRUE(db->scalar("select NFANTEMP from InfCad").toString().isEmpty());

    ASSERT_EQ(w->ListaErros().count(), 1) << captions().join('\n').toStdString();
    EXPECT_TRUE(captions().first().startsWith(" 004: Nome Fantasia em branco."));
    EXPECT_EQ(CamposFocus().campos.size(), 1);
    EXPECT_EQ(static_cast<TListaErros *>(w->lstListErros())->corTexto(), QColor(Qt::red));
    EXPECT_TRUE(errorFocus().ListaAtiva);
    EXPECT_TRUE(errorFocus().HaErros);
    // A run alone does not enter the focus mode; that takes a click on a message.
    EXPECT_FALSE(errorFocus().ModoFocoErro);
    EXPECT_TRUE(w->botao(TFrmQovInf::VerErros)->isEnabled());
    EXPECT_EQ(w->botao(TFrmQovInf::VerErros)->toolTip(), "Ocultar Lista de Erros");
    EXPECT_EQ(w->menuItem(TFrmQovInf::VerErros)->text(), "Ocultar Lista de Erros");

    // The click prepares the chapter and field of the message.
    QTreeWidget *list = w->lstListErros();
    QApplication::processEvents();
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(errorFocus().CodigoErro, "004");
    EXPECT_EQ(errorFocus().CampoFoco, "db03ANFantEmp");
    EXPECT_EQ(errorFocus().TopicoAlvo, TopicoDoCapitulo("03A"));
    EXPECT_EQ(q.selecoes, QVector<int>{TopicoDoCapitulo("03A")});

    // A double click shows the help text of the code.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // The double click returns no pointer, so the window is looked up by object name among the
    // visible top-level widgets.
    QWidget *details = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == "FrmDetalhesErro" && top->isVisible())
            details = top;
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->windowTitle(), "Informações detalhadas do Erro: 004");
    auto *memo = details->findChild<QPlainTextEdit *>();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), textoAjudaErro("004"));
    // Without this, the comparison above would also pass with two empty texts.
    EXPECT_FALSE(memo->toPlainText().isEmpty());
    details->close();

    // Corrected, the list shows that it is out of date until the next run,
    // which finds nothing; the list command goes off again.
    auto *titulo = w->findChild<QLabel *>("lblListTitle");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), " Lista de Erros");
    EXPECT_FALSE(w->listaDesatualizada());
    // Changing the dataset value is enough to mark the list; no save or run comes in between.
    dm->QryCad->setValue("NFANTEMP", "S/D");
    EXPECT_TRUE(w->listaDesatualizada());
    EXPECT_EQ(static_cast<TListaErros *>(w->lstListErros())->corTexto(), QColor(Qt::gray));
    EXPECT_EQ(titulo->text(), " Lista de Erros (desatualizada: Execute a verificação novamente)");
    w->botao(TFrmQovInf::VerPendencia)->trigger();
    EXPECT_FALSE(w->listaDesatualizada());
    EXPECT_EQ(titulo->text(), " Lista de Erros");
    EXPECT_EQ(captions(), QStringList{"Nenhum Erro Encontrado!"});
    EXPECT_FALSE(w->botao(TFrmQovInf::VerErros)->isEnabled());
    EXPECT_TRUE(CamposFocus().campos.isEmpty());
}
