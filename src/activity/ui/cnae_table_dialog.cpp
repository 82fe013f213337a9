#include "activity/ui/cnae_table_dialog.h"

#include "base/messages.h"
#include "data/dmquestionario.h"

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

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    v->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, [this] {
        if (!resultado().isEmpty())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        m_grid->selectRow(row);
        accept();
    });
    connect(m_btnConsultar, &QPushButton::clicked, this, &TfrmCnae::btnConsultarClick);
    connect(m_edit, &QLineEdit::returnPressed, this, &TfrmCnae::btnConsultarClick);
    connect(m_edit, &QLineEdit::textEdited, this, &TfrmCnae::localiza);

    if (TDmquestionario *dm = Dmquestionario()) {
        m_query = dm->qryCnae;
        m_sqlTabela = m_query->sql();
    }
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

bool TfrmCnae::abre(const QString &text)
{
    if (!m_query) {
        CaixaErro(QStringLiteral("Erro na Abertura da tabela CNAE"));
        return false;
    }
    try {
        m_query->close();
        m_query->params().clear();
        if (text.isEmpty()) {
            m_query->setSql(m_sqlTabela);
        } else {
            // The column follows the text: a code when it starts with a digit.
            const QString column =
                text.at(0).isDigit() ? QStringLiteral("CNAE") : QStringLiteral("DSCCNAE");
            m_query->setSql(QStringLiteral("SELECT * FROM CNAE WHERE UPPER(") + column +
                            QStringLiteral(") LIKE :pTexto ORDER BY CNAE"));
            m_query->setParam(QStringLiteral("pTexto"),
                              QLatin1Char('%') + text.toUpper() + QLatin1Char('%'));
        }
        m_query->open();
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Erro na Abertura da tabela CNAE"));
        return false;
    }
    carrega();
    return true;
}

void TfrmCnae::carrega()
{
    m_grid->setRowCount(0);
    if (!m_query || !m_query->isOpen())
        return;
    m_grid->setRowCount(m_query->recordCount());
    int row = 0;
    for (m_query->first(); !m_query->eof(); m_query->next(), ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(m_query->asString(QStringLiteral("CNAE"))));
        m_grid->setItem(row, 1, new QTableWidgetItem(m_query->asString(QStringLiteral("DVCNAE"))));
        m_grid->setItem(row, 2, new QTableWidgetItem(m_query->asString(QStringLiteral("DSCCNAE"))));
    }
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(0);
}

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
    abre(m_edit->text().trimmed());
}

QString TfrmCnae::resultado() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount())
        return QString();
    return m_grid->item(row, 0)->text() + m_grid->item(row, 1)->text();
}

} // namespace qov
