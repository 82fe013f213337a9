/*
 * Lets the user pick one CNAE record from the results of a search object that the caller owns and
 * has usually filled already. The dialog opens on an instruction panel with the search controls
 * locked; starting it unlocks them and shows either the list or an empty-result panel. Changing
 * the field or mode only alters the settings of the shared search, and the list follows when
 * "Filtrar" runs it. Each refresh goes through one routine that resets the table model, picks the
 * first row, chooses the panel and sets OK and the count. The choice goes back to the caller as a
 * row number into that same search's results.
 */
#include "activity/ui/pesq_cnae_dialog.h"

#include "base/ui/button_row.h"

#include "base/help_topics.h"
#include "base/messages.h"
#include "entry/ui/bold_label.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qov
{

// The results of the dialog's search as the grid shows them.
class CnaeResultModel : public QAbstractTableModel
{
public:
    // Holds only a reference to the search and copies no records, so the search must outlive the
    // model, and reload() has to follow each change of its results.
    explicit CnaeResultModel(CnaeSearch &search, QObject *parent)
        : QAbstractTableModel(parent), m_search(search)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Cells of a table have no children, so a valid parent gets zero rows; only the invisible
        // root reports the results.
        return parent.isValid() ? 0 : int(m_search.results().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    // The tooltip repeats the cell text because the grid doesn't wrap, and a long description may
    // be cut off. A row with no record behind it gives an empty value.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const CnaeRecord *r = m_search.result(index.row());
        if (!r || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return index.column() == 0 ? r->idCnae : r->descCnae;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Código CNAE") : QStringLiteral("Descrição CNAE");
    }
    // The records change inside the search, outside the model's sight, so nothing is done between
    // the two reset calls. The reset makes the grid ask for everything again and drop its current
    // row, which the caller must then set anew.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    CnaeSearch &m_search;
};

namespace
{

const char *const kHintInicial = "   Esta pesquisa contém sinônimos (para pesquisar as CNAEs sem "
                                 "os sinônimos clique em \"Filtrar\")";

} // namespace

TfrmPesqCNAEDlg::TfrmPesqCNAEDlg(CnaeSearch &search, const QString &text, QWidget *parent)
    : QDialog(parent), m_search(search)
{
    setObjectName(QStringLiteral("frmPesqCNAEDlg"));
    setWindowTitle(QStringLiteral("Pesquisa de CNAE"));
    help::setAnchor(this, help::kPesquisaCnae);
    resize(780, 520);
    auto *v = new QVBoxLayout(this);

    // Search bar: text, field, mode, "Filtrar".
    auto *bar = new QHBoxLayout;
    m_edtFind = new QLineEdit(this);
    m_edtFind->setObjectName(QStringLiteral("edtFind"));
    m_edtFind->setText(text);
    // Shows the start of a description too long for the field, as setText() leaves the cursor at
    // the end.
    m_edtFind->setCursorPosition(0);
    m_cmbOrder = new QComboBox(this);
    m_cmbOrder->setObjectName(QStringLiteral("cmbOrder"));
    m_cmbOrder->addItems(
        {searchFieldName(SearchField::Code), searchFieldName(SearchField::Description)});
    // Both selectors get their starting values before their signals are connected further down.
    // Connected earlier, this change could run cmbOrderChange() and wipe the text just put into
    // the search field.
    m_cmbOrder->setCurrentIndex(search.field() == SearchField::Code ? 0 : 1);
    m_cmbMode = new QComboBox(this);
    m_cmbMode->setObjectName(QStringLiteral("cmbMode"));
    for (SearchMode m : {SearchMode::InicioPalavra, SearchMode::PalavraCompleta,
                         SearchMode::FimPalavra, SearchMode::QualquerLugar})
        m_cmbMode->addItem(searchModeName(m), int(m));
    // Uses the mode's numeric value as the item position, so the modes must be added above in the
    // order of their enum values.
    m_cmbMode->setCurrentIndex(int(search.mode()));
    m_btnPesquisar = new QPushButton(QStringLiteral("Filtrar"), this);
    m_btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // Without this, Qt could make the button the dialog's default and have Enter press it, on top
    // of the search that Enter already starts from the text field.
    m_btnPesquisar->setAutoDefault(false);
    bar->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    bar->addWidget(m_edtFind, 1);
    bar->addWidget(new QLabel(QStringLiteral("Campo:"), this));
    bar->addWidget(m_cmbOrder);
    bar->addWidget(new QLabel(QStringLiteral("Modo:"), this));
    bar->addWidget(m_cmbMode);
    bar->addWidget(m_btnPesquisar);
    v->addLayout(bar);

    m_pnlHint = new QLabel(QString::fromUtf8(kHintInicial), this);
    m_pnlHint->setObjectName(QStringLiteral("pnlHint"));
    m_pnlHint->setFrameShape(QFrame::StyledPanel);
    m_pnlHint->setWordWrap(true);
    v->addWidget(m_pnlHint);

    auto *advice = new QFrame(this);
    auto *av = new QVBoxLayout(advice);
    av->setContentsMargins(4, 2, 4, 2);
    auto *atencao = boldLabel(QStringLiteral("Atenção:"), advice);
    atencao->setStyleSheet(QStringLiteral("color: #a00000"));
    av->addWidget(atencao);
    auto *adviceText = new QLabel(
        QStringLiteral("Selecione um item da lista abaixo e clique no botão OK. Caso as sugestões "
                       "apresentadas não atendam , clique no botão Cancelar e o sistema "
                       "solicitará uma nova descrição de atividade."),
        advice);
    adviceText->setWordWrap(true);
    av->addWidget(adviceText);
    v->addWidget(advice);

    // The area below: the opening panel, the list or the empty-result panel.
    m_area = new QStackedWidget(this);
    m_pnlInicial = new QFrame(m_area);
    m_pnlInicial->setObjectName(QStringLiteral("pnlInicial"));
    static_cast<QFrame *>(m_pnlInicial)->setFrameShape(QFrame::StyledPanel);
    auto *iv = new QVBoxLayout(m_pnlInicial);
    auto *ih = boldLabel(QStringLiteral("ATENÇÃO: Leia atentamente esta mensagem !"), m_pnlInicial);
    ih->setStyleSheet(QStringLiteral("color: #a00000"));
    iv->addWidget(ih);
    auto *instr = new QTextBrowser(m_pnlInicial);
    instr->setObjectName(QStringLiteral("reInstrucao"));
    // The instruction is read once, here, so it must be set before the dialog is built.
    instr->setHtml(TPesqCNAE::instrucao());
    instr->setFocusPolicy(Qt::NoFocus);
    iv->addWidget(instr, 1);
    auto *btnIniciar =
        namedButton(QStringLiteral("&Pesquisar"), QStringLiteral("btnIniciar"), m_pnlInicial);
    auto *btnVoltar =
        namedButton(QStringLiteral("&Voltar"), QStringLiteral("btnVoltar"), m_pnlInicial);
    iv->addLayout(rightAlignedRow({btnIniciar, btnVoltar}));
    m_area->addWidget(m_pnlInicial);

    m_model = new CnaeResultModel(search, this);
    m_grid = new QTableView(m_area);
    m_grid->setObjectName(QStringLiteral("DbGrdLista"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setWordWrap(false);
    m_area->addWidget(m_grid);

    m_pnlHelp = new QFrame(m_area);
    m_pnlHelp->setObjectName(QStringLiteral("pnlHelp"));
    auto *hv = new QVBoxLayout(m_pnlHelp);
    hv->addWidget(boldLabel(QStringLiteral("Nenhum registro encontrado !"), m_pnlHelp));
    auto *helpText = new QLabel(
        QStringLiteral("Verifique se as palavras estão escritas corretamente, use menos palavras "
                       "ou escolha outro modo de pesquisa (por exemplo \"Qualquer lugar\") e "
                       "clique em \"Filtrar\"."),
        m_pnlHelp);
    helpText->setWordWrap(true);
    hv->addWidget(helpText);
    hv->addStretch(1);
    m_area->addWidget(m_pnlHelp);
    v->addWidget(m_area, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Regs.:"), this));
    m_lblRegs = new QLabel(this);
    m_lblRegs->setObjectName(QStringLiteral("lblRegs"));
    bottom->addWidget(m_lblRegs);
    bottom->addStretch(1);
    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_btnOk->setAutoDefault(false);
    m_btnCancelar->setAutoDefault(false);
    bottom->addWidget(m_btnOk);
    bottom->addWidget(m_btnCancelar);
    v->addLayout(bottom);

    connect(btnIniciar, &QPushButton::clicked, this, &TfrmPesqCNAEDlg::btnIniciarClick);
    // Calls done() directly and so goes around the reject() override and its question.
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_btnPesquisar, &QPushButton::clicked, this, &TfrmPesqCNAEDlg::btnPesquisarClick);
    connect(m_edtFind, &QLineEdit::returnPressed, this, &TfrmPesqCNAEDlg::btnPesquisarClick);
    connect(m_cmbOrder, &QComboBox::currentIndexChanged, this, &TfrmPesqCNAEDlg::cmbOrderChange);
    connect(m_cmbMode, &QComboBox::currentIndexChanged, this, &TfrmPesqCNAEDlg::cmbModeChange);
    connect(m_btnOk, &QPushButton::clicked, this, [this] {
        // Accepting without a current row would hand the caller -1 as its choice.
        if (currentRow() >= 0)
            accept();
    });
    connect(m_btnCancelar, &QPushButton::clicked, this, &TfrmPesqCNAEDlg::reject);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (m_iniciado && i.isValid()) {
            // Makes the row that was double-clicked the current one, since currentRow() is what
            // the caller receives.
            m_grid->setCurrentIndex(i);
            accept();
        }
    });

    // Until "&Pesquisar" the list, the selectors and OK stay disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{m_edtFind, m_cmbOrder, m_cmbMode,
                                                       m_btnPesquisar, m_grid, m_btnOk})
        w->setEnabled(false);
    m_area->setCurrentWidget(m_pnlInicial);
    btnIniciar->setDefault(true);
    btnIniciar->setFocus();
    // Shows the count of results the search already holds; no new search is run. With 12 results
    // the label reads "12", yet OK stays disabled and the opening panel stays in front because
    // m_iniciado is still false.
    mostraResultado();
}

