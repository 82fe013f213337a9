/*
 * Runs the export of one company's questionnaire in a dialog with two pages: a list to choose from
 * and the result. carregaEmpresas fills the list before the dialog is shown, and BtnGravarClick
 * passes the chosen record to the export object. That object calls back while it works, first for
 * a destination folder and then, through aoGerar, with the generated file, which switches the
 * pages. On closing, done clears the company selection in the main window.
 */
#include "delivery/ui/frm_grava_cnpj.h"

#include "base/contexto_pesquisa.h"
#include "base/help_topics.h"
#include "base/messages.h"
#include "base/ui/cursor_stack.h"
#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "delivery/transmissor.h"

#include <QCommandLinkButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qov
{

namespace
{
// The order must match both the header labels and the texts given to each row in carregaEmpresas.
enum Coluna { ColEmpresa, ColSede, ColDv, ColRazao };
}

// Builds both pages and sets default hooks for the folder chooser, the removable disk check and
// the backup; a caller may replace them before the dialog runs. The reference year is read once
// here and stays fixed for the export object.
TFrmGravaCnpj::TFrmGravaCnpj(Database &db, IShell *principal, QWidget *parent)
    : QDialog(parent), m_db(db), m_principal(principal),
      m_exportacao(db, contexto().AnoReferencia())
{
    setObjectName(QStringLiteral("FrmGravaCnpj"));
    setWindowTitle(QStringLiteral("Gravação do Questionário para Entrega"));
    help::setAnchor(this, help::kGravar);
    auto *layout = new QVBoxLayout(this);
    // Two pages, one shown at a time (a plain layout lets the wrapped texts take their height).

    // The company page.
    m_escolha = new QWidget(this);
    auto *escolha = m_escolha;
    auto *el = new QVBoxLayout(escolha);
    el->setContentsMargins(0, 0, 0, 0);
    m_prompt = new QLabel(escolha);
    m_prompt->setObjectName(QStringLiteral("LblCnpjs"));
    el->addWidget(m_prompt);
    m_grid = new QTreeWidget(escolha);
    m_grid->setObjectName(QStringLiteral("GrdEmpresas"));
    m_grid->setHeaderLabels({QStringLiteral("Empresa"), QStringLiteral("Sede"),
                             QStringLiteral("DV"), QStringLiteral("Razão Social")});
    m_grid->setRootIsDecorated(false);
    m_grid->setUniformRowHeights(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setColumnWidth(ColEmpresa, 80);
    m_grid->setColumnWidth(ColSede, 50);
    m_grid->setColumnWidth(ColDv, 36);
    m_grid->setMinimumSize(560, 260);
    el->addWidget(m_grid, 1);
    layout->addWidget(escolha, 1);

    // The result page.
    m_resultado = new QWidget(this);
    auto *resultado = m_resultado;
    resultado->setObjectName(QStringLiteral("PagResultado"));
    auto *rl = new QVBoxLayout(resultado);
    m_pacote = new QLabel(QStringLiteral("ATENÇÃO!!! Pacote gerado: "), resultado);
    m_pacote->setObjectName(QStringLiteral("LblPacote"));
    m_pacote->setWordWrap(true);
    m_pacote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont negrito = m_pacote->font();
    negrito.setBold(true);
    m_pacote->setFont(negrito);
    rl->addWidget(m_pacote);
    auto *textoBackup = new QLabel(
        QStringLiteral("O questionário foi gravado e conferido. Recomendamos gerar agora uma "
                       "cópia de segurança dos dados da empresa."),
        resultado);
    textoBackup->setWordWrap(true);
    rl->addWidget(textoBackup);
    m_backup = new QPushButton(QStringLiteral("Gerar &Cópia de Segurança"), resultado);
    m_backup->setObjectName(QStringLiteral("BtnBackup"));
    m_backup->setAutoDefault(false);
    auto *bl = new QHBoxLayout;
    bl->addWidget(m_backup);
    bl->addStretch(1);
    rl->addLayout(bl);
    auto *textoEntrega = new QLabel(
        QStringLiteral("Para entregar o questionário, transmita o arquivo gerado com \"Transmitir "
                       "Questionário via Internet\" ou envie-o pela página de entrega do ZUNK:"),
        resultado);
    textoEntrega->setWordWrap(true);
    rl->addWidget(textoEntrega);
    m_link = new QCommandLinkButton(QStringLiteral("Página de entrega do ZUNK na Internet"),
                                    enderecoPaginaEntrega(), resultado);
    m_link->setObjectName(QStringLiteral("BtnPaginaEntrega"));
    m_link->setAutoDefault(false);
    rl->addWidget(m_link);
    rl->addStretch(1);
    layout->addWidget(resultado, 1);
    // Stays hidden until mostraResultado swaps the pages.
    resultado->hide();

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    m_gravar->setObjectName(QStringLiteral("BtnGravar"));
    // The other buttons have autoDefault off, so Enter does not pass from this one to whichever of
    // them has the focus.
    m_gravar->setDefault(true);
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    m_cancelar->setAutoDefault(false);
    botoes->addWidget(m_gravar);
    botoes->addWidget(m_cancelar);
    layout->addLayout(botoes);

    escolhePasta = [this] {
        return QFileDialog::getExistingDirectory(
            this,
            QStringLiteral("Selecione o destino da gravação do questionário para transmissão via "
                           "Internet e clique no botão Ok"),
            pastaPadrao(), QFileDialog::ShowDirsOnly);
    };
    discoRemovivelOcupado = &discoRemovivelComArquivos;
    // Does nothing without a main window or when it has no backup feature; mostraResultado tests
    // the same feature before enabling the button.
    executaBackup = [this] {
        if (m_principal && m_principal->features().backup)
            m_principal->features().backup(*m_principal);
    };

    // Clearing the grid reports a null item, and the last company then stays remembered.
    connect(m_grid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            m_empresaSelecionada = item->text(ColEmpresa);
    });
    connect(m_gravar, &QPushButton::clicked, this, &TFrmGravaCnpj::BtnGravarClick);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_backup, &QPushButton::clicked, this, [this] {
        if (executaBackup)
            executaBackup();
    });
    connect(m_link, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl(enderecoPaginaEntrega()));
        m_link->setEnabled(false);
        // Closing a visible dialog goes through reject and so through done, which resets the main
        // window's state.
        close();
    });
    // Runs inside GravaQuestionario, once a file has been generated. The outside hook hears of the
    // company and the file before the result page appears.
    m_exportacao.aoGerar = [this](const QString &alvo, int kb) {
        if (aoEntregar)
            aoEntregar(m_empresaSelecionada, alvo);
        mostraResultado(alvo, kb);
    };
}

