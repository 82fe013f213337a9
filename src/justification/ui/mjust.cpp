/*
 * Shows the company's InfJust rows in a list and edits the text of the selected one. Selecting a
 * row goes through onCurrentItemChanged(), which first saves the text being left and then lets
 * mostra() load the new one. m_itemAtual and m_codigo say which row the editor holds, m_editado
 * whether it has unsaved typing, and m_ajustando silences the handlers while code changes the
 * widgets. salvaEVerificaEmBranco() is the check others run before moving on, reached through the
 * callback that announces the open window.
 */
#include "justification/ui/mjust.h"

#include "base/messages.h"
#include "critique/help_texts.h"
#include "critique/justification.h"
#include "critique/message_format.h"
#include "data/dmquestionario.h"
#include "entry/ui/bold_label.h"
#include "entry/ui/memo_limit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qov
{

namespace
{

std::function<void(IJanelaJustificativa *)> s_registro;
// The window last announced through s_registro. A window withdraws the announcement only if it is
// still this one, so destroying an older window does not unregister a newer one.
TMdiJust *s_atual = nullptr;

const char *const kErroGravacao = "Erro de gravação na tabela InfJust";

} // namespace

// Only stores the callback; a window that is already open is not announced to it.
void TMdiJust::setRegistro(std::function<void(IJanelaJustificativa *)> registro)
{
    s_registro = std::move(registro);
}

TMdiJust::TMdiJust(QWidget *parent) : ChapterWindow(QStringLiteral("TMdiJust"), QString(), parent)
{
    setWindowTitle(QStringLiteral("Justificativas dos erros da Pesquisa"));
    QWidget *content = buildFrame({QStringLiteral("JUSTIFICATIVAS DOS ERROS DA PESQUISA")}, {});
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(6);

    m_lista = new QTreeWidget(content);
    m_lista->setObjectName("LvJust");
    m_lista->setColumnCount(2);
    m_lista->setHeaderLabels({QStringLiteral("Nº Justificativa"), QStringLiteral("Descrição")});
    m_lista->setRootIsDecorated(false);
    m_lista->setUniformRowHeights(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setColumnWidth(0, 120);
    m_lista->setColumnWidth(1, 400);
    m_lista->setMinimumHeight(140);
    v->addWidget(m_lista, 2);

    m_lblJust = boldLabel(QString(), content);
    m_lblJust->setObjectName("lblJust");
    v->addWidget(m_lblJust);
    m_memjus = new QPlainTextEdit(content);
    m_memjus->setObjectName("memjus");
    m_memjus->setTabChangesFocus(true);
    m_memjus->setFixedHeight(70);
    limitaMemo(m_memjus, kTamanhoJustificativa);
    v->addWidget(m_memjus);
    auto *h = new QHBoxLayout;
    m_apagar = new QPushButton(QStringLiteral("Apagar Justificativa"), content);
    m_apagar->setObjectName("btnApagar");
    h->addWidget(m_apagar);
    h->addStretch(1);
    v->addLayout(h);

    v->addWidget(boldLabel(QStringLiteral("INFORMAÇÕES DETALHADAS DO ERRO"), content));
    m_memDet = new QPlainTextEdit(content);
    m_memDet->setObjectName("MemDet");
    m_memDet->setReadOnly(true);
    m_memDet->setMinimumHeight(110);
    QPalette pal = m_memDet->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    m_memDet->setPalette(pal);
    v->addWidget(m_memDet, 1);

    // Only typing counts as an edit: text set under m_ajustando, or with no row in the editor, is
    // ignored.
    connect(m_memjus, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_ajustando && m_itemAtual)
            m_editado = true;
    });
    connect(m_lista, &QTreeWidget::currentItemChanged, this, &TMdiJust::onCurrentItemChanged);
    connect(m_apagar, &QPushButton::clicked, this, &TMdiJust::ApagarJustificativa);

    if (TDmquestionario *dm = Dmquestionario())
        if (dm->QryCad->isOpen())
            m_empresa = dm->QryCad->asString(QStringLiteral("EMPRESA"));
    // If the rows cannot be read the window still opens, with an empty list.
    if (carregaLinhas())
        preencheLista();
    limpa();

    // Announced last, when the widgets exist and the check can be called.
    s_atual = this;
    if (s_registro)
        s_registro(this);
}

TMdiJust::~TMdiJust()
{
    if (s_atual == this) {
        s_atual = nullptr;
        if (s_registro)
            s_registro(nullptr);
    }
}

