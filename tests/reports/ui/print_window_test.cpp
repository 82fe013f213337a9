// The chapter-selection window "Impressão": the exclusive "all chapters" box,
// the mask, one preview per copy, and the failure box.
#include "test_support.h"

#include "base/contexto_pesquisa.h"
#include "data/dmquestionario.h"
#include "reports/questionnaire_reports.h"
#include "reports/report_layer.h"
#include "reports/ui/frm_print_cap.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace qov::test
{
namespace
{

using reports::ReportId;

// Adds to the empty tables of DbTest a data module started on the same folder and one company with
// a row in InfCad and one in InfEmp. The tests open the window for that company, 11222333, and the
// value 7654321 is what the preview test looks for in print.
class PrintWindow : public DbTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: it copies the tables into home and connects db, and the
        // inserts below need both.
        DbTest::SetUp();
        dm = std::make_unique<TDmquestionario>();
        dm->start(home.path());
        db->execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO) values "
                    "('2024', '11222333', '0001', '81', 'EMPRESA DA JANELA')");
        db->execute("insert into InfEmp (ANOPESQ, EMPRESA, V0039) values ('2024', '11222333', "
                    "7654321)");
    }
    void TearDown() override
    {
        // Reverse order of SetUp: dm is destroyed while the database and its folder still exist.
        dm.reset();
        DbTest::TearDown();
    }
    // Clicks a chapter box as the user does.
    static void click(QCheckBox *box) { box->click(); }

    std::unique_ptr<TDmquestionario> dm;
    // A fixture member, so it outlives every window that a test builds on a pointer to it.
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PrintWindow, OpensWithAllChaptersAndTheFourGroups)
{
    TFrmPrintCapQov w(nullptr, "11222333", 1, &printer);
    EXPECT_EQ(w.windowTitle(), QString("Impressão"));
    EXPECT_TRUE(w.chkTodos()->isChecked());
    EXPECT_EQ(w.chkTodos()->text(), QString("Imprimir todos os capítulos"));
    EXPECT_EQ(w.caixas().size(), 19);
    for (QCheckBox *c : w.caixas())
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    const QStringList groups = {"I - Informações Cadastrais", "II - Informações da Empresa",
                                "III - Dados de Regionalização",
                                "Observações Gerais e Justificativas"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.grupo(i)->title(), groups[i]);
    EXPECT_EQ(w.caixa("08")->parentWidget(), w.grupo(1));
    // Bit 0 stands for "all chapters". No chapter box is ticked yet, so no other bit is set.
    EXPECT_EQ(w.mascara(), 0x1u);
    // The picture is taken only when the variable names a folder; an ordinary run never shows the
    // window.
    if (!qEnvironmentVariableIsEmpty("QOV_SCREENSHOTS")) {
        w.show();
        w.grab().save(QDir(qEnvironmentVariable("QOV_SCREENSHOTS")).filePath("impressao.png"));
    }
    // OK at once: all eight reports.
    EXPECT_EQ(reports::reportsForMask(w.mascara()).size(), 8);
}

TEST_F(PrintWindow, AllChaptersAndSingleChaptersExcludeEachOther)
{
    TFrmPrintCapQov w(nullptr, "11222333", 1, &printer);
    click(w.caixa("08"));
    EXPECT_FALSE(w.chkTodos()->isChecked());
    // Clicking 08 has cleared "all", so bit 0 is gone and only bit 7 (0x80) is left.
    EXPECT_EQ(w.mascara(), 0x80u);
    EXPECT_EQ(reports::reportsForMask(w.mascara()), QVector<ReportId>{ReportId::Quest03});
    click(w.caixa("JUST"));
    click(w.caixa("03B"));
    // Bits add up whatever the order of clicks: 08 gives 0x80, JUST 0x80000 and 03B 0x4, together
    // 0x80084.
    EXPECT_EQ(w.mascara(), 0x80u | 0x80000u | 0x4u);
    // The reports do not follow the clicks: 03B was ticked last, yet Quest01 leads the list.
    EXPECT_EQ(reports::reportsForMask(w.mascara()),
              (QVector<ReportId>{ReportId::Quest01, ReportId::Quest03, ReportId::QuestJust}));
    // Checking "all" clears the chapters.
    w.chkTodos()->click();
    EXPECT_TRUE(w.chkTodos()->isChecked());
    for (QCheckBox *c : w.caixas())
        EXPECT_FALSE(c->isChecked());
    // Unchecking the last chapter returns to "all".
    click(w.caixa("14"));
    EXPECT_FALSE(w.chkTodos()->isChecked());
    // The second click leaves no chapter ticked. An empty choice cannot stay, so "all" comes back
    // by itself.
    click(w.caixa("14"));
    EXPECT_TRUE(w.chkTodos()->isChecked());
}

