#include "office/ui/painel_empresas.h"

#include "base/contexto_pesquisa.h"
#include "base/help_topics.h"
#include "data/dmquestionario.h"
#include "reports/company_pdf.h"
#include "reports/questionnaire_reports.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QPushButton>
#include <QStyle>
#include <QFontMetrics>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qov::office
{

namespace
{

QString hora(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// Keeps the digits and drops the rest, so "12.345/0001" gives "123450001" and a text without
// digits gives an empty string.
QString digitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// Indexed by the value of Acao, so the order must follow that enum.
const char *const kTitulosAcao[] = {"Crítica", "Arquivos de entrega", "Cópias de segurança",
                                    "Questionários em PDF"};

} // namespace

// The reset makes the views drop their indexes, so the table's selection is lost on each reload;
// the filter and the sort live in the proxy and stay.
void ModeloEmpresas::define(QVector<SituacaoEmpresa> empresas)
{
    beginResetModel();
    m_empresas = std::move(empresas);
    endResetModel();
}

int ModeloEmpresas::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_empresas.size();
}

int ModeloEmpresas::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NumColunas;
}

QVariant ModeloEmpresas::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_empresas.size())
        return {};
    const SituacaoEmpresa &s = m_empresas[index.row()];
    // An unknown count gives an empty cell, because a 0 would read as a critique that found
    // nothing.
    const auto contagem = [&s](int n) -> QVariant {
        return s.contagemConhecida ? QVariant(n) : QVariant();
    };
    // The state and the company root are answered whatever the column, so callers may ask through
    // any cell of the row.
    if (role == PapelEstado)
        return static_cast<int>(s.estado);
    if (role == PapelEmpresa)
        return s.empresa;
    if (role == Qt::TextAlignmentRole && index.column() >= Erros && index.column() <= Justificar)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Arquivo)
        return s.arquivoEntrega;
    if (role != Qt::DisplayRole && role != PapelOrdem)
        return {};
    // PapelOrdem gives the value to sort by, and the display role the text to show. The text
    // filter also reads PapelOrdem in the CNPJ column to get the bare 14 digits.
    const bool ordem = role == PapelOrdem;
    switch (index.column()) {
    case Cnpj: return ordem ? QVariant(s.cnpj()) : QVariant(s.cnpjFormatado());
    case Razao: return s.razao;
    case Situacao: return ordem ? QVariant(static_cast<int>(s.estado)) : QVariant(nomeEstado(s.estado));
    // Unknown counts sort as -1, which keeps them apart from and below a real 0.
    case Erros: return ordem ? QVariant(s.contagemConhecida ? s.erros : -1) : contagem(s.erros);
    case Confirmar:
        return ordem ? QVariant(s.contagemConhecida ? s.confirmacoes : -1) : contagem(s.confirmacoes);
    case Justificar:
        return ordem ? QVariant(s.contagemConhecida ? s.justificativas : -1)
                     : contagem(s.justificativas);
    case Alteracao:
        // ISO text sorts in time order: 2024-01-31 comes before 2024-02-01, whereas the shown
        // 31/01/2024 would come after 01/02/2024. A company without times gives an empty text and
        // sorts first.
        return ordem ? QVariant(s.ultimaAlteracao().toString(Qt::ISODate))
                     : QVariant(hora(s.ultimaAlteracao()));
    case Arquivo:
        // The cell has room for the file name only: "/saida/a.txt" shows as "a.txt" followed by
        // its time in brackets. The full path is in the tooltip. Sorting uses the name without the
        // time.
        return s.arquivoEntrega.isEmpty()
                   ? QVariant()
                   : QVariant(s.arquivoEntrega.section(QLatin1Char('/'), -1) +
                              (ordem ? QString() : QStringLiteral(" (") + hora(s.entregaEm) + ')'));
    }
    return {};
}

