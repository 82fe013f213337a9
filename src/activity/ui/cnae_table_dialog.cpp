/*
 * Lets the user look up a CNAE class and hands back its code, working over qryCnae, a query
 * borrowed from the data module. Every load goes through abre, which picks the SQL from the first
 * character of the text, opens the query and passes the rows to carrega for the grid. The button
 * and Enter load again, while typing moves the selection among the rows already there, until the
 * field is emptied and the whole table returns. The constructor keeps the query's SQL and the
 * destructor puts it back, so the next user of the query finds it unchanged.
 */
#include "activity/ui/cnae_table_dialog.h"

#include "base/ui/button_row.h"

#include "activity/cnae_search.h"
#include "base/help_topics.h"
#include "base/messages.h"
#include "data/dmquestionario.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qov
{

TfrmCnae::TfrmCnae(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCnae"));
    setWindowTitle(QStringLiteral("Consulta a Classificação CNAE"));
    help::setAnchor(this, help::kPesquisaCnae);
    resize(720, 480);
    auto *v = new QVBoxLayout(this);
    auto *prompt = new QLabel(QStringLiteral("Digite a CNAE ou parte da descrição da atividade e "
                                             "pressione o botão Consultar"),
                              this);
    prompt->setWordWrap(true);
    v->addWidget(prompt);
    auto *bar = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtPesquisa"));
    m_btnConsultar = new QPushButton(QStringLiteral("Consultar"), this);
    m_btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
    // An auto-default button of a dialog is clicked by Enter in an edit field. The edit's
    // returnPressed already starts the search, so this button must not answer the same key again.
    m_btnConsultar->setAutoDefault(false);
    bar->addWidget(m_edit, 1);
    bar->addWidget(m_btnConsultar);
    v->addLayout(bar);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("CNAE"), QStringLiteral("DV"), QStringLiteral("Descrição")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setWordWrap(false);
    v->addWidget(m_grid, 1);
    m_lblNenhum = new QLabel(QStringLiteral("Nenhum registro encontrado"), this);
    m_lblNenhum->setObjectName(QStringLiteral("lblNenhum"));
    m_lblNenhum->setAlignment(Qt::AlignCenter);
    QFont bold = m_lblNenhum->font();
    bold.setBold(true);
    m_lblNenhum->setFont(bold);
    m_lblNenhum->setFrameShape(QFrame::StyledPanel);
    m_lblNenhum->hide();
    v->addWidget(m_lblNenhum, 1);

    auto *ok = namedButton(QStringLiteral("&OK"), QStringLiteral("btnOk"), this);
    auto *cancel = namedButton(QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"), this);
    // With auto-default on, Enter in the search field would also press one of these and close the
    // dialog instead of just searching.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    v->addLayout(rightAlignedRow({ok, cancel}));

    // With no current row, as when nothing was found, resultado() is empty and OK leaves the
    // dialog open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (!resultado().isEmpty())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The row is made current before accepting, because executa reads the result from the current
    // row after the dialog has closed.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        m_grid->selectRow(row);
        accept();
    });
    connect(m_btnConsultar, &QPushButton::clicked, this, &TfrmCnae::btnConsultarClick);
    connect(m_edit, &QLineEdit::returnPressed, this, &TfrmCnae::btnConsultarClick);
    connect(m_edit, &QLineEdit::textEdited, this, &TfrmCnae::localiza);

    // Without a data module m_query stays null; abre then reports the error and the dialog counts
    // as not opened.
    if (TDmquestionario *dm = Dmquestionario()) {
        m_query = dm->qryCnae;
        m_sqlTabela = m_query->sql();
    }
    // A constructor cannot answer false, so the outcome of the first load is kept for executa to
    // test before showing anything.
    m_aberta = abre(QString());
    m_edit->setFocus();
}

TfrmCnae::~TfrmCnae()
{
    if (m_query) {
        m_query->close();
        m_query->setSql(m_sqlTabela);
    }
}

bool TfrmCnae::executa(QWidget *parent, QString *result)
{
    TfrmCnae dlg(parent);
    if (!dlg.aberta())
        return false;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *result = dlg.resultado();
    return !result->isEmpty();
}

