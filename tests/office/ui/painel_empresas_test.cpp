#include "../office_fixture.h"
#include "test_support.h"

#include "data/dmquestionario.h"
#include "office/ui/painel_empresas.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace qov;
using namespace qov::test;
using office::Estado;
using office::TFrmPainelEmpresas;

namespace
{

class PainelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        copyEmptyTables(home.path());
        dm.start(home.path());
        Database &db = dm.DbQov;
        // 10000001..10000006 begun, never checked; 10000007 only registered;
        // 10000008 with errors recorded; 10000009 clean.
        for (int i = 1; i <= 9; ++i) {
            const QString e = QString::number(10000000 + i);
            // Odd numbers get an ALFA name and even ones a BETA name. Together with the states
            // this makes the search for "beta" among the begun companies give 2, 4 and 6, but not
            // 8.
            registraEmpresa(db, e, i == 9 ? " " : "E",
                            i % 2 ? QStringLiteral("ALFA SERVIÇOS %1").arg(i)
                                  : QStringLiteral("BETA CONSULTORIA %1").arg(i));
            if (i != 7)
                db.execute("update InfCad set NOMLOGEMP = 'Rua A' where EMPRESA = :e", {{"e", e}});
        }
        // The mark given here equals the MARCAERRO written above for the same company; otherwise
        // the recorded counts would not hold and the states would differ.
        office::registraCritica(db, "10000008", "E", 4, 0, 1);
        office::registraCritica(db, "10000009", " ", 0, 0, 0);
        painel = std::make_unique<TFrmPainelEmpresas>(dm);
        // Both hooks read the fixture when they are called, so a test can change `aberta` while
        // the window is showing.
        painel->empresaAberta = [this] { return aberta; };
        painel->escolhePasta = [this](const QString &) { return pasta.path(); };
        painel->atualiza();
        painel->show();
        // Key and mouse events are sent to the widgets later, so the window must be on screen
        // before a test body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(painel.get()));
    }
    // Finds a child by type and object name. ASSERT_NE cannot be used in a function that returns a
    // value, so a missing widget is reported with its name and null is returned.
    template <class T> T *filho(const char *nome) const
    {
        T *w = painel->findChild<T *>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Reads the model the table shows, after filter and sort, so the list has the roots in the
    // order seen on screen.
    QStringList raizesVisiveis() const
    {
        QStringList r;
        QAbstractItemModel *m = painel->tabela()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data(office::ModeloEmpresas::PapelEmpresa).toString();
        return r;
    }

    TempHome home;
    RecordingMessages recorder;
    ScopedMessages scope{&recorder};
    TDmquestionario dm;
    QTemporaryDir pasta;
    bool aberta = false;
    // Declared last and so destroyed first, while the `dm` it refers to and the message recorder
    // still exist.
    std::unique_ptr<TFrmPainelEmpresas> painel;
};

TEST_F(PainelTest, FiltersByStateAndTextSortsAndCountsEachState)
{
    EXPECT_TRUE(filho<QLabel>("lblContagens")->text().startsWith("9 empresas — Não iniciada: <b>1</b>"))
        << filho<QLabel>("lblContagens")->text().toStdString();
    QComboBox *estado = filho<QComboBox>("cbSituacao");
    // Entry 0 stands for no state filter. The number in brackets is the count of companies in that
    // entry's state.
    EXPECT_EQ(estado->itemText(0), "Todas as situações (9)");
    EXPECT_EQ(estado->itemText(3), "Com erros (1)");

    // The state list is used from the keyboard.
    estado->setFocus();
    // Two steps down from entry 0 reach entry 2, whose data is EmPreenchimento.
    QTest::keyClick(estado, Qt::Key_Down);
    QTest::keyClick(estado, Qt::Key_Down);
    EXPECT_EQ(estado->currentData().toInt(), static_cast<int>(Estado::EmPreenchimento));
    EXPECT_EQ(raizesVisiveis().size(), 6);

    QLineEdit *procura = filho<QLineEdit>("edProcura");
    // The text narrows the state filter still in force: of the six begun companies three are BETA.
    QTest::keyClicks(procura, "beta");
    EXPECT_EQ(raizesVisiveis(), (QStringList{"10000002", "10000004", "10000006"}));
    procura->clear();
    // A CNPJ typed with its punctuation, and not yet complete, also finds its company.
    QTest::keyClicks(procura, "10.000.003/0001");
    EXPECT_EQ(raizesVisiveis(), QStringList{"10000003"});
    procura->clear();
    estado->setCurrentIndex(0);
    EXPECT_EQ(raizesVisiveis().size(), 9);

    // Every state's name and the CNPJ show whole in their columns.
    const QFontMetrics medida = painel->tabela()->fontMetrics();
    for (Estado e : office::estados())
        EXPECT_GE(painel->tabela()->columnWidth(office::ModeloEmpresas::Situacao),
                  medida.horizontalAdvance(office::nomeEstado(e)) + 12);
    EXPECT_GE(painel->tabela()->columnWidth(office::ModeloEmpresas::Cnpj),
              medida.horizontalAdvance("00.000.000/0000-00") + 12);

    // A click on the "Situação" heading sorts by state; another, the other way.
    QHeaderView *cabecalho = painel->tabela()->horizontalHeader();
    const int x = cabecalho->sectionViewportPosition(office::ModeloEmpresas::Situacao) + 10;
    // The direction of the first click is not assumed: a descending list is reversed before the
    // comparison. In ascending order 10000007 takes row 0 and the six begun companies rows 1 to 6,
    // so mid(7) holds the last two.
    for (int clique = 0; clique < 2; ++clique) {
        QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        ASSERT_EQ(cabecalho->sortIndicatorSection(), office::ModeloEmpresas::Situacao);
        QStringList ordem = raizesVisiveis();
        if (cabecalho->sortIndicatorOrder() == Qt::DescendingOrder)
            std::reverse(ordem.begin(), ordem.end());
        EXPECT_EQ(ordem.first(), "10000007"); // not begun
        EXPECT_EQ(ordem.mid(7), (QStringList{"10000008", "10000009"})); // errors, clean
    }
}