QVariant ModeloEmpresas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by Coluna, so a column added or moved there needs the same change here.
    static const char *const titulos[NumColunas] = {
        "CNPJ", "Razão Social", "Situação", "Erros", "Confirmar", "Justificar",
        "Última alteração", "Arquivo de entrega"};
    return QString::fromUtf8(titulos[section]);
}

void FiltroEmpresas::setEstado(int estado)
{
    m_estado = estado;
    invalidateFilter();
}

void FiltroEmpresas::setTexto(const QString &texto)
{
    // The digits are taken out once here rather than for each row that filterAcceptsRow tests.
    m_texto = texto.trimmed();
    m_digitos = digitos(m_texto);
    invalidateFilter();
}

// A row has to pass both the state and the text. Column 0 is the CNPJ, which is why its PapelOrdem
// can be searched for digits.
bool FiltroEmpresas::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    const QModelIndex i = sourceModel()->index(row, 0, parent);
    if (m_estado >= 0 && i.data(ModeloEmpresas::PapelEstado).toInt() != m_estado)
        return false;
    if (m_texto.isEmpty())
        return true;
    // A CNPJ is typed with or without its punctuation; anything else is a part of the name.
    static const QRegularExpression soCnpj(QStringLiteral("^[0-9./ -]+$"));
    // Without the test for digits, a text such as "-" would match the pattern and search for an
    // empty string, which each row contains. "12.345" is searched as "12345" in the CNPJ, while
    // "Casa 12" has letters and goes to the name.
    if (!m_digitos.isEmpty() && soCnpj.match(m_texto).hasMatch())
        return i.data(ModeloEmpresas::PapelOrdem).toString().contains(m_digitos);
    return sourceModel()
        ->index(row, ModeloEmpresas::Razao, parent)
        .data()
        .toString()
        .contains(m_texto, Qt::CaseInsensitive);
}

TFrmPainelEmpresas::TFrmPainelEmpresas(TDmquestionario &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmPainelEmpresas"));
    setWindowTitle(QStringLiteral("Painel das Empresas"));
    help::setAnchor(this, help::kPainelEmpresas);
    // Closing only hides the window, so its owner can show the same one again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    escolhePasta = [this](const QString &titulo) {
        return QFileDialog::getExistingDirectory(this, titulo);
    };
    // Set before atualiza, which reaches atualizaComandos and asks whether a company is open. The
    // timer calls it without checking that it is set, so a replacement must be callable.
    empresaAberta = [] { return !contexto().EmpresaAtual().isEmpty(); };
    montaTela();
    atualiza();
    // Nothing tells this window that a company was opened or closed elsewhere, so it asks every
    // 400 ms and acts only when the answer differs from the last one.
    m_vigia = new QTimer(this);
    m_vigia->setInterval(400);
    connect(m_vigia, &QTimer::timeout, this, [this] {
        const bool aberta = empresaAberta();
        if (aberta != m_abertaAntes) {
            m_abertaAntes = aberta;
            // During a batch the reload is left to termina, which does it once at the end.
            if (!aberta && !executando())
                atualiza(); // the company closed: its state changed
            atualizaComandos();
        }
    });
    // Taken before the timer starts, so that the first tick does not mistake the present state for
    // a change.
    m_abertaAntes = empresaAberta();
    m_vigia->start();
    atualizaComandos();
}

TFrmPainelEmpresas::~TFrmPainelEmpresas() = default;