int TfrmPesqCNAEDlg::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// OK is left out of the widgets enabled here, because mostraResultado() decides on it by the
// number of results. The flag must be set before that call, or the opening panel would stay. Focus
// comes last, as a disabled widget can't take it.
void TfrmPesqCNAEDlg::btnIniciarClick()
{
    m_iniciado = true;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_edtFind, m_cmbOrder, m_cmbMode, m_btnPesquisar, m_grid})
        w->setEnabled(true);
    mostraResultado();
    if (m_search.results().isEmpty())
        m_edtFind->setFocus();
    else
        m_grid->setFocus();
}

// Reached from the button and from Enter in the text field. The grid is greyed and the button
// disabled while the search runs, and both are restored before its outcome is looked at, so a
// search that didn't run can't leave them that way.
void TfrmPesqCNAEDlg::btnPesquisarClick()
{
    if (!m_iniciado)
        return;
    const QString text = m_edtFind->text();
    m_grid->setStyleSheet(QStringLiteral("QTableView { background: #c0c0c0; }"));
    m_btnPesquisar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = m_search.search(text);
    QApplication::restoreOverrideCursor();
    m_grid->setStyleSheet(QString());
    m_btnPesquisar->setEnabled(true);
    // When the search reports that it didn't run, the hint, the panel and the count stay as they
    // were.
    if (!ran)
        return;
    m_pnlHint->setText(QStringLiteral("   ") + searchModeName(m_search.mode()));
    mostraResultado();
}