TEST_F(PrintWindow, OkPreviewsEachCopyAsOneDocument)
{
    // The third argument is the number of copies, which is why three previews are expected below.
    TFrmPrintCapQov w(nullptr, "11222333", 3, &printer);
    click(w.caixa("08"));
    QTemporaryDir out;
    int previews = 0;
    QStringList texts;
    // Replaces the on-screen preview. The window calls it once per copy and passes a function that
    // paints the whole copy on whichever printer it is given, so each copy can go into a PDF of
    // its own.
    w.visualiza = [&](QPrinter *, const std::function<void(QPrinter *)> &pinta) {
        // Paint the copy into a PDF as the preview would on screen.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        const QString file = out.filePath(QString("copy%1.pdf").arg(++previews));
        pdf.setOutputFileName(file);
        reports::setupPage(pdf);
        pinta(&pdf);
        // The text is read back with pdftotext, which must be on the path. Without it the string
        // stays empty and the contains checks below fail.
        QProcess p;
        p.start("pdftotext", {file, "-"});
        p.waitForFinished(30000);
        texts << QString::fromUtf8(p.readAllStandardOutput());
    };
    // The click returns only after every copy has been through the hook, so the counts can be
    // checked at once.
    w.findChild<QPushButton *>("btnOk")->click();
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    for (const QString &t : texts) {
        EXPECT_TRUE(t.contains("08 - GASTOS COM PESSOAL NO ANO"));
        // This is the 7654321 stored by SetUp, printed with Brazilian thousands separators.
        EXPECT_TRUE(t.contains("7.654.321"));
        // The heading of a chapter that was not ticked must be absent, which shows that the mask
        // reached the report.
        EXPECT_FALSE(t.contains("I - INFORMAÇÕES CADASTRAIS"));
    }
    EXPECT_TRUE(recorder.entries.isEmpty());
}

// On request: the preview window as the user sees it, with the whole questionnaire.
TEST_F(PrintWindow, PreviewScreenshotOnRequest)
{
    const QString shots = qEnvironmentVariable("QOV_SCREENSHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "QOV_SCREENSHOTS not set";
    TFrmPrintCapQov w(nullptr, "11222333", 1, &printer);
    int pages = 0;
    w.visualiza = [&](QPrinter *p, const std::function<void(QPrinter *)> &pinta) {
        // A real preview dialog, shown without exec() so that the test does not wait for a user to
        // close it.
        QPrintPreviewDialog preview(p);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter *target) { pinta(target); });
        preview.resize(1100, 800);
        preview.show();
        // The preview lays out and paints its pages through events. They must run before the pages
        // are counted and the picture is taken.
        QApplication::processEvents();
        QApplication::processEvents();
        if (auto *widget = preview.findChild<QPrintPreviewWidget *>())
            pages = widget->pageCount();
        preview.grab().save(QDir(shots).filePath("preview.png"));
    };
    w.findChild<QPushButton *>("btnOk")->click();
    EXPECT_GT(pages, 8);
}

TEST_F(PrintWindow, FailureShowsTheBoxWithTheErrorText)
{
    TFrmPrintCapQov w(nullptr, "11222333", 2, &printer);
    int previews = 0;
    w.visualiza = [&](QPrinter *, const std::function<void(QPrinter *)> &) { ++previews; };
    // Dropped after the window is built, so the error arises while OK is preparing the print and
    // not in the constructor.
    db->dropTable("InfEmp"); // the print query of chapter 05 fails
    w.findChild<QPushButton *>("btnOk")->click();
    // The error comes before the first preview, and the two copies asked for still give a single
    // box.
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(recorder.entries.size(), 1);
    const auto &e = recorder.entries.first();
    EXPECT_EQ(e.heading, QString("Não foi possível imprimir/visualizar."));
    EXPECT_TRUE(e.text.startsWith("Ocorreu um erro durante a impressão/visualização do "
                                  "questionário.\nVerifique com o administrador.\n\nERRO: \n"))
        << e.text.toStdString();
    // The fixed opening checked above is 105 characters long, so a size over 110 means that the
    // text of the error itself follows it.
    EXPECT_GT(e.text.size(), 110);
}