TFrmGravaCnpj::~TFrmGravaCnpj() = default;

void TFrmGravaCnpj::setLegenda(const QString &prompt)
{
    m_prompt->setText(prompt);
}

// Reads every column of the company table into memory, so that the export later gets the full
// record and not just the four columns shown. The answer is the number of companies, which the
// caller uses to decide whether to open the dialog.
int TFrmGravaCnpj::carregaEmpresas()
{
    m_empresas.clear();
    m_grid->clear();
    Statement st(m_db, QStringLiteral("SELECT DISTINCT * FROM INFCAD ORDER BY EMPRESA"));
    while (st.step()) {
        LinhaCadastro cad;
        // Upper-case keys make lookups such as cad["EMPRESA"] independent of the case the database
        // reports; a null becomes an empty string.
        for (int i = 0; i < st.columnCount(); ++i)
            cad.valores.insert(st.columnName(i).toUpper(),
                               st.column(i).isNull() ? QString() : st.column(i).toString());
        auto *item =
            new QTreeWidgetItem(m_grid, {cad["EMPRESA"], cad["SEDE"], cad["DVCNPJ"], cad["RAZAO"]});
        // The size before the append is the index this record is about to get: 0 for the first
        // row, 1 for the second.
        item->setData(ColEmpresa, Qt::UserRole, m_empresas.size());
        m_empresas << cad;
    }
    // Making the first row current also sets m_empresaSelecionada through the signal connected in
    // the constructor.
    if (m_grid->topLevelItemCount() > 0)
        m_grid->setCurrentItem(m_grid->topLevelItem(0));
    return m_empresas.size();
}

