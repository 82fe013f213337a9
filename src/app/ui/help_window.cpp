/*
 * Shows one HTML help file beside a tree of its headings, with history, text search and link
 * handling. mostra loads the file, has montaSumario fill the tree and points the browser at the
 * wanted section. The history buttons, the tree and links within the file then move the browser,
 * whose sourceChanged signal leads to origemMudou, which records the section and selects its tree
 * entry. m_arquivo is shared by these steps: its path decides whether a link stays in the window,
 * and its anchors whether a section exists.
 */
#include "app/ui/help_window.h"

#include "base/messages.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qov
{

// A dialog-type window: the window manager keeps it above the window it
// belongs to, with the buttons of a normal window.
TFrmAjuda::TFrmAjuda(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmAjuda"));
    setWindowTitle(QStringLiteral("Ajuda - Qovaria 2024"));
    resize(900, 620);

    auto *voltar = new QToolButton(this);
    voltar->setObjectName(QStringLiteral("btnVoltar"));
    voltar->setText(QStringLiteral("< &Voltar"));
    voltar->setToolTip(QStringLiteral("Voltar à seção anterior (Alt+Esquerda)"));
    // Set after the text: setText installs the shortcut of its & mnemonic and would replace this
    // one.
    voltar->setShortcut(QKeySequence::Back);
    // Both history buttons start disabled and follow the browser's backwardAvailable and
    // forwardAvailable signals, connected below.
    voltar->setEnabled(false);
    auto *avancar = new QToolButton(this);
    avancar->setObjectName(QStringLiteral("btnAvancar"));
    avancar->setText(QStringLiteral("&Avançar >"));
    avancar->setToolTip(QStringLiteral("Avançar para a seção seguinte do histórico (Alt+Direita)"));
    avancar->setShortcut(QKeySequence::Forward);
    avancar->setEnabled(false);
    auto *inicio = new QToolButton(this);
    inicio->setObjectName(QStringLiteral("btnInicio"));
    inicio->setText(QStringLiteral("&Início"));
    auto *rotulo = new QLabel(QStringLiteral("&Procurar:"), this);
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("edtProcurar"));
    m_busca->setPlaceholderText(QStringLiteral("texto a procurar (Enter: próxima ocorrência)"));
    m_busca->setClearButtonEnabled(true);
    rotulo->setBuddy(m_busca);
    auto *procurar = new QPushButton(QStringLiteral("Procurar"), this);
    procurar->setObjectName(QStringLiteral("btnProcurar"));
    auto *pdf = new QPushButton(QStringLiteral("Versão para impressão"), this);
    pdf->setObjectName(QStringLiteral("btnImpressao"));
    pdf->setToolTip(QStringLiteral("Abre o guia em PDF (help.pdf) para imprimir"));

    auto *barra = new QHBoxLayout;
    barra->addWidget(voltar);
    barra->addWidget(avancar);
    barra->addWidget(inicio);
    barra->addSpacing(12);
    barra->addWidget(rotulo);
    barra->addWidget(m_busca, 1);
    barra->addWidget(procurar);
    barra->addSpacing(12);
    barra->addWidget(pdf);

    m_sumario = new QTreeWidget(this);
    m_sumario->setObjectName(QStringLiteral("tvSumario"));
    m_sumario->setHeaderLabel(QStringLiteral("Sumário"));
    m_sumario->header()->setStretchLastSection(true);
    m_navegador = new QTextBrowser(this);
    m_navegador->setObjectName(QStringLiteral("txtAjuda"));
    // Links are followed here: sections inside the window, documents and
    // web pages by the desktop.
    m_navegador->setOpenLinks(false);
    auto *divisor = new QSplitter(this);
    divisor->addWidget(m_sumario);
    divisor->addWidget(m_navegador);
    // Only the text pane stretches, so a wider window leaves the contents at their width.
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({260, 640});

    m_situacao = new QLabel(this);
    m_situacao->setObjectName(QStringLiteral("lblSituacao"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(divisor, 1);
    layout->addWidget(m_situacao);

    // A plain QWidget, unlike QDialog, does not close on Escape by itself.
    auto *fechar = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(fechar, &QShortcut::activated, this, &QWidget::close);
    connect(voltar, &QToolButton::clicked, m_navegador, &QTextBrowser::backward);
    connect(avancar, &QToolButton::clicked, m_navegador, &QTextBrowser::forward);
    connect(m_navegador, &QTextBrowser::backwardAvailable, voltar, &QToolButton::setEnabled);
    connect(m_navegador, &QTextBrowser::forwardAvailable, avancar, &QToolButton::setEnabled);
    // The URL has no fragment, so this goes to the beginning of the file; before a file is loaded
    // the path is empty and the button does nothing.
    connect(inicio, &QToolButton::clicked, this, [this] {
        if (!m_arquivo.path().isEmpty())
            m_navegador->setSource(QUrl::fromLocalFile(m_arquivo.path()));
    });
    connect(m_navegador, &QTextBrowser::anchorClicked, this, &TFrmAjuda::linkClicado);
    connect(m_navegador, &QTextBrowser::sourceChanged, this, &TFrmAjuda::origemMudou);
    // Rebuilds the section's URL from the open file and the anchor that montaSumario stored in the
    // item.
    connect(m_sumario, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        QUrl url = QUrl::fromLocalFile(m_arquivo.path());
        url.setFragment(item->data(0, Qt::UserRole).toString());
        m_navegador->setSource(url);
    });
    // Signal to signal: a single click on an entry opens it just as activating it from the
    // keyboard does.
    connect(m_sumario, &QTreeWidget::itemClicked, m_sumario, &QTreeWidget::itemActivated);
    connect(m_busca, &QLineEdit::returnPressed, this, &TFrmAjuda::procura);
    connect(procurar, &QPushButton::clicked, this, &TFrmAjuda::procura);
    // The relative name is resolved by linkClicado against the help file, so the PDF is looked for
    // in the same folder: for /g/help.html it is /g/help.pdf.
    connect(pdf, &QPushButton::clicked, this,
            [this] { linkClicado(QUrl(QStringLiteral("help.pdf"))); });
}

// A file that does not load ends the call before the window is touched. A missing section does
// not: the file still opens at its beginning, and only the answer is false.
bool TFrmAjuda::mostra(const QString &path, const QString &anchor)
{
    const QString nome = QFileInfo(path).fileName();
    if (path != m_arquivo.path()) {
        // Loaded into a local object first, so a failed load leaves m_arquivo in step with the
        // text and tree already on screen.
        help::HelpFile arquivo;
        if (!arquivo.load(path)) {
            CaixaErro(help::textoArquivoAusente(nome));
            return false;
        }
        m_arquivo = arquivo;
        m_navegador->clearHistory();
        m_navegador->setSource(QUrl::fromLocalFile(path));
        // Needs the new m_arquivo, whose headings it reads.
        montaSumario();
    }
    bool achou = true;
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty()) {
        if (m_arquivo.hasAnchor(anchor)) {
            url.setFragment(anchor);
        } else {
            achou = false;
            CaixaAviso(help::textoSecaoAusente(anchor, nome));
        }
    }
    // Over a modal dialog the help must be modal too, or the dialog would
    // keep it from being read; otherwise it stays beside the program's windows.
    QWidget *modal = QApplication::activeModalWidget();
    const Qt::WindowModality modalidade =
        modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    // Qt ignores a change of modality on a visible window, so it is hidden first and the show()
    // below brings it back.
    if (windowModality() != modalidade) {
        hide();
        setWindowModality(modalidade);
    }
    show();
    raise();
    activateWindow();
    m_navegador->setSource(url);
    // Called directly so that the section, status line and tree selection are right whether or not
    // the browser reports a change, and because the tree may have been rebuilt after the first
    // setSource.
    origemMudou(url);
    return achou;
}

