/*
 * Lists the companies of the live table or of the backup table, according to the mode, and hands
 * the selected root on. The caller sets the mode after construction, so the list and texts wait
 * for the first show. In open mode the OK button loads the company through openCompany and the
 * delete button removes it from database and list. In the other modes the dialog only records the
 * choice: done() copies the selected root to the caller's list and the host's fields.
 */
#include "company/ui/abre_cnpj_dialog.h"

#include "base/help_topics.h"
#include "base/main_window_host.h"
#include "base/messages.h"
#include "base/settings.h"
#include "company/company_registry.h"
#include "company/ui/company_commands.h"
#include "data/dmquestionario.h"
#include "entry/ui/mform.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qov
{

// Builds the widgets for all modes at once; aplicaModo later shows the buttons that the chosen
// mode needs. The action button has no text yet for the same reason.
TFrmAbreCnpj::TFrmAbreCnpj(IMainWindowHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName("FrmAbreCnpj");
    setWindowTitle(QStringLiteral("Abrir Questionário"));
    auto *h = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_prompt = new QLabel(this);
    m_prompt->setObjectName("LblCnpjs");
    left->addWidget(m_prompt);
    m_lista_w = new QTreeWidget(this);
    m_lista_w->setObjectName("LstCnpjs");
    m_lista_w->setHeaderLabels({QStringLiteral("Empresa"), QStringLiteral("Razão Social")});
    m_lista_w->setColumnWidth(0, 80);
    m_lista_w->setColumnWidth(1, 407);
    m_lista_w->setRootIsDecorated(false);
    m_lista_w->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista_w->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista_w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista_w->setMinimumWidth(80 + 407 + 24);
    m_lista_w->installEventFilter(this);
    left->addWidget(m_lista_w, 1);
    h->addLayout(left, 1);

    auto *buttons = new QVBoxLayout;
    auto make = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // QDialog would otherwise make these buttons auto-default, and Enter could press one of
        // them while the list has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_acao = make("BtnAvRest", QString());
    m_ok = make("btnok", QStringLiteral("&OK"));
    m_excluir = make("btnexcluir", QStringLiteral("&Excluir"));
    m_cancela = make("btncancela", QStringLiteral("&Cancelar"));
    m_ajuda = make("BtnAjuda", QStringLiteral("A&juda"));
    buttons->addStretch(1);
    h->addLayout(buttons);

    connect(m_lista_w, &QTreeWidget::itemSelectionChanged, this, &TFrmAbreCnpj::selecaoMudou);
    connect(m_lista_w, &QTreeWidget::itemDoubleClicked, this, &TFrmAbreCnpj::btnokClick);
    connect(m_ok, &QPushButton::clicked, this, &TFrmAbreCnpj::btnokClick);
    connect(m_excluir, &QPushButton::clicked, this, &TFrmAbreCnpj::btnexcluirClick);
    connect(m_acao, &QPushButton::clicked, this, [this] {
        // campos() hands out references to the host's own fields, so this assignment outlives the
        // temporary object it goes through.
        m_host.campos().ResultadoSelecao = 1;
        accept();
    });
    connect(m_cancela, &QPushButton::clicked, this, [this] {
        m_host.campos().ResultadoSelecao = 2;
        reject();
    });
    connect(m_ajuda, &QPushButton::clicked, this, [] { help::mostra(help::kFerramentas); });

    // Opened on behalf of the new-company dialog: is its root in the backup?
    if (m_host.campos().ImportaDoCadastro) {
        TDmquestionario *dm = Dmquestionario();
        try {
            // One matching row is enough. Without a data module the company counts as absent, and
            // the result is preset to 2, which makes done() leave the caller's list alone unless
            // the action button sets it to 1.
            m_empresaNoBackup = dm && !listaEmpresas(*dm, QStringLiteral("BkpRstInfCad"),
                                                     m_host.campos().EmpresaSelecionada)
                                           .isEmpty();
            if (!m_empresaNoBackup) {
                CaixaInformacao(QStringLiteral("Empresa não consta da cópia de segurança!!"));
                m_host.campos().ResultadoSelecao = 2;
            }
        } catch (const DbError &) {
            CaixaErro(QStringLiteral("Não foi possível  abrir a tabela BkpRstInfCad"));
        }
    }
}

void TFrmAbreCnpj::showEvent(QShowEvent *event)
{
    // The flag keeps a second show of the same dialog from adding every row again.
    if (!m_preenchido) {
        m_preenchido = true;
        preenche();
        aplicaModo();
    }
    QDialog::showEvent(event);
}

void TFrmAbreCnpj::preenche()
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    try {
        dm->QryCad->close();
        dm->DbQov.hasRows(QStringLiteral("InfCad")); // the table opens (the list follows)
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Não foi possível abrir a tabela InfCad"));
    }
    // Stays empty when the read below fails, so the dialog still appears, with no entries and its
    // buttons disabled.
    QVector<EmpresaListada> rows;
    if (m_modo == ModoBackup || m_modo == ModoAbrir) {
        try {
            rows = listaEmpresas(*dm, QStringLiteral("InfCad"));
        } catch (const DbError &) {
            CaixaErro(QStringLiteral("Não foi possível abrir a tabela InfCad"));
        }
    } else {
        // Restore and import read the backup table. When the new-company dialog started the
        // import, the list is narrowed to the root in EmpresaSelecionada, so it offers that
        // company or nothing.
        try {
            rows = m_host.campos().ImportaDoCadastro
                       ? listaEmpresas(*dm, QStringLiteral("BkpRstInfCad"),
                                       m_host.campos().EmpresaSelecionada)
                       : listaEmpresas(*dm, QStringLiteral("BkpRstInfCad"));
            if (rows.isEmpty() && m_host.campos().ImportaDoCadastro)
                CaixaInformacao(QStringLiteral("Empresa não consta da cópia de segurança!!"));
        } catch (const DbError &) {
            CaixaErro(QStringLiteral("Não foi possível abrir a tabela BkpRstInfCad"));
        }
    }
    // The tree takes ownership of each item through the parent argument.
    for (const EmpresaListada &r : rows)
        new QTreeWidgetItem(m_lista_w, {r.empresa, r.razao});
    // Nothing is selected yet; selecaoMudou enables these three once a row is.
    m_excluir->setEnabled(false);
    m_ok->setEnabled(false);
    m_acao->setEnabled(false);
    dm->QryCad->close();
    // QryCad is left closed but back on its per-company statement, because later code reopens it
    // for a single root.
    dm->QryCad->setSql(QString::fromLatin1(kQryCadPorEmpresa));
}