// Creates the widgets and then connects them. The order matters for the table: its selection model
// exists only after setModel, and the connection to selectionChanged is made on that object, so
// giving the view another model later would need a new connection.
void TFrmPainelEmpresas::montaTela()
{
    auto *layout = new QVBoxLayout(this);

    auto *filtros = new QHBoxLayout;
    auto *rotuloEstado = new QLabel(QStringLiteral("&Situação:"), this);
    m_estado = new QComboBox(this);
    m_estado->setObjectName(QStringLiteral("cbSituacao"));
    rotuloEstado->setBuddy(m_estado);
    auto *rotuloTexto = new QLabel(QStringLiteral("&Procurar (CNPJ ou nome):"), this);
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("edProcura"));
    m_texto->setClearButtonEnabled(true);
    rotuloTexto->setBuddy(m_texto);
    m_atualizar = new QPushButton(QStringLiteral("A&tualizar"), this);
    m_atualizar->setObjectName(QStringLiteral("btnAtualizar"));
    filtros->addWidget(rotuloEstado);
    filtros->addWidget(m_estado, 1);
    filtros->addWidget(rotuloTexto);
    filtros->addWidget(m_texto, 2);
    filtros->addWidget(m_atualizar);
    layout->addLayout(filtros);

    m_contagens = new QLabel(this);
    m_contagens->setObjectName(QStringLiteral("lblContagens"));
    m_contagens->setWordWrap(true);
    layout->addWidget(m_contagens);

    m_modelo = new ModeloEmpresas(this);
    m_filtro = new FiltroEmpresas(this);
    m_filtro->setSourceModel(m_modelo);
    // Sorting compares PapelOrdem values, not the shown texts; counts therefore compare as numbers
    // and states in the order of the enum.
    m_filtro->setSortRole(ModeloEmpresas::PapelOrdem);
    m_tabela = new QTableView(this);
    m_tabela->setObjectName(QStringLiteral("tbEmpresas"));
    m_tabela->setModel(m_filtro);
    m_tabela->setSortingEnabled(true);
    m_tabela->sortByColumn(ModeloEmpresas::Cnpj, Qt::AscendingOrder);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabela->setAlternatingRowColors(true);
    m_tabela->verticalHeader()->hide();
    m_tabela->verticalHeader()->setDefaultSectionSize(m_tabela->fontMetrics().height() + 6);
    m_tabela->horizontalHeader()->setSectionResizeMode(ModeloEmpresas::Razao, QHeaderView::Stretch);
    // The CNPJ and every state's name show whole, whatever the font.
    const QFontMetrics medida = m_tabela->fontMetrics();
    const int margem = 2 * m_tabela->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
    int larguraSituacao = 0;
    for (office::Estado e : office::estados())
        larguraSituacao = qMax(larguraSituacao, medida.horizontalAdvance(office::nomeEstado(e)));
    m_tabela->setColumnWidth(ModeloEmpresas::Cnpj,
                             medida.horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + margem);
    m_tabela->setColumnWidth(ModeloEmpresas::Situacao, larguraSituacao + margem);
    for (int c : {ModeloEmpresas::Erros, ModeloEmpresas::Confirmar, ModeloEmpresas::Justificar})
        m_tabela->setColumnWidth(c, 66);
    m_tabela->setColumnWidth(ModeloEmpresas::Alteracao, 120);
    m_tabela->setColumnWidth(ModeloEmpresas::Arquivo, 130);
    layout->addWidget(m_tabela, 1);

    m_aviso = new QLabel(
        QStringLiteral("Feche a empresa aberta no programa para executar as ações em lote."), this);
    m_aviso->setObjectName(QStringLiteral("lblAviso"));
    layout->addWidget(m_aviso);

    auto *acoes = new QHBoxLayout;
    // Buttons join the row in the order of the calls, so the stretch added before "Cancelar" sets
    // it apart at the right edge.
    const auto botao = [this, acoes](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        acoes->addWidget(b);
        return b;
    };
    m_critica = botao("btnCritica", QStringLiteral("&Verificar pendências"));
    m_entrega = botao("btnEntrega", QStringLiteral("&Gravar arquivos de entrega..."));
    m_backup = botao("btnBackup", QStringLiteral("Cópias de se&gurança..."));
    m_impressao = botao("btnImpressao", QStringLiteral("&Imprimir em PDF..."));
    acoes->addStretch();
    m_cancelar = botao("btnCancelar", QStringLiteral("&Cancelar"));
    layout->addLayout(acoes);

    auto *andamento = new QHBoxLayout;
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("pbAndamento"));
    m_progresso->setValue(0);
    m_andamento = new QLabel(this);
    m_andamento->setObjectName(QStringLiteral("lblAndamento"));
    andamento->addWidget(m_progresso, 1);
    andamento->addWidget(m_andamento, 1);
    layout->addLayout(andamento);

    m_resultadoLista = new QTreeWidget(this);
    m_resultadoLista->setObjectName(QStringLiteral("lvResultado"));
    m_resultadoLista->setRootIsDecorated(false);
    m_resultadoLista->setHeaderLabels(
        {QStringLiteral("Empresa"), QStringLiteral("Resultado"), QStringLiteral("Detalhe")});
    m_resultadoLista->setColumnWidth(0, 90);
    m_resultadoLista->setColumnWidth(1, 90);
    m_resultadoLista->setMaximumHeight(m_resultadoLista->fontMetrics().height() * 8);
    layout->addWidget(m_resultadoLista);

    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(fechar);
    layout->addLayout(rodape);

    // The filter takes the state stored in the item, not its position: "Todas as situações" sits
    // at position 0 but carries -1, and state 0 sits at position 1.
    connect(m_estado, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_filtro->setEstado(m_estado->itemData(i).toInt()); atualizaComandos(); });
    connect(m_texto, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_filtro->setTexto(t);
        atualizaComandos();
    });
    connect(m_atualizar, &QPushButton::clicked, this, &TFrmPainelEmpresas::atualiza);
    // Opening is ignored while a batch runs, since the batch may be working in the same data
    // module.
    connect(m_tabela, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (!executando())
            emit abrirEmpresa(i.data(ModeloEmpresas::PapelEmpresa).toString());
    });
    // From the keyboard: Enter on a row opens it as a double click does.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // The shortcut works only while the table itself has the focus, so Enter in the search
        // field is not taken as a request to open a company.
        auto *abre = new QShortcut(QKeySequence(tecla), m_tabela, nullptr, nullptr,
                                   Qt::WidgetShortcut);
        connect(abre, &QShortcut::activated, this, [this] {
            const QModelIndex i = m_tabela->currentIndex();
            if (i.isValid() && !executando())
                emit abrirEmpresa(i.data(ModeloEmpresas::PapelEmpresa).toString());
        });
    }
    connect(m_tabela->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { atualizaComandos(); });
    connect(m_critica, &QPushButton::clicked, this, [this] { inicia(Acao::Critica); });
    connect(m_entrega, &QPushButton::clicked, this, [this] { inicia(Acao::Entrega); });
    connect(m_backup, &QPushButton::clicked, this, [this] { inicia(Acao::Backup); });
    connect(m_impressao, &QPushButton::clicked, this, [this] { inicia(Acao::Impressao); });
    connect(m_cancelar, &QPushButton::clicked, this, &TFrmPainelEmpresas::cancela);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    resize(1000, 620);
}