// The model is reset first, since a reset would discard a row chosen before it. With 3 results row
// 0 becomes current, the grid is shown and OK is enabled; with 0 there is no current row, the help
// panel appears and OK is disabled. Before the start only the count and the current row are
// updated.
void TfrmPesqCNAEDlg::mostraResultado()
{
    m_model->reload();
    const int n = int(m_search.results().size());
    if (n > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    if (m_iniciado)
        m_area->setCurrentWidget(n > 0 ? static_cast<QWidget *>(m_grid) : m_pnlHelp);
    m_btnOk->setEnabled(m_iniciado && n > 0);
    m_lblRegs->setText(QString::number(n));
}

// Relies on the item order set in the constructor: position 0 is the code, anything else the
// description. The rows already listed stay until the next search.
void TfrmPesqCNAEDlg::cmbOrderChange()
{
    const SearchField field =
        m_cmbOrder->currentIndex() == 0 ? SearchField::Code : SearchField::Description;
    m_search.setField(field);
    // The code is typed as "9999-9"; descriptions are free text.
    m_edtFind->setInputMask(field == SearchField::Code ? QStringLiteral("0000-0; ") : QString());
    // Text typed for one field is of no use to the other. Under the code mask Qt keeps the
    // separator, so the emptied field still reads "-" and a typed 12 reads "12-".
    m_edtFind->clear();
    m_edtFind->setFocus();
}

// Takes the mode from the item's data, not its position. It applies from the next search on, and
// the hint shows it only then.
void TfrmPesqCNAEDlg::cmbModeChange()
{
    m_search.setMode(SearchMode(m_cmbMode->currentData().toInt()));
}

// Cancelar, Escape and closing the window all end here. Once the search has been started, any
// answer but yes keeps the dialog open with its results.
void TfrmPesqCNAEDlg::reject()
{
    if (!m_iniciado) {
        QDialog::reject();
        return;
    }
    const int answer = MostraMensagem(QStringLiteral("Confirmação de saida"),
                                      QStringLiteral("Nenhuma descrição foi selecionada.\r\n"
                                                     "deseja retornar assim mesmo?"),
                                      2, 0x4009);
    if (answer == ResultYes)
        QDialog::reject();
}

// The returned function keeps the parent pointer, so it must not be called after that widget is
// gone. It writes the row on cancel too, where it is often 0 because the first result is
// preselected; the row counts only when the answer is Escolhida.
TPesqCNAE::Dialog pesqCnaeDialog(QWidget *parent)
{
    return [parent](CnaeSearch &search, const QString &text, int *row) {
        TfrmPesqCNAEDlg dlg(search, text, parent);
        const int result = dlg.exec();
        *row = dlg.currentRow();
        return result == QDialog::Accepted ? int(TPesqCNAE::Escolhida) : int(TPesqCNAE::Cancelada);
    };
}

} // namespace qov
