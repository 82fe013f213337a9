/*
 * Prints the questionnaire and the error report, through a preview window or straight to a
 * printer. The selection window turns its ticked boxes into a bit mask, which is passed both to
 * the opening of the queries and to the building of the document, once for each copy. Both reports
 * are painted through Pintura, which keeps an error text instead of throwing, and the caller shows
 * that text once painting has ended. The page layout must be set before painting, because
 * ReportDocument takes its measures from the printer.
 */
#include "reports/ui/frm_print_cap.h"

#include "base/contexto_pesquisa.h"
#include "base/help_topics.h"
#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "data/db_error.h"
#include "data/dmquestionario.h"
#include "reports/questionnaire_reports.h"
#include "reports/report_layer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qov
{

using namespace reports;

namespace
{

// The engine's preview window, modal until the user closes it.
void previewPadrao(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &pinta)
{
    QPrintPreviewDialog preview(printer, parent);
    preview.setWindowTitle(QStringLiteral("Visualização da Impressão"));
    preview.setWindowState(Qt::WindowMaximized);
    // The preview emits paintRequested again whenever it has to redo the pages, for instance after
    // a change of page setup, so pinta must draw the whole document each time. A reference to it
    // is enough because exec() returns only after the window has closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&pinta](QPrinter *p) { pinta(p); });
    preview.exec();
}

std::unique_ptr<QPrinter> impressoraPdf()
{
    // The PDF format needs no installed printer. The page layout is left to the caller, which runs
    // setupPage before any painting.
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    return p;
}

// Paints into the printer; a failure is kept for the box shown afterwards
// (nothing may be thrown through the preview's signal).
struct Pintura {
    // Empty while nothing has failed; the copy loops stop as soon as it is set.
    QString erro;
    // Each call lays out a new document for the printer it is given, so build may run several
    // times. Exceptions other than DbError and ReportError still pass through.
    template <class Build>
    void operator()(QPrinter *printer, Build build,
                    const std::function<bool(int, int)> &andamento = {})
    {
        try {
            ReportDocument doc(printer);
            build(doc);
            pintaDocumento(doc, *printer, andamento);
        } catch (const DbError &e) {
            erro = e.message();
        } catch (const ReportError &e) {
            erro = e.message;
        }
    }
};

// The progress window shown while a report goes straight to the printer; its
// button stops the pages not yet sent (and the whole job where the printer
// can abort one).
class AndamentoImpressao
{
public:
    AndamentoImpressao(QWidget *parent, QPrinter *printer) : m_dialogo(parent), m_printer(printer)
    {
        m_dialogo.setObjectName(QStringLiteral("ProgressoImpressao"));
        m_dialogo.setWindowTitle(QStringLiteral("Printing progress"));
        m_dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
        // Blocks input to the parent window, which matters because events are processed in the
        // middle of the job.
        m_dialogo.setWindowModality(Qt::WindowModal);
        m_dialogo.setMinimumDuration(0);
        // Reaching the maximum neither resets nor hides the window, so one window can serve
        // several copies.
        m_dialogo.setAutoReset(false);
        m_dialogo.setAutoClose(false);
    }

    // Before each page; false once the user cancelled.
    bool operator()(int pagina, int total)
    {
        m_dialogo.setMaximum(total);
        m_dialogo.setLabelText(QStringLiteral("Imprimindo página %1 de %2").arg(pagina).arg(total));
        if (!m_dialogo.isVisible())
            m_dialogo.show();
        // The page about to be sent does not count as done: at page 3 of 5 the label says 3 and
        // the bar stands at 2.
        m_dialogo.setValue(pagina - 1);
        QCoreApplication::processEvents(); // draws the window and hears its button
        // The flag makes the cancel permanent: abort() is called once, later calls keep answering
        // false, and the copy loop sees it through cancelado().
        if (m_dialogo.wasCanceled() && !m_cancelado) {
            m_cancelado = true;
            m_printer->abort();
        }
        return !m_cancelado;
    }
    bool cancelado() const { return m_cancelado; }

private:
    QProgressDialog m_dialogo;
    QPrinter *m_printer;
    bool m_cancelado = false;
};

} // namespace

TFrmPrintCapPai::TFrmPrintCapPai(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Impressão"));
    help::setAnchor(this, help::kImpressao);
    setModal(true);
    m_todos = new QCheckBox(QStringLiteral("Imprimir todos os capítulos"), this);
    m_todos->setObjectName(QStringLiteral("chkTodos"));
    m_todos->setChecked(true);
    // Ticking this box clears the chapter boxes. setChecked() emits toggled but not clicked, so
    // the handlers set in registraCaixa do not run and the two sides cannot set each other off in
    // a loop.
    connect(m_todos, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return;
        for (QCheckBox *c : m_caixas)
            c->setChecked(false);
    });
}