// Reads everything again and refreshes what depends on it, in this order: the counts are made from
// the model, and the commands from the rows left after filtering. If the read fails, the message
// is shown and the table is left empty rather than with old states.
void TFrmPainelEmpresas::atualiza()
{
    QVector<SituacaoEmpresa> todas;
    try {
        todas = situacoes(m_dm.DbQov);
    } catch (const DbError &e) {
        CaixaErro(e.message());
    }
    m_modelo->define(std::move(todas));
    atualizaContagens();
    atualizaComandos();
}

// Counts the whole model, whatever the filter hides, and rebuilds the state list because its items
// carry the counts in their text.
void TFrmPainelEmpresas::atualizaContagens()
{
    ResumoEstados resumo;
    for (const SituacaoEmpresa &s : m_modelo->empresas())
        resumo.conta(s);
    const int atual = m_estado->currentIndex() < 0 ? -1 : m_estado->currentData().toInt();
    // Clearing the list would signal index -1, whose missing data reads as 0, and the filter would
    // jump to NaoIniciada. With signals blocked the filter keeps its state, and the same state is
    // chosen again below.
    QSignalBlocker bloqueio(m_estado);
    m_estado->clear();
    m_estado->addItem(QStringLiteral("Todas as situações (%1)").arg(resumo.total), -1);
    QStringList partes;
    for (Estado e : estados()) {
        m_estado->addItem(QStringLiteral("%1 (%2)").arg(nomeEstado(e)).arg(resumo.de(e)),
                          static_cast<int>(e));
        partes << QStringLiteral("%1: <b>%2</b>").arg(nomeEstado(e)).arg(resumo.de(e));
    }
    // Found by state value; should it be missing, the choice falls back to the first item, all
    // states.
    m_estado->setCurrentIndex(qMax(0, m_estado->findData(atual)));
    m_contagens->setText(QStringLiteral("%1 empresas — ").arg(resumo.total) +
                         partes.join(QStringLiteral(" · ")));
}