// The outcome of the save does not stop the close; holding the user back is left to
// salvaEVerificaEmBranco(). Clearing s_atual here keeps the destructor from announcing the closing
// a second time.
void TMdiJust::FormClose()
{
    salvaAtual();
    if (s_atual == this) {
        s_atual = nullptr;
        if (s_registro)
            s_registro(nullptr);
    }
    ChapterWindow::FormClose();
}

// Rows are gathered in a local list and replace m_linhas only after the whole read succeeded, so
// an error leaves the previous rows in use.
bool TMdiJust::carregaLinhas()
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return false;
    try {
        Query q(&dm->DbQov, QStringLiteral("qryJust"));
        q.setSql(QStringLiteral("Select * from InfJust where empresa =:pempresa Order by CodErro"));
        q.setParam(QStringLiteral("pempresa"), m_empresa);
        q.open();
        QVector<Linha> linhas;
        for (q.first(); !q.eof(); q.next())
            linhas << Linha{q.asString(QStringLiteral("CODERRO")),
                            q.asString(QStringLiteral("JUSTERRO")),
                            q.asString(QStringLiteral("MSGERRO"))};
        m_linhas = linhas;
        return true;
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Não foi possível abrir a tabela de Justificativas!!"));
        return false;
    }
}

void TMdiJust::preencheLista()
{
    m_ajustando = true;
    m_lista->clear();
    // clear() has destroyed the items, so the pointer must not survive it.
    m_itemAtual = nullptr;
    for (const Linha &l : m_linhas) {
        auto *item = new QTreeWidgetItem(m_lista, {l.codigo, l.mensagem});
        item->setToolTip(1, l.mensagem);
    }
    m_lista->setCurrentItem(nullptr);
    m_ajustando = false;
}

QTreeWidgetItem *TMdiJust::itemDoCodigo(const QString &codigo) const
{
    for (int i = 0; i < m_lista->topLevelItemCount(); ++i)
        if (m_lista->topLevelItem(i)->text(0) == codigo)
            return m_lista->topLevelItem(i);
    return nullptr;
}

void TMdiJust::selecionaPrimeira()
{
    if (m_lista->topLevelItemCount() > 0)
        selecionaItem(m_lista->topLevelItem(0));
    else
        limpa();
}

// The change signal is handled before setCurrentItem() returns, so the old text has been saved and
// the new one shown by then. Selecting the row that is already current fires nothing and reloads
// nothing.
void TMdiJust::selecionaItem(QTreeWidgetItem *item)
{
    m_lista->setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

// Empties and disables the editor, dropping any unsaved typing. It leaves m_ajustando false
// whatever it was on entry, so it must not be called inside another guarded stretch; the same
// holds for mostra().
void TMdiJust::limpa()
{
    m_ajustando = true;
    m_codigo.clear();
    m_itemAtual = nullptr;
    m_editado = false;
    m_lblJust->clear();
    m_apagar->setToolTip(QString());
    m_apagar->setEnabled(false);
    m_memjus->clear();
    m_memjus->setEnabled(false);
    m_memDet->clear();
    m_ajustando = false;
}

// True means nothing is left unsaved, including when there was nothing to save. On failure
// m_editado stays set, so the next attempt tries again.
bool TMdiJust::salvaAtual()
{
    if (!m_editado || m_codigo.isEmpty())
        return true;
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return false;
    const QString texto = m_memjus->toPlainText();
    // What the "Justifique" dialog refuses is refused here too; a blank text
    // is left to the pending check, which offers its deletion.
    if (!TrimTexto(texto).isEmpty() && !JustificativaValida(texto, dm->DbQov.directory())) {
        CaixaErro(QStringLiteral("A justificativa informada é inválida!!"));
        m_memjus->setFocus();
        return false;
    }
    try {
        dm->QryGravaJust->setParam(QStringLiteral("pjust"), texto);
        dm->QryGravaJust->setParam(QStringLiteral("Pempresa"), m_empresa);
        dm->QryGravaJust->setParam(QStringLiteral("perro"), m_codigo);
        dm->QryGravaJust->execSql();
    } catch (const DbError &) {
        CaixaErro(QString::fromUtf8(kErroGravacao));
        return false;
    }
    m_editado = false;
    // Keeps the cached row equal to what was just written.
    for (Linha &l : m_linhas)
        if (l.codigo == m_codigo)
            l.justificativa = texto;
    dm->AbreJustificativas();
    return true;
}

void TMdiJust::onCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_ajustando)
        return;
    // The comparison with m_itemAtual skips the save when the row being left is no longer in the
    // editor, as after a deletion.
    if (previous && previous == m_itemAtual && !salvaAtual()) {
        // The text could not be saved: the selection stays where it was.
        m_ajustando = true;
        m_lista->setCurrentItem(previous);
        m_ajustando = false;
        return;
    }
    mostra(current);
}