void TFrmPrintCapPai::registraCaixa(QCheckBox *caixa)
{
    m_caixas << caixa;
    connect(caixa, &QCheckBox::clicked, this, [this] {
        bool algum = false;
        for (QCheckBox *c : m_caixas)
            algum = algum || c->isChecked();
        // With no chapter left ticked, "all" comes back on. With one ticked it goes off, and its
        // own handler then returns early and leaves the boxes alone.
        m_todos->setChecked(!algum);
    });
}

// A copy count below 1 becomes 1. A printer passed in is not owned and must outlive the window;
// without one, m_pdfPrinter owns the substitute and m_printer only points to it.
TFrmPrintCapQov::TFrmPrintCapQov(QWidget *parent, const QString &empresa, int copias,
                                 QPrinter *printer)
    : TFrmPrintCapPai(parent), m_empresa(empresa), m_copias(std::max(1, copias)), m_printer(printer)
{
    setObjectName(QStringLiteral("TFrmPrintCapQov"));
    if (!m_printer) {
        m_pdfPrinter = impressoraPdf();
        m_printer = m_pdfPrinter.get();
    }
    visualiza = [this](QPrinter *p, const std::function<void(QPrinter *)> &pinta) {
        previewPadrao(this, p, pinta);
    };

    auto *selecao =
        new QGroupBox(QStringLiteral("Selecione os Capítulos que deverão ser impressos:"));
    auto *grade = new QGridLayout(selecao);
    QVector<QVBoxLayout *> colunas;
    for (int g = 0; g < chapterGroups().size(); ++g) {
        auto *grupo = new QGroupBox(chapterGroups()[g]);
        // Object names count from 1 but m_grupos from 0, so "grp1" is m_grupos[0].
        grupo->setObjectName(QStringLiteral("grp%1").arg(g + 1));
        colunas << new QVBoxLayout(grupo);
        m_grupos << grupo;
    }
    for (const ChapterChoice &c : chapterChoices()) {
        auto *box = new QCheckBox(c.caption);
        box->setObjectName(QStringLiteral("chk") + c.code);
        box->setProperty("bits", c.bit);
        // The group is used as a zero-based index into the columns, so it must match the order of
        // chapterGroups().
        colunas[c.group]->addWidget(box);
        registraCaixa(box);
    }
    for (QVBoxLayout *l : colunas)
        l->addStretch();
    // Groups 0, 2 and 3 are stacked on the left while group 1 fills the right over all three rows,
    // so chapterGroups() must give at least four entries.
    grade->addWidget(m_grupos[0], 0, 0);
    grade->addWidget(m_grupos[2], 1, 0);
    grade->addWidget(m_grupos[3], 2, 0);
    grade->addWidget(m_grupos[1], 0, 1, 3, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(ok, &QPushButton::clicked, this, &TFrmPrintCapQov::confirma);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_todos);
    layout->addWidget(selecao);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (QScreen *s = screen()) {
        const QSize size = sizeHint();
        move(s->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

// Defined here because the header only declares QPrinter, and destroying the unique_ptr needs the
// complete type.
TFrmPrintCapQov::~TFrmPrintCapQov() = default;

QCheckBox *TFrmPrintCapQov::caixa(const QString &codigo) const
{
    // Relies on the object names given in the constructor; a code without a box gives null.
    return findChild<QCheckBox *>(QStringLiteral("chk") + codigo);
}

quint32 TFrmPrintCapQov::mascara() const
{
    // Ticked boxes are combined by OR: bits 0x4 and 0x10 would give 0x14. Nothing ticked gives 0.
    quint32 mask = m_todos->isChecked() ? MaskTodos : 0;
    for (QCheckBox *c : caixas())
        if (c->isChecked())
            mask |= c->property("bits").toUInt();
    return mask;
}

void TFrmPrintCapQov::confirma()
{
    const quint32 mask = mascara();
    TDmquestionario *dm = Dmquestionario();
    const PrintContext ctx = contextoImpressao();
    for (int copia = 0; dm && copia < m_copias; ++copia) {
        Pintura pintura;
        try {
            // The queries are opened anew for each copy, and a failure here skips the preview and
            // ends the loop.
            AbreConsultasImpressao(*dm, m_empresa, mask);
        } catch (const DbError &e) {
            pintura.erro = e.message();
        }
        if (pintura.erro.isEmpty()) {
            setupPage(*m_printer);
            // The loop makes the copies, so the printer must not multiply them: 3 copies on a
            // printer set to 3 would come out as 9.
            m_printer->setCopyCount(1);
            // The lambdas refer to locals of this loop, so a replacement for visualiza must finish
            // using pinta before it returns.
            visualiza(m_printer, [&](QPrinter *p) {
                pintura(p, [&](ReportDocument &doc) { montaQuestionario(doc, *dm, mask, ctx); });
            });
        }
        if (!pintura.erro.isEmpty()) {
            MostraFalhaImpressao(pintura.erro);
            break;
        }
    }
    accept();
}

void ImprimeErros(QWidget *parent, const QString &empresa, int copias, QPrinter *printer)
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    const PrintContext ctx = contextoImpressao();
    const QStringList erros = contexto().ListaErros().captions();
    Query cad(&dm->DbQov, QStringLiteral("qryErros"));
    Pintura pintura;
    // Runs once for each copy or preview repaint, always over the same open query, which therefore
    // has to live until the end of the function.
    auto monta = [&](ReportDocument &doc) { montaRelatorioErros(doc, &cad, erros, ctx); };
    try {
        cad.setSql(QStringLiteral("select * from infcad  where empresa = :pEmpresa"));
        cad.setParam(QStringLiteral("pEmpresa"), empresa);
        cad.open();
    } catch (const DbError &e) {
        MostraFalhaImpressao(e.message());
        return;
    }
    if (!printer) {
        auto pdf = impressoraPdf();
        setupPage(*pdf);
        previewPadrao(parent, pdf.get(), [&](QPrinter *p) { pintura(p, monta); });
    } else {
        // The printer belongs to the caller, so its own copy count is kept here and put back after
        // the loop.
        const int pedidas = printer->copyCount();
        setupPage(*printer);
        printer->setCopyCount(1);
        AndamentoImpressao andamento(parent, printer);
        for (int i = 0; i < std::max(1, copias) && pintura.erro.isEmpty() && !andamento.cancelado();
             ++i)
            pintura(printer, monta, std::ref(andamento));
        printer->setCopyCount(pedidas);
    }
    if (!pintura.erro.isEmpty())
        MostraFalhaImpressao(pintura.erro);
}

void installReportFeatures(ShellFeatures &features)
{
    // The main window and the printer are asked for at each command, so a printer changed in
    // between is picked up.
    features.imprimirQuestionario = [](IShell &w, int copias, const QString &empresa) {
        TFrmPrintCapQov dlg(w.janelaPrincipal(), empresa, copias, w.impressoraInstalada());
        dlg.exec();
    };
    features.imprimirErros = [](IShell &w, int copias, const QString &empresa) {
        ImprimeErros(w.janelaPrincipal(), empresa, copias, w.impressoraInstalada());
    };
}

} // namespace qov