// A long error list flows over several pages: every message printed once,
// every page numbered against the total.
TEST_F(PrintWindow, LongErrorListFlowsOverPagesWithoutLosingALine)
{
    // Each message carries its own number, as in " 007: Mensagem de teste número 7 com", so no
    // message is part of another and each can be counted exactly.
    QStringList erros;
    for (int i = 1; i <= 250; ++i)
        erros << QString(" %1: Mensagem de teste número %2 com um texto longo o bastante para "
                         "ocupar boa parte da linha do relatório de erros.")
                     .arg(i, 3, 10, QChar('0'))
                     .arg(i);
    QTemporaryDir out;
    const QString file = out.filePath("erros.pdf");
    const int pages = reports::GravaErrosPdf(*db, "11222333", erros,
                                             {"Qovaria - 2024", "11222333", "2024"}, file);
    EXPECT_GE(pages, 3);
    QProcess p;
    p.start("pdftotext", {file, "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Trimmed because the leading blank need not survive text extraction. A message broken over
    // two lines would fail too, as the extracted text would have a line break inside it.
    for (const QString &e : erros)
        EXPECT_EQ(text.count(e.trimmed()), 1) << e.toStdString();
    for (int n = 1; n <= pages; ++n)
        EXPECT_TRUE(text.contains(QString("Página %1 de %2").arg(n).arg(pages))) << n;
    EXPECT_EQ(text.count("RELATÓRIO DE ERROS"), pages + 1); // page headers and the title band
}

// Straight to the printer, the error report shows the printer's progress
// window page by page; its button stops the pages not yet sent.
TEST_F(PrintWindow, ErrorsPrintedToThePrinterShowProgressAndCanBeCancelled)
{
    // ImprimeErros takes no list as argument; the messages are put in this shared one. It is
    // emptied before use and again at the end, so nothing passes from one test to another.
    ErrorList &lista = contexto().ListaErros();
    lista.clear();
    for (int i = 1; i <= 250; ++i)
        lista.add(QString(" %1: Mensagem de teste número %2 com um texto longo o bastante para "
                          "ocupar boa parte da linha do relatório de erros.")
                      .arg(i, 3, 10, QChar('0'))
                      .arg(i),
                  0, i);
    QTemporaryDir out;
    QWidget janela;
    janela.show();
    for (const bool cancela : {false, true}) {
        SCOPED_TRACE(cancela ? "cancelled" : "whole");
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(out.filePath(cancela ? "cancelada.pdf" : "inteira.pdf"));
        QStringList titulos, rotulos;
        // ImprimeErros blocks until printing ends, so the progress window can be watched only from
        // inside its event processing. A timer with interval 0 fires each time events are handled.
        QTimer olheiro;
        olheiro.setInterval(0);
        QObject::connect(&olheiro, &QTimer::timeout, [&] {
            // The window is found by object name among the children of janela. A label already
            // noted is skipped, so each page is recorded once however often the timer fires.
            auto *d = janela.findChild<QProgressDialog *>("ProgressoImpressao");
            if (!d || !d->isVisible() || rotulos.contains(d->labelText()))
                return;
            titulos << d->windowTitle();
            rotulos << d->labelText();
            // The blank after the 2 keeps pages 20 to 29 from matching.
            if (cancela && d->labelText().startsWith("Imprimindo página 2 "))
                d->findChild<QPushButton *>()->click();
        });
        olheiro.start();
        // Boxes recorded in the first round must not count against the second.
        recorder.clear();
        ImprimeErros(&janela, "11222333", 1, &impressora);
        olheiro.stop();
        EXPECT_TRUE(recorder.entries.isEmpty()) << "no failure box";
        ASSERT_FALSE(rotulos.isEmpty()) << "no progress window seen";
        EXPECT_EQ(titulos.first(), "Printing progress");
        // The last word of the label is the page total: "Imprimindo página 1 de 6" gives 6.
        const int total = rotulos.first().section(' ', -1).toInt();
        EXPECT_GE(total, 3);
        EXPECT_EQ(rotulos.first(), QString("Imprimindo página 1 de %1").arg(total));
        // What reached the printer: every page, or those before the cancel.
        QProcess info;
        info.start("pdfinfo", {impressora.outputFileName()});
        info.waitForFinished(30000);
        // Takes what follows "Pages:" up to the end of that line, so "Pages:   6" is read as 6
        // once trimmed.
        const QString paginas =
            QString::fromUtf8(info.readAllStandardOutput()).section("Pages:", 1).section('\n', 0, 0);
        if (cancela) {
            EXPECT_EQ(rotulos.last(), QString("Imprimindo página 2 de %1").arg(total));
            // The cancel came while page 2 was announced but not yet sent, so the file holds page
            // 1 alone.
            EXPECT_EQ(paginas.trimmed().toInt(), 1);
        } else {
            EXPECT_EQ(rotulos.size(), total);
            EXPECT_EQ(rotulos.last(), QString("Imprimindo página %1 de %1").arg(total));
            EXPECT_EQ(paginas.trimmed().toInt(), total);
        }
        EXPECT_EQ(janela.findChild<QProgressDialog *>("ProgressoImpressao"), nullptr)
            << "the window goes when printing ends";
    }
    lista.clear();
}

} // namespace
} // namespace qov::test