void TFrmGravaCnpj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window;
    // they must not bring back the choice page after an export.
    if (m_mostrado || event->spontaneous())
        return;
    m_mostrado = true;
    m_resultado->hide();
    m_escolha->show();
    // With a questionnaire open, its company is preselected; if it is not in the list, the first
    // row stays current. The accessor gives a reference, so the assignment below clears the main
    // window's own flag.
    if (m_principal && m_principal->questionarioAberto()) {
        for (int i = 0; i < m_grid->topLevelItemCount(); ++i) {
            if (m_grid->topLevelItem(i)->text(ColEmpresa) == m_principal->host().campos().EmpresaSelecionada) {
                m_grid->setCurrentItem(m_grid->topLevelItem(i));
                break;
            }
        }
        m_principal->questionarioAberto() = false;
    }
    m_exportacao.ApagaCopias();
    m_grid->setFocus();
}

// Makes the selected company the current one, has its record checked, and exports it. A failed
// check or export leaves the choice page and the button as they were, so the user can try again.
void TFrmGravaCnpj::BtnGravarClick()
{
    QTreeWidgetItem *item = m_grid->currentItem();
    if (!item) {
        CaixaAviso(QStringLiteral("Nenhum CNPJ Selecionado!"));
        m_grid->setFocus();
        return;
    }
    // The row carries the index into m_empresas. The record is held by reference, so the list must
    // not be reloaded while the export runs.
    const LinhaCadastro &cad = m_empresas.at(item->data(ColEmpresa, Qt::UserRole).toInt());
    m_empresaSelecionada = cad["EMPRESA"];
    if (m_principal)
        m_principal->host().setEmpresaAtual(m_empresaSelecionada);
    if (!m_exportacao.confereEmpresa(cad))
        return;
    // Copied at each click, not in the constructor, so that a hook replaced in between is the one
    // used.
    m_exportacao.discoRemovivelOcupado = discoRemovivelOcupado;
    bool ok = false;
    // mostraResultado sets this during the export if it pushes a cursor; it is reset first so that
    // the pop below matches a push of this run.
    m_setaEmpilhada = false;
    {
        Ampulheta ampulheta;
        ok = m_exportacao.GravaQuestionario(cad, [this] {
            // The folder chooser shows the normal cursor.
            CursorStack().Push(Qt::ArrowCursor);
            // An empty path stands for no choice: the chooser gives one when cancelled, and so
            // does a missing hook.
            const QString pasta = escolhePasta ? escolhePasta() : QString();
            CursorStack().Pop();
            return pasta;
        });
    }
    // Balances the arrow cursor that mostraResultado left on the stack for the message shown after
    // it.
    if (m_setaEmpilhada)
        CursorStack().Pop();
    if (ok)
        m_cancelar->setText(QStringLiteral("Fechar"));
}

// Swaps the pages and names the generated file with its size in KB. The save button is disabled
// here, so one showing of the dialog generates one file.
void TFrmGravaCnpj::mostraResultado(const QString &alvo, int kb)
{
    m_alvo = alvo;
    // The success message that follows shows the normal cursor.
    CursorStack().Push(Qt::ArrowCursor);
    m_setaEmpilhada = true;
    m_escolha->hide();
    m_resultado->show();
    m_gravar->setEnabled(false);
    m_pacote->setText(QStringLiteral("ATENÇÃO!!! Pacote gerado: ") +
                      QDir::toNativeSeparators(alvo) + QStringLiteral("  (") + QString::number(kb) +
                      QStringLiteral(" KB)"));
    // Needs a hook to run and, where there is a main window, its backup feature as well.
    m_backup->setEnabled(bool(executaBackup) &&
                         (!m_principal || bool(m_principal->features().backup)));
    // Lays out the new page at once instead of waiting for the event loop, so that it is in place
    // behind the message that follows.
    layout()->activate();
}

// Once a file has been generated its folder is the starting point, before that the home folder.
QString TFrmGravaCnpj::pastaPadrao()
{
    return m_alvo.isEmpty() ? QDir::homePath() : QFileInfo(m_alvo).path();
}

// Accepting, rejecting and closing the dialog all end here, which makes it the one place to reset
// the main window: the save mode goes back to a blank and no company remains selected. The base
// call comes last, as it hides the dialog and ends exec.
void TFrmGravaCnpj::done(int result)
{
    m_exportacao.ApagaCopias();
    if (m_principal) {
        m_principal->modoGravacao() = QLatin1Char(' ');
        m_principal->host().setEmpresaAtual(QString());
        m_principal->host().campos().EmpresaSelecionada.clear();
    }
    QDialog::done(result);
}

} // namespace qov