// Makes a tree of two levels at most. Headings of levels 1, 2, 3, 4, 2 give two top entries, the
// first with the level 3 and level 4 headings side by side under it.
void TFrmAjuda::montaSumario()
{
    m_sumario->clear();
    // The latest level 2 heading; while it is null, deeper headings go to the top level instead of
    // being lost.
    QTreeWidgetItem *pai = nullptr;
    for (const help::HelpFile::Heading &h : m_arquivo.headings()) {
        if (h.level < 2)
            continue;
        QTreeWidgetItem *item =
            (h.level == 2 || !pai) ? new QTreeWidgetItem(m_sumario) : new QTreeWidgetItem(pai);
        if (h.level == 2)
            pai = item;
        item->setText(0, h.title);
        item->setToolTip(0, h.title);
        // The key of the entry: the activation handler builds its URL from it, and origemMudou
        // compares it with the section on screen.
        item->setData(0, Qt::UserRole, h.anchor);
    }
    m_sumario->expandAll();
}

// Sorts a link into three cases: a section of the open file, shown here; another local file,
// opened by the desktop; and any other address, also handed to the desktop.
void TFrmAjuda::linkClicado(const QUrl &link)
{
    const QUrl base = QUrl::fromLocalFile(m_arquivo.path());
    const QUrl url = base.resolved(link);
    // toLocalFile leaves the fragment out, so "#x", resolved to the open file plus a fragment,
    // still compares equal to its path.
    if (url.isLocalFile() && url.toLocalFile() == m_arquivo.path()) {
        // An empty fragment passes, as it means the file itself; an unknown one is reported and
        // the text stays where it is.
        if (!url.fragment().isEmpty() && !m_arquivo.hasAnchor(url.fragment())) {
            CaixaAviso(
                help::textoSecaoAusente(url.fragment(), QFileInfo(m_arquivo.path()).fileName()));
            return;
        }
        m_navegador->setSource(url);
        return;
    }
    if (url.isLocalFile()) {
        const QString nome = QFileInfo(url.toLocalFile()).fileName();
        // The file's existence is tested first, so the desktop is not asked to open a missing one;
        // both failures give the same message.
        if (!QFileInfo::exists(url.toLocalFile()) || !QDesktopServices::openUrl(url))
            CaixaAviso(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(nome));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        CaixaAviso(QStringLiteral("Não foi possível abrir o endereço %1 no navegador.")
                       .arg(url.toString()));
}

void TFrmAjuda::origemMudou(const QUrl &url)
{
    m_secao = url.fragment();
    m_situacao->clear();
    // The contents follow the section on screen.
    const QList<QTreeWidgetItem *> itens =
        m_sumario->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    // The first entry with the anchor wins if several share it.
    for (QTreeWidgetItem *item : itens) {
        if (item->data(0, Qt::UserRole).toString() == m_secao) {
            // Changing the current item does not emit itemActivated, so this selection does not
            // start another navigation.
            m_sumario->setCurrentItem(item);
            m_sumario->scrollToItem(item);
            return;
        }
    }
    // No entry carries this anchor, so none is left marked as the current section.
    m_sumario->setCurrentItem(nullptr);
}

// find starts at the text cursor and selects what it finds, so calling this again moves on to the
// next occurrence.
bool TFrmAjuda::procura()
{
    // A field with nothing but blanks counts as empty and leaves the text and the status line
    // alone.
    const QString texto = m_busca->text().trimmed();
    if (texto.isEmpty())
        return false;
    if (m_navegador->find(texto))
        return true;
    // Past the last occurrence: again from the top.
    QTextCursor inicio = m_navegador->textCursor();
    // The cursor goes to the start so that the second find covers the part before the old position
    // too; if that also fails, the text is nowhere. A sole occurrence is found again this way.
    inicio.movePosition(QTextCursor::Start);
    m_navegador->setTextCursor(inicio);
    if (m_navegador->find(texto)) {
        m_situacao->setText(QStringLiteral("A busca recomeçou do início do guia."));
        return true;
    }
    m_situacao->setText(QStringLiteral("Texto não encontrado: \"%1\".").arg(texto));
    return false;
}

} // namespace qov