void TMdiJust::mostra(QTreeWidgetItem *item)
{
    if (!item) {
        limpa();
        return;
    }
    // Reads the rows again so that the editor starts from the stored text. If that fails, the
    // cached rows serve instead.
    carregaLinhas();
    const QString codigo = item->text(0);
    QString justificativa;
    for (const Linha &l : m_linhas)
        if (l.codigo == codigo)
            justificativa = l.justificativa;
    m_ajustando = true;
    m_itemAtual = item;
    m_codigo = codigo;
    m_lblJust->setText(QStringLiteral("Justificativa para o Erro ") + codigo);
    m_apagar->setToolTip(QStringLiteral("Apaga a Justificativa do Erro ") + codigo);
    m_apagar->setEnabled(true);
    QString ajuda;
    MostraAjudaErro(ajuda, codigo);
    m_memDet->setPlainText(ajuda);
    m_memjus->setEnabled(true);
    m_memjus->setPlainText(justificativa);
    m_memjus->moveCursor(QTextCursor::End);
    // Filling the memo is not an edit, so the new row starts as unchanged.
    m_editado = false;
    m_ajustando = false;
}

// The database comes first: if the delete fails, list and cache still show the row. On success no
// row is current and the editor may still hold the deleted text, so the caller has to select
// another row or clear it.
bool TMdiJust::excluiJustificativa(const QString &codigo)
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return false;
    try {
        dm->DbQov.execute(
            QStringLiteral("Delete From InfJust  Where coderro =:perro and empresa = :pempresa"),
            {{QStringLiteral("perro"), codigo}, {QStringLiteral("pempresa"), m_empresa}});
    } catch (const DbError &) {
        CaixaErro(QString::fromUtf8(kErroGravacao));
        return false;
    }
    // Stepping back after a removal avoids skipping a row: with matches at 1 and 2, removing 1
    // moves the second into its place, and i returns to 1 to test it.
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo)
            m_linhas.removeAt(i--);
    // Deleting the current item makes the tree choose another and signal it. Unguarded, that would
    // run the save and display code in the middle of the removal.
    m_ajustando = true;
    // The editor lets go of the row, so its text is not saved under a code that no longer exists.
    if (codigo == m_codigo) {
        m_itemAtual = nullptr;
        m_editado = false;
    }
    delete itemDoCodigo(codigo);
    m_lista->setCurrentItem(nullptr);
    m_ajustando = false;
    dm->AbreJustificativas();
    return true;
}

void TMdiJust::ApagarJustificativa()
{
    if (m_codigo.isEmpty())
        return;
    // A copy, so the code deleted is the one the user confirmed even if m_codigo changes
    // meanwhile.
    const QString codigo = m_codigo;
    if (CaixaConfirmacaoNao(QStringLiteral("Confirma a exclusão da justificativa ") + codigo +
                            QStringLiteral("?")) != ResultYes)
        return;
    if (!excluiJustificativa(codigo))
        return;
    selecionaPrimeira();
}

// Saving comes before the reload so that a text just blanked is found among the stored rows. With
// rows 10 (text), 20 and 30 (both blank), answering yes for 20 and no for 30 deletes 20, selects
// 30 and returns true; the deletion of 20 stands.
bool TMdiJust::salvaEVerificaEmBranco()
{
    m_pendente = false;
    if (!salvaAtual()) {
        m_pendente = true;
        m_memjus->setFocus();
        return true;
    }
    // When the rows cannot be read nothing is reported as pending, and the caller may go on.
    if (!carregaLinhas())
        return false;
    // Walks a copy, because deleting and selecting rows both change m_linhas during the loop.
    const QVector<Linha> linhas = m_linhas;
    bool excluiu = false;
    for (const Linha &l : linhas) {
        if (!TrimTexto(l.justificativa).isEmpty())
            continue;
        // Brings the row into the editor so the user sees which one the question is about.
        if (QTreeWidgetItem *item = itemDoCodigo(l.codigo))
            selecionaItem(item);
        // A refusal and a failed deletion end alike: the blank row is still there and stays
        // pending.
        if (CaixaConfirmacao(QStringLiteral("Confirma a exclusão da justificativa ") + l.codigo +
                             QStringLiteral("?")) != ResultYes ||
            !excluiJustificativa(l.codigo)) {
            m_pendente = true;
            if (QTreeWidgetItem *item = itemDoCodigo(l.codigo))
                selecionaItem(item);
            m_memjus->setFocus();
            return true;
        }
        excluiu = true;
    }
    // Deletion leaves no current row, so the editor is given the first remaining one, or cleared
    // if the list is empty.
    if (excluiu)
        selecionaPrimeira();
    return false;
}

} // namespace qov