TEST_F(PainelTest, DoubleClickOrEnterOpensTheCompany)
{
    QSignalSpy abrir(painel.get(), &TFrmPainelEmpresas::abrirEmpresa);
    QTableView *tabela = painel->tabela();
    // Row 4, counted from 0, is the fifth company, since the table starts in root order.
    const QRect linha = tabela->visualRect(tabela->model()->index(4, 1));
    QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, linha.center());
    QTest::mouseDClick(tabela->viewport(), Qt::LeftButton, {}, linha.center());
    // A count of 1 also shows that the single click before the double click opened nothing.
    ASSERT_EQ(abrir.count(), 1);
    EXPECT_EQ(abrir.first().first().toString(), "10000005");

    // The keyboard: down one row and Enter.
    tabela->setFocus();
    QTest::keyClick(tabela, Qt::Key_Down);
    QTest::keyClick(tabela, Qt::Key_Return);
    ASSERT_EQ(abrir.count(), 2);
    EXPECT_EQ(abrir.last().first().toString(), "10000006");
}

TEST_F(PainelTest, BatchActionsWaitWhileACompanyIsOpen)
{
    aberta = true;
    // The window notices the change by itself after a while, so the wait must be longer than the
    // interval at which it looks.
    QTest::qWait(600); // the window looks at the program's state
    EXPECT_FALSE(filho<QPushButton>("btnCritica")->isEnabled());
    EXPECT_TRUE(filho<QLabel>("lblAviso")->isVisible());
    // Starting the action directly is refused too, not just through the disabled button.
    EXPECT_FALSE(painel->inicia(TFrmPainelEmpresas::Acao::Critica));
    aberta = false;
    QTest::qWait(600);
    EXPECT_TRUE(filho<QPushButton>("btnCritica")->isEnabled());
    EXPECT_FALSE(filho<QLabel>("lblAviso")->isVisible());
}