void TFrmAbreCnpj::aplicaModo()
{
    // A reference year of 2011, for example, gives 2010 in the import caption.
    const int anterior = QString::fromLatin1(settings::AnoReferencia).toInt() - 1;
    struct ModeText {
        QString caption, prompt, action;
    };
    // The entries stand in the order of the Modo values, which index this array and the help
    // sections below; a new mode needs an entry in both and a wider bound.
    const ModeText texts[] = {
        {QStringLiteral("Gravação da cópia de segurança"),
         QStringLiteral("Selecione a empresa a ser copiada e clique no botão Avançar"),
         QStringLiteral("Avançar")},
        {QStringLiteral("Restauração da cópia de segurança"),
         QStringLiteral("Selecione a empresa a ser restaurada e clique no botão Restaurar"),
         QStringLiteral("Restaurar")},
        {QStringLiteral("Abrir Questionário"), QStringLiteral("Selecione o CNPJ que deseja abrir:"),
         QString()},
        {QStringLiteral("Importação dos dados de ") + QString::number(anterior),
         QStringLiteral("Selecione as empresas a serem importadas e clique no botão Importar"),
         QStringLiteral("Importar")},
    };
    // A mode outside 0 to 3 is clamped instead of reading past the array: -1 takes the backup
    // texts and 7 the import texts.
    const ModeText &t = texts[qBound(0, m_modo, 3)];
    setWindowTitle(t.caption);
    const QString secoes[] = {help::kCopiaSeguranca, help::kRestauracao, help::kAbrirCnpj,
                              help::kAnoAnterior};
    help::setAnchor(this, secoes[qBound(0, m_modo, 3)]);
    m_prompt->setText(t.prompt);
    const bool abrir = m_modo == ModoAbrir;
    m_acao->setText(t.action);
    m_acao->setVisible(!abrir);
    m_ajuda->setVisible(!abrir);
    m_ok->setVisible(abrir);
    m_excluir->setVisible(abrir);
    m_cancela->setVisible(true);
    setFixedHeight(180);
}