// A selection wins over the filter: with 200 rows listed and 3 selected, the result is those 3.
// With none selected, it is all the listed rows.
QStringList TFrmPainelEmpresas::empresasAlvo() const
{
    QStringList alvo;
    const QModelIndexList selecionadas = m_tabela->selectionModel()->selectedRows();
    if (!selecionadas.isEmpty()) {
        // The selection comes in no promised order. These are proxy indexes, so sorting by row
        // gives the order seen on screen.
        QModelIndexList ordem = selecionadas;
        std::sort(ordem.begin(), ordem.end(),
                  [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        for (const QModelIndex &i : ordem)
            alvo << i.data(ModeloEmpresas::PapelEmpresa).toString();
        return alvo;
    }
    for (int r = 0; r < m_filtro->rowCount(); ++r)
        alvo << m_filtro->index(r, 0).data(ModeloEmpresas::PapelEmpresa).toString();
    return alvo;
}

// The one place that enables and disables the controls. Call it after any change to the filter,
// the selection, the open company or the batch.
void TFrmPainelEmpresas::atualizaComandos()
{
    const bool rodando = executando();
    const bool aberta = empresaAberta && empresaAberta();
    const int alvo = rodando ? 0 : empresasAlvo().size();
    for (QPushButton *b : {m_critica, m_entrega, m_backup, m_impressao})
        b->setEnabled(!rodando && !aberta && alvo > 0);
    m_aviso->setVisible(aberta && !rodando);
    m_cancelar->setEnabled(rodando);
    m_atualizar->setEnabled(!rodando);
    m_estado->setEnabled(!rodando);
    m_texto->setEnabled(!rodando);
    // While a batch runs this label shows its progress, which passo writes.
    if (!rodando)
        m_andamento->setText(
            alvo == 0 ? QString()
                      : QStringLiteral("Ações sobre %1 empresa(s) %2.")
                            .arg(alvo)
                            .arg(m_tabela->selectionModel()->hasSelection()
                                     ? QStringLiteral("selecionada(s)")
                                     : QStringLiteral("da lista")));
}

bool TFrmPainelEmpresas::inicia(Acao acao)
{
    if (executando() || (empresaAberta && empresaAberta()))
        return false;
    const QStringList alvo = empresasAlvo();
    if (alvo.isEmpty())
        return false;
    AcaoLote trabalho;
    Database &db = m_dm.DbQov;
    switch (acao) {
    case Acao::Critica:
        trabalho = acaoCritica(m_dm, true);
        break;
    case Acao::Entrega:
    case Acao::Backup:
    case Acao::Impressao: {
        static const char *const titulos[] = {
            "", "Selecione a pasta dos arquivos de entrega",
            "Selecione a pasta das cópias de segurança",
            "Selecione a pasta dos questionários em PDF"};
        const QString pasta = escolhePasta(QString::fromUtf8(titulos[static_cast<int>(acao)]));
        if (pasta.isEmpty())
            return false;
        if (acao == Acao::Entrega)
            trabalho = acaoExportacao(db, pasta, false);
        else if (acao == Acao::Backup)
            trabalho = acaoBackup(db, pasta, false);
        else
            trabalho = acaoImpressao(pasta, [this](const QString &empresa, const QString &arquivo) {
                return reports::GravaQuestionarioDaEmpresaPdf(m_dm, empresa, reports::MaskTodos,
                                                              arquivo);
            });
        break;
    }
    }
    m_resultados.clear();
    m_resultadoLista->clear();
    m_lote = std::make_unique<Lote>(db.directory(), alvo, std::move(trabalho));
    m_progresso->setRange(0, alvo.size());
    m_progresso->setValue(0);
    m_andamento->setText(QStringLiteral("%1: 0 de %2 empresas")
                             .arg(QString::fromUtf8(kTitulosAcao[static_cast<int>(acao)]))
                             .arg(alvo.size()));
    m_andamento->setProperty("titulo", QString::fromUtf8(kTitulosAcao[static_cast<int>(acao)]));
    atualizaComandos();
    m_cancelar->setFocus();
    QTimer::singleShot(0, this, &TFrmPainelEmpresas::passo);
    return true;
}

void TFrmPainelEmpresas::passo()
{
    if (!m_lote)
        return;
    // Checked before the work, so the end takes a call of its own: 3 companies need four calls,
    // the last one only to finish. A cancelled batch also ends through here.
    if (m_lote->terminado()) {
        termina();
        return;
    }
    const ResultadoEmpresa r = m_lote->passo();
    auto *item = new QTreeWidgetItem(
        m_resultadoLista,
        {r.empresa, r.ok ? QStringLiteral("Concluída") : QStringLiteral("Falhou"), r.detalhe});
    item->setToolTip(2, r.detalhe);
    if (!r.ok)
        item->setForeground(1, QColor(170, 0, 0));
    m_resultadoLista->scrollToItem(item);
    m_progresso->setValue(m_lote->feitas());
    m_andamento->setText(QStringLiteral("%1: %2 de %3 empresas")
                             .arg(m_andamento->property("titulo").toString())
                             .arg(m_lote->feitas())
                             .arg(m_lote->total()));
    // Going back to the event loop between companies is what lets the window repaint and a click
    // on "Cancelar" arrive.
    QTimer::singleShot(0, this, &TFrmPainelEmpresas::passo);
}

// Only passes the request on. The batch object stays until the next passo finds it ended, so the
// window still counts as busy when this returns.
void TFrmPainelEmpresas::cancela()
{
    if (m_lote)
        m_lote->cancela();
}

void TFrmPainelEmpresas::termina()
{
    const std::unique_ptr<Lote> lote = std::move(m_lote);
    // The records the batch keeps for the overview are written before it is read again.
    const QString falhaAoEncerrar = lote->encerra();
    m_resultados = lote->resultados();
    const int falhas = lote->feitas() - lote->sucessos();
    QString texto = QStringLiteral("%1: %2 de %3 empresas concluídas")
                        .arg(m_andamento->property("titulo").toString())
                        .arg(lote->sucessos())
                        .arg(lote->total());
    if (falhas > 0)
        texto += QStringLiteral(", %1 com falha").arg(falhas);
    if (lote->cancelado())
        texto += QStringLiteral("; cancelado, %1 não iniciadas").arg(lote->total() - lote->feitas());
    atualiza();
    m_andamento->setText(
        texto + QLatin1Char('.') +
        (falhaAoEncerrar.isEmpty() ? QString() : QLatin1Char(' ') + falhaAoEncerrar));
    emit loteTerminado();
}

void TFrmPainelEmpresas::closeEvent(QCloseEvent *event)
{
    if (executando()) {
        // The company being worked on finishes; the window closes after it.
        cancela();
        // The connection serves one time only; a lasting one would close the window at the end of
        // later batches too.
        connect(this, &TFrmPainelEmpresas::loteTerminado, this, &QDialog::close,
                Qt::SingleShotConnection);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace qov::office