// The critique of the listed companies, cancelled after three: those three
// are marked with their counts recorded, the others are as they were.
TEST_F(PainelTest, BatchCritiqueCancelledHalfwayLeavesFinishedCompaniesComplete)
{
    QComboBox *estado = filho<QComboBox>("cbSituacao");
    estado->setCurrentIndex(estado->findData(static_cast<int>(Estado::EmPreenchimento)));
    ASSERT_EQ(raizesVisiveis().size(), 6);
    QTreeWidget *resultado = filho<QTreeWidget>("lvResultado");
    QPushButton *cancelar = filho<QPushButton>("btnCancelar");
    EXPECT_FALSE(cancelar->isEnabled());
    // Each result row arrives while the batch is running, which makes this the place to look at
    // the buttons in mid-run. The click on the third row cancels before a fourth company begins.
    QObject::connect(resultado->model(), &QAbstractItemModel::rowsInserted, painel.get(), [&] {
        EXPECT_TRUE(cancelar->isEnabled());
        EXPECT_FALSE(filho<QPushButton>("btnBackup")->isEnabled());
        if (resultado->topLevelItemCount() == 3)
            QTest::mouseClick(cancelar, Qt::LeftButton);
    });
    QSignalSpy fim(painel.get(), &TFrmPainelEmpresas::loteTerminado);
    QTest::mouseClick(filho<QPushButton>("btnCritica"), Qt::LeftButton);
    // The wait needs a signal that comes after the click has returned; the batch therefore has to
    // finish from the event loop.
    ASSERT_TRUE(fim.wait(60000));

    ASSERT_EQ(resultado->topLevelItemCount(), 3);
    EXPECT_EQ(filho<QProgressBar>("pbAndamento")->value(), 3);
    EXPECT_EQ(filho<QLabel>("lblAndamento")->text(),
              "Crítica: 3 de 6 empresas concluídas; cancelado, 3 não iniciadas.");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(resultado->topLevelItem(i)->text(1), "Concluída");
        EXPECT_TRUE(resultado->topLevelItem(i)->text(2).startsWith("erros="));
    }
    for (int i = 1; i <= 6; ++i) {
        const QString e = QString::number(10000000 + i);
        SCOPED_TRACE(e.toStdString());
        office::SituacaoEmpresa s;
        ASSERT_TRUE(office::leSituacao(dm.DbQov, e, &s));
        // 10000001 to 10000003 were critiqued before the cancel, so they alone have known counts
        // and a date.
        EXPECT_EQ(s.contagemConhecida, i <= 3);
        EXPECT_EQ(s.criticadaEm.isValid(), i <= 3);
        if (i <= 3)
            EXPECT_NE(s.estado, Estado::EmPreenchimento);
    }
    // The table shows the new states; the other companies wait for the next batch.
    EXPECT_EQ(raizesVisiveis(), (QStringList{"10000004", "10000005", "10000006"}));
    EXPECT_TRUE(filho<QPushButton>("btnCritica")->isEnabled());
    EXPECT_TRUE(recorder.entries.isEmpty()) << "a batch shows no box per company";
}

TEST_F(PainelTest, BatchBackupReportsEachCompanyInTheResultList)
{
    QTableView *tabela = painel->tabela();
    // Row 7 is 10000008. With a row selected the batch takes that company alone, hence the single
    // result.
    tabela->selectRow(7);
    QSignalSpy fim(painel.get(), &TFrmPainelEmpresas::loteTerminado);
    QTest::mouseClick(filho<QPushButton>("btnBackup"), Qt::LeftButton);
    ASSERT_TRUE(fim.wait(60000));
    ASSERT_EQ(painel->ultimosResultados().size(), 1);
    EXPECT_TRUE(painel->ultimosResultados()[0].ok);
    EXPECT_EQ(painel->ultimosResultados()[0].detalhe, pasta.filePath("BkpQov24_10000008.dat"));
    EXPECT_TRUE(QFile::exists(pasta.filePath("BkpQov24_10000008.dat")));

    // Again: the existing file is kept and the reason is listed.
    tabela->selectRow(7);
    QTest::mouseClick(filho<QPushButton>("btnBackup"), Qt::LeftButton);
    ASSERT_TRUE(fim.wait(60000));
    // The results are those of the latest batch: still 1 after the second run, not 2.
    ASSERT_EQ(painel->ultimosResultados().size(), 1);
    EXPECT_FALSE(painel->ultimosResultados()[0].ok);
    EXPECT_TRUE(painel->ultimosResultados()[0].detalhe.startsWith("Já existe uma cópia de segurança"));
    EXPECT_EQ(filho<QTreeWidget>("lvResultado")->topLevelItem(0)->text(1), "Falhou");
}

// The batch keeps the overview's records of its delivery files to write many
// at once; the table shown when it ends already has them.
TEST_F(PainelTest, BatchExportShowsItsFilesInTheOverviewWhenItEnds)
{
    painel->tabela()->selectRow(8);
    QSignalSpy fim(painel.get(), &TFrmPainelEmpresas::loteTerminado);
    QTest::mouseClick(filho<QPushButton>("btnEntrega"), Qt::LeftButton);
    ASSERT_TRUE(fim.wait(60000));
    ASSERT_EQ(painel->ultimosResultados().size(), 1);
    ASSERT_TRUE(painel->ultimosResultados()[0].ok)
        << painel->ultimosResultados()[0].detalhe.toStdString();
    const QString arquivo = painel->ultimosResultados()[0].detalhe;
    EXPECT_TRUE(QFile::exists(arquivo));
    QAbstractItemModel *m = painel->tabela()->model();
    int linha = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data(office::ModeloEmpresas::PapelEmpresa).toString() == "10000009")
            linha = i;
    ASSERT_GE(linha, 0);
    EXPECT_EQ(m->index(linha, office::ModeloEmpresas::Situacao).data().toString(),
              "Arquivo de entrega gravado");
}

} // namespace