QString TFrmAbreCnpj::raizSelecionada() const
{
    const auto sel = m_lista_w->selectedItems();
    // Column 0 holds the root. An empty answer means that no row is selected.
    return sel.isEmpty() ? QString() : sel.first()->text(0);
}

void TFrmAbreCnpj::selecaoMudou()
{
    const bool any = !m_lista_w->selectedItems().isEmpty();
    m_excluir->setEnabled(any);
    m_ok->setEnabled(any);
    m_acao->setEnabled(any);
}

bool TFrmAbreCnpj::eventFilter(QObject *watched, QEvent *event)
{
    // Only the button state changes here; the event still goes on to the list through the base
    // class.
    if (watched == m_lista_w && event->type() == QEvent::FocusOut &&
        m_lista_w->selectedItems().isEmpty())
        m_excluir->setEnabled(false);
    return QDialog::eventFilter(watched, event);
}

void TFrmAbreCnpj::btnokClick()
{
    const QString raiz = raizSelecionada();
    // The mode is tested because a double-click on a row also arrives here, in every mode. In
    // backup mode, for instance, it does nothing.
    if (m_modo != ModoAbrir || raiz.isEmpty() || !Dmquestionario())
        return;
    // When the company does not load, the dialog stays open so that another row can be chosen.
    if (openCompany(m_host, raiz))
        accept();
}

void TFrmAbreCnpj::btnexcluirClick()
{
    TDmquestionario *dm = Dmquestionario();
    const auto sel = m_lista_w->selectedItems();
    if (sel.isEmpty() || !dm)
        return;
    // The row leaves the list only after the deletion succeeded. A refusal or failure keeps it and
    // puts QryCad back on its per-company statement.
    if (!excluiEmpresa(*dm, sel.first()->text(0))) {
        dm->QryCad->close();
        dm->QryCad->setSql(QString::fromLatin1(kQryCadPorEmpresa));
        return;
    }
    // Deleting the item also takes it out of the tree, so `sel` holds a dangling pointer from here
    // on.
    delete sel.first();
    // No row stays marked after the deletion: the next one is chosen anew.
    m_lista_w->clearSelection();
    m_lista_w->setCurrentItem(nullptr);
    atualizaComandosDaLista(*dm, m_host);
    // Disabled last, because removing the current row can make Qt select a neighbour, and
    // selecaoMudou would then enable the buttons.
    m_ok->setEnabled(false);
    m_excluir->setEnabled(false);
}

// Both accept() and reject() end here, so the import flag is cleared however the dialog closes.
// The selection is read before the base class finishes the dialog.
void TFrmAbreCnpj::done(int result)
{
    // A copy, but its members refer to the host's fields, so the assignments below reach the host.
    MainWindowFields c = m_host.campos();
    c.ImportaDoCadastro = false;
    const auto sel = m_lista_w->selectedItems();
    if (m_modo != ModoAbrir && m_lista && c.ResultadoSelecao != 2)
        for (QTreeWidgetItem *i : sel)
            m_lista->append(i->text(0));
    // With "12345678" selected, the import gets SelecaoUnica true and that root in
    // EmpresaSelecionada; with no selection it gets false and an empty root.
    if (m_modo == ModoImportacao) {
        c.EmpresaSelecionada.clear();
        c.SelecaoUnica = false;
        if (sel.size() == 1) {
            c.SelecaoUnica = true;
            c.EmpresaSelecionada = sel.first()->text(0);
        }
    }
    QDialog::done(result);
}

} // namespace qov