// Empty text loads the whole table with the kept SQL. A first digit searches the code: "47"
// becomes "%47%" and finds 4711 as well as 1470. Other text loads the whole table too, and the
// classes are then picked and ordered in memory.
bool TfrmCnae::abre(const QString &text)
{
    if (!m_query) {
        CaixaErro(QStringLiteral("Erro na Abertura da tabela CNAE"));
        return false;
    }
    try {
        m_query->close();
        m_query->params().clear();
        if (text.isEmpty() || !text.at(0).isDigit()) {
            m_query->setSql(m_sqlTabela);
        } else {
            // A code, or a part of one, anywhere in the code.
            m_query->setSql(QStringLiteral(
                "SELECT * FROM CNAE WHERE UPPER(CNAE) LIKE :pTexto ORDER BY CNAE"));
            m_query->setParam(QStringLiteral("pTexto"),
                              QLatin1Char('%') + text.toUpper() + QLatin1Char('%'));
        }
        m_query->open();
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Erro na Abertura da tabela CNAE"));
        return false;
    }
    if (text.isEmpty() || text.at(0).isDigit()) {
        carrega();
        return true;
    }
    // Words: the classes the CNAE index finds, in its order.
    QVector<CnaeClassRow> tabela;
    // The rows are copied in query order, so an index in tabela is also the position of that
    // record when carrega walks the query again. The order found below depends on this match.
    tabela.reserve(m_query->recordCount());
    for (m_query->first(); !m_query->eof(); m_query->next())
        tabela.append({m_query->asString(QStringLiteral("CNAE")),
                       m_query->asString(QStringLiteral("DVCNAE")),
                       m_query->asString(QStringLiteral("DSCCNAE"))});
    std::shared_ptr<const CnaeList> indice;
    if (TDmquestionario *dm = Dmquestionario())
        try {
            indice = sharedCnaeList(dm->DbQov.directory());
        } catch (const MissingDataFile &) {
            // Without the index the class titles alone are searched.
        }
    const QVector<int> ordem = findCnaeClasses(indice.get(), tabela, text);
    carrega(&ordem);
    return true;
}

// Without ordem the records appear as the query gives them. With it, grid row k shows record
// ordem[k]: {5, 2} gives two rows, the sixth record and then the third.
void TfrmCnae::carrega(const QVector<int> *ordem)
{
    // Emptied before the test, so that a closed query leaves no rows of an earlier search behind.
    m_grid->setRowCount(0);
    if (!m_query || !m_query->isOpen())
        return;
    QVector<QStringList> linhas;
    for (m_query->first(); !m_query->eof(); m_query->next())
        linhas.append({m_query->asString(QStringLiteral("CNAE")),
                       m_query->asString(QStringLiteral("DVCNAE")),
                       m_query->asString(QStringLiteral("DSCCNAE"))});
    QVector<int> todas;
    if (!ordem) {
        for (int i = 0; i < linhas.size(); ++i)
            todas << i;
        ordem = &todas;
    }
    m_grid->setRowCount(int(ordem->size()));
    for (int row = 0; row < ordem->size(); ++row) {
        const QStringList &l = linhas.at(ordem->at(row));
        for (int col = 0; col < 3; ++col)
            m_grid->setItem(row, col, new QTableWidgetItem(l.at(col)));
    }
    const bool vazio = m_grid->rowCount() == 0;
    m_grid->setVisible(!vazio);
    m_lblNenhum->setVisible(vazio);
    if (!vazio)
        m_grid->selectRow(0);
}

// Selects the first loaded row whose code starts with the text and scrolls it to the top. Without
// a match the selection stays where it was. After a search the rows it left out are not looked at.
void TfrmCnae::localiza(const QString &text)
{
    if (text.isEmpty()) {
        abre(QString());
        return;
    }
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (m_grid->item(row, 0)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_grid->selectRow(row);
            m_grid->scrollToItem(m_grid->item(row, 0), QAbstractItemView::PositionAtTop);
            return;
        }
}

void TfrmCnae::btnConsultarClick()
{
    // Trimming matters for the choice in abre: with a leading blank, " 4711" would not start with
    // a digit and would be searched as words.
    abre(m_edit->text().trimmed());
}

QString TfrmCnae::resultado() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount())
        return QString();
    // Code and check digit are joined without a separator, "4711" and "3" as "47113"; callers
    // split it after the fourth character.
    return m_grid->item(row, 0)->text() + m_grid->item(row, 1)->text();
}

} // namespace qov
