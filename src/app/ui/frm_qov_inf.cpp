/*
 * Runs the main window: it builds the menus, tool bar, status bar and error panel around one
 * command table, and sends each triggered command to a feature hook or to a method here. A command
 * is enabled when its wanted state and its availability are both true, and opening or closing a
 * questionnaire changes the wanted states as a group. The critique fills the error list owned by
 * this window; a click on an entry puts the fields to visit into the shared errorFocus() state
 * before the questionnaire is told to change topic. Closing first passes the checks that can
 * refuse it, and only then releases the shared objects and work files.
 */
#include "app/ui/frm_qov_inf.h"
#include "app/ui/features.h"
#include "app/ui/main_window_adapter.h"

#include <utility>

#include "app/calculator.h"
#include "app/ui/about_box.h"
#include "app/ui/icones.h"
#include "app/ui/lista_erros.h"
#include "app/work_files.h"
#include "base/bloqueio.h"
#include "base/error_focus.h"
#include "base/help_topics.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/ui/cursor_stack.h"
#include "critique/focus_lists.h"
#include "critique/motor_critica.h"
#include "data/company_lock.h"
#include "data/maintenance.h"
#include "entry/topics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qov
{

namespace
{
// The error list's title; a note follows it while the list is out of date.
const char *const kTituloLista = " Lista de Erros";
} // namespace

namespace
{

const QString kNenhumErro = QStringLiteral("Nenhum Erro Encontrado!");
const QString kExibirLista = QStringLiteral("Exibir Lista de Erros");
const QString kOcultarLista = QStringLiteral("Ocultar Lista de Erros");
const QString kSemImpressora =
    QStringLiteral("Não existe nenhuma impressora instalada no sistema.");
// Height in pixels of the error panel when it is first shown, and again after the list has been
// emptied.
constexpr int kAlturaPainel = 90;

// One row per command, found by its Cmd value. A row added or moved without the same change in the
// enum would give the later commands the wrong texts, icons and guard.
struct DefComando {
    const char *menu;
    const char *texto;
    const char *botao; // nullptr: menu item only
    const char *dica;
    const char *icone;
    bool guarda; // runs GuardaJustificativa first
};

// In the order of TFrmQovInf::Cmd.
const DefComando kComandos[TFrmQovInf::NumCmds] = {
    {"mnCadastrar", "&Cadastrar CNPJ", "SbNovoCnpj", "Cadastrar  CNPJ ", "document-new", false},
    {"mnAbrir", "&Abrir CNPJ", "sbAbreCnpj", "Abrir CNPJ", "document-open", false},
    {"mnfechar", "&Fechar CNPJ", "spFechar", "Fechar CNPJ", "window-close", true},
    {"mnConfigImp", "C&onfigurar Impressora...", "SpConfigImp", "Configurar a Impressora",
     "document-page-setup", true},
    {"mnQuestBranco", "Questionário em &Branco", "SpQuestBranco", "Imprimir questionário em branco",
     "document-print", true},
    {"mnQuestPre", "Questionário &Preenchido", "spQuestPre", "Imprimir questionário preenchido",
     "document-print-preview", true},
    {"mnVerPendencia", "&Verificar Pendências", "spcritica", "Verificar Pendências",
     "tools-check-spelling", true},
    {"mnVerErros", "Exibir Lista de &Erros", "spVerErros", "Exibir Lista de Erros",
     "dialog-warning", true},
    {"mnTransmitir", "&Gravar Questionário para envio ao ZUNK...", "SbInternet",
     "Gravar Questionário para envio ao ZUNK", "document-save", true},
    {"TransmitirQuestionrioviaInternet1", "&Transmitir Questionário via Internet", "SpeedButton1",
     "Transmitir Questionário via Internet", "network-transmit", false},
    {"PesquisarEmpresanaInternet1", "&Pesquisar Empresa na Internet", "spLocaliza",
     "Pesquisar Empresa na Internet", "system-search", false},
    {"mnObterRecibo", "&Obter Recibo de Entrega", nullptr, "Obter Recibo de Entrega", nullptr,
     false},
    {"mnSair", "&Sair", "SbExit", "Sair do Programa", "application-exit", false},
    {"mnCalculadora", "&Calculadora", "SbCalculadora", "Calculadora", "accessories-calculator",
     false},
    {"mnBackup", "Cópia de &Segurança", "SbBackup", "Gerar Cópia de Segurança", "media-tape",
     false},
    {"mnRestore", "&Restaurar Dados", "Sbrestore", "Restaurar dados (cópia de segurança)",
     "document-revert", false},
    {"mnImportar", "Importar Dados", "SpImportar", "Importar Dados", "folder-download", false},
    {"mnReparar", "Reparar Banco de Dados", "spRepararBanco", "Reparar Banco de Dados",
     "preferences-system", false},
    {"mnImportarArquivo", "Importar Questionário", nullptr, "Importar Questionário", nullptr,
     false},
    {"mnConteudo", "&Conteúdo Geral", "SbHelp", "Conteúdo Geral", "help-contents", false},
    {"mnManualImportacao", "Manual de Importação", nullptr, "Manual de Importação", nullptr, false},
    {"mnLeiauteImportacaoCSV", "Layout de Importação em CSV", nullptr,
     "Layout de Importação em CSV", nullptr, false},
    {"mnAlteracoesLeiauteImportacao", "Alterações no Layout de Importação (2024)", nullptr,
     "Alterações no Layout de Importação (2024)", nullptr, false},
    {"MnPerfuntasFrequentes", "FAQ - Perguntas frequentes", nullptr, "FAQ - Perguntas frequentes",
     nullptr, false},
    {"mnSobre", "&Sobre o Programa...", nullptr, "Sobre o Programa", "help-about", true},
    {"mnPainelEmpresas", "&Painel das Empresas", nullptr, "Painel das Empresas", nullptr, false},
};

// The documents shipped beside the program.
const char *documentoDe(TFrmQovInf::Cmd cmd)
{
    // Commands without a document give nullptr. abreDocumento also compares the names returned
    // here to choose a fallback document and the wording of its message, so a renamed file needs a
    // change in this one place only.
    switch (cmd) {
    case TFrmQovInf::Conteudo:
        return "help.pdf";
    case TFrmQovInf::ManualImportacao:
        return "QOV.pdf";
    case TFrmQovInf::LeiauteCsv:
        return "ModelodePreenchimento_QOV2024.xlsx";
    case TFrmQovInf::AlteracoesLeiaute:
        return "Alteracoes_Leiaute_QOV_2024.pdf";
    case TFrmQovInf::Faq:
        return "FAQ_Perguntas_Frequentes_QOV_2024.pdf";
    default:
        return nullptr;
    }
}
} // namespace

TFrmQovInf::TFrmQovInf(QWidget *parent) : TFormFrame(parent), m_erros(std::make_unique<ErrorList>())
{
    Ampulheta ampulheta;
    setObjectName(QStringLiteral("FrmQovInf"));
    resize(700, 473);
    setWindowIcon(iconeShell(QStringLiteral("emblem-documents")));
    // The window is published as the shell from here on; the destructor withdraws it only if it is
    // still the registered one.
    setShell(this);

    // 1. no pending operation; the background tile and the centred logo
    OperacaoPendente.clear();
    mdiArea()->setFundo(imagemFundo());
    mdiArea()->setLogo(imagemLogo());
    // Mode 0 centres the logo, and the offsets then play no part.
    mdiArea()->setModoLogo(0);

    // The order matters: criaMenus and criaBarra only place the actions that criaComandos has
    // made, and criaPainelErros moves the MDI area, already the central widget, into a splitter.
    criaComandos();
    criaMenus();
    criaBarra();
    criaPainelErros();
    // 2. hints go to the status bar (see event())
    criaStatus();

    // 3. the application context
    setContexto(this);
    m_anoReferencia = QLatin1String(settings::AnoReferencia);
    // 4. the critique's shared objects start empty
    CamposFocus().clear();
    ConfirmaErro().clear();
    // 5. the version panel
    m_status[1]->setText(
        QStringLiteral("Versão %1 - %2")
            .arg(QLatin1String(settings::Versao), QLatin1String(settings::DataVersao)));
    // 6. the title
    m_titulo = QStringLiteral("Qovaria - %1").arg(m_anoReferencia);
    setWindowTitle(m_titulo);
    // 7. the previous-year import names the year before
    const QString importar =
        QStringLiteral("Importar Dados de %1").arg(m_anoReferencia.toInt() - 1);
    // With 2024 as the reference year the item reads "Importar Dados de 2023". The table holds
    // only the fixed text "Importar Dados", so both actions are renamed here, after criaComandos.
    m_cmds[Importar].menu->setText(importar);
    m_cmds[Importar].menu->setStatusTip(importar);
    m_cmds[Importar].botao->setToolTip(importar);
    m_cmds[Importar].botao->setStatusTip(importar);
    // 8. process-wide formats
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // 9. the application help file
    // (where the program keeps it: beside it or in its docs folder)
    QString ajuda = help::findFile(settings::documentFolders(), m_anoReferencia);
    // When no help file is found, the place where it is expected beside the program is recorded
    // instead. mostraAjuda does not use this value: it searches the folders again at each call.
    if (ajuda.isEmpty())
        ajuda = QDir(settings::programFolder()).filePath(help::fileName(m_anoReferencia));
    m_arquivoAjuda =
        QUrl::fromLocalFile(ajuda).toString().replace(QLatin1Char('\\'), QLatin1Char('/'));

    // The printing commands ask this each time they run, so the answer follows the printers
    // present at that moment.
    temImpressora = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };

    // Help: the windows below ask for a section through the help hook, and F1
    // anywhere in the program opens the section of the window with the focus.
    help::setMostraAjuda([this](const QString &anchor) { mostraAjuda(anchor); });
    // An application-wide filter sees the events of other windows too, so eventFilter must pass on
    // whatever it does not handle.
    qApp->installEventFilter(this);

    // The state before the data module reports: no company registered.
    aplicaEstado(SemEmpresa);
    // Filling the hooks enables nothing by itself; atualizaDisponiveis turns their presence into
    // enabled actions, so it has to come after installFeatures.
    m_features = ShellFeatures();
    installFeatures(m_features);
    atualizaDisponiveis();
}

TFrmQovInf::~TFrmQovInf()
{
    // The shell and the context are cleared only while they still point here, so another window
    // that has registered itself meanwhile keeps its place. The help hook captures this window and
    // must go before the window does. The help window is deleted by hand because its parent may be
    // a dialog instead of this window.
    if (shell() == this)
        setShell(nullptr);
    help::setMostraAjuda(nullptr);
    delete m_ajuda;
    if (&contexto() == this)
        setContexto(nullptr);
}

// ---------------------------------------------------------------- building

QAction *TFrmQovInf::novaAcao(const QString &nome, const QString &texto, const QString &dica)
{
    // The window owns the action, whether or not it is ever placed in a menu or on the bar. The
    // status tip is what event() later writes into the first status panel.
    auto *a = new QAction(texto, this);
    a->setObjectName(nome);
    a->setToolTip(dica);
    a->setStatusTip(dica);
    return a;
}

void TFrmQovInf::criaComandos()
{
    // A command has up to two separate actions because the menu item and the button can differ in
    // state, as with the blank questionnaire, and because executa needs to know which of them was
    // used. Rows without a button name get no second action, so botao must be tested before use.
    for (int i = 0; i < NumCmds; ++i) {
        const DefComando &d = kComandos[i];
        const Cmd cmd = Cmd(i);
        Comando &c = m_cmds[i];
        const QString dica = QString::fromUtf8(d.dica);
        c.menu = novaAcao(QLatin1String(d.menu), QString::fromUtf8(d.texto), dica);
        connect(c.menu, &QAction::triggered, this, [this, cmd] { executa(cmd, false); });
        if (d.botao) {
            // The button takes the hint as its text, which carries no & mnemonic.
            c.botao = novaAcao(QLatin1String(d.botao), dica, dica);
            c.botao->setIcon(iconeShell(QLatin1String(d.icone)));
            connect(c.botao, &QAction::triggered, this, [this, cmd] { executa(cmd, true); });
        }
        if (d.icone)
            c.menu->setIcon(iconeShell(QLatin1String(d.icone)));
    }
    // The shortcuts belong to the menu actions, so a key press reaches executa as a menu command
    // and meets its locked-menu test. F1 gets this far only when eventFilter found no help section
    // for the widget with the focus.
    m_cmds[Reparar].menu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_cmds[Conteudo].menu->setShortcut(QKeySequence(Qt::Key_F1));
}

void TFrmQovInf::criaMenus()
{
    QMenuBar *barra = menuBar();
    barra->setObjectName(QStringLiteral("mmMain"));
    // A negative number in the list stands for a separator. menuPai records the menu whose lock
    // executa checks before running the command.
    auto adiciona = [this](QMenu *menu, std::initializer_list<int> cmds) {
        for (int c : cmds) {
            if (c < 0) {
                menu->addSeparator();
                continue;
            }
            menu->addAction(m_cmds[c].menu);
            m_cmds[c].menuPai = menu;
        }
    };

    m_mnArquivo = barra->addMenu(QStringLiteral("&Arquivo"));
    m_mnArquivo->setObjectName(QStringLiteral("mnArquivo"));
    adiciona(m_mnArquivo, {Cadastrar, Abrir, Fechar, -1, ConfigImp});
    QMenu *imprimir = m_mnArquivo->addMenu(QStringLiteral("&Imprimir"));
    imprimir->setObjectName(QStringLiteral("mnImprimir"));
    imprimir->setIcon(iconeShell(QStringLiteral("document-print")));
    adiciona(imprimir, {QuestBranco, QuestPre});
    // adiciona has just recorded the "Imprimir" submenu as the parent of these two. It is replaced
    // by "Arquivo" because a lock disables the top menu, and executa looks at the recorded menu
    // only, not at the menus above it.
    m_cmds[QuestBranco].menuPai = m_cmds[QuestPre].menuPai = m_mnArquivo;
    adiciona(m_mnArquivo, {-1, Gravar, TransmitirInternet, ObterRecibo, Pesquisar, -1, Sair});

    m_mnFerramentas = barra->addMenu(QStringLiteral("&Ferramentas"));
    m_mnFerramentas->setObjectName(QStringLiteral("mnFerramentas"));
    adiciona(m_mnFerramentas, {VerPendencia, VerErros, -1, Calculadora, -1, Backup, Restore, -1,
                               Importar, ImportarArquivo, -1, Reparar, -1, PainelEmpresas});

    m_mnAjuda = barra->addMenu(QStringLiteral("Aj&uda"));
    m_mnAjuda->setObjectName(QStringLiteral("mnAjuda"));
    adiciona(m_mnAjuda, {Conteudo});
    QMenu *importacao = m_mnAjuda->addMenu(QStringLiteral("Importação de Questionário"));
    importacao->setObjectName(QStringLiteral("mnImportacaoQuestionario"));
    // These items keep their own submenu as menuPai; neither lock in this class touches the help
    // menus, so the documents stay within reach during a pending operation.
    adiciona(importacao, {ManualImportacao, LeiauteCsv, AlteracoesLeiaute});
    adiciona(m_mnAjuda, {Faq, -1, Sobre});
}

void TFrmQovInf::criaBarra()
{
    m_toolBar = new QToolBar(QStringLiteral("ToolBar"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    // Without this policy a right click on the bar would open the main window's own menu, which
    // can hide the bar.
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // Only commands with a button name in kComandos can stand here, since the loop uses their
    // botao. ObterRecibo, for example, has none.
    const int ordem[] = {Cadastrar, Abrir,        Fechar,
                         -1,        VerPendencia, VerErros,
                         -1,        Gravar,       TransmitirInternet,
                         Pesquisar, -1,           Calculadora,
                         Backup,    Restore,      Importar,
                         -1,        ConfigImp,    QuestBranco,
                         QuestPre,  -1,           Reparar,
                         -1,        Conteudo,     Sair};
    for (int c : ordem) {
        if (c < 0) {
            m_toolBar->addSeparator();
            continue;
        }
        m_toolBar->addAction(m_cmds[c].botao);
        if (QWidget *w = m_toolBar->widgetForAction(m_cmds[c].botao))
            w->setObjectName(m_cmds[c].botao->objectName());
    }
}

void TFrmQovInf::criaStatus()
{
    // Hints are written into the first label by event() and not through showMessage, because a
    // temporary message would cover both labels, the version included.
    QStatusBar *barra = statusBar();
    barra->setObjectName(QStringLiteral("StatusBar"));
    barra->setSizeGripEnabled(true);
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new QLabel(barra);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        m_status[i]->setContentsMargins(4, 0, 4, 0);
    }
    m_status[0]->setFixedWidth(600);
    m_status[0]->setText(QStringLiteral("Pronto..."));
    m_status[1]->setFixedWidth(200);
    m_status[1]->setAlignment(Qt::AlignCenter);
    barra->addWidget(m_status[0]);
    barra->addWidget(m_status[1]);
}

void TFrmQovInf::criaPainelErros()
{
    // The MDI area is taken out before the splitter replaces it; setCentralWidget deletes the
    // widget it replaces, and the area would be lost.
    QWidget *mdi = takeCentralWidget();
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(3);
    m_splitter->setChildrenCollapsible(false);

    m_panel2 = new QWidget(m_splitter);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    // The 17 pixels leave room for the 15-pixel title, so dragging the splitter cannot hide the
    // bar that closes the panel.
    m_panel2->setMinimumHeight(2 + 15);
    auto *layout = new QVBoxLayout(m_panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_panListTitle = new QFrame(m_panel2);
    m_panListTitle->setObjectName(QStringLiteral("panListTitle"));
    m_panListTitle->setFixedHeight(15);
    m_panListTitle->setAutoFillBackground(true);
    QPalette pal = m_panListTitle->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_panListTitle->setPalette(pal);
    const QString dicaTitulo =
        QStringLiteral("Clique aqui  para fechar a janela \"Lista de Erros\"");
    m_panListTitle->setToolTip(dicaTitulo);
    m_panListTitle->setStatusTip(dicaTitulo);
    m_panListTitle->setCursor(Qt::PointingHandCursor);
    // A plain QFrame has no click signal; eventFilter recognizes the mouse release on the title
    // and closes the panel.
    m_panListTitle->installEventFilter(this);
    auto *titulo = new QHBoxLayout(m_panListTitle);
    titulo->setContentsMargins(0, 0, 8, 0);
    titulo->setSpacing(24);
    QFont negrito = m_panListTitle->font();
    negrito.setBold(true);
    negrito.setPixelSize(11);
    auto rotulo = [&](const QString &nome, const QString &texto) {
        auto *l = new QLabel(texto, m_panListTitle);
        l->setObjectName(nome);
        l->setFont(negrito);
        l->setPalette(pal);
        // The labels let the mouse through, so a click on their text counts as a click on the
        // title frame.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    titulo->addWidget(rotulo(QStringLiteral("lblListTitle"), QString::fromLatin1(kTituloLista)));
    titulo->addStretch(1);
    titulo->addWidget(rotulo(QStringLiteral("lblDuploClick"),
                             QStringLiteral("[Duplo Click no Erro=Detalhes do Erro]")));
    titulo->addWidget(
        rotulo(QStringLiteral("lblClickDireito"),
               QStringLiteral("[Click no Erro c/botão  direito do mouse = Imprime Erros]")));
    layout->addWidget(m_panListTitle);

    m_lista = new TListaErros(m_panel2);
    m_lista->setModelo(m_erros.get());
    layout->addWidget(m_lista, 1);
    connect(m_lista, &TListaErros::clicado, this, &TFrmQovInf::lstListErrosClick);
    connect(m_lista, &TListaErros::detalhesPedidos, this, [this] { mostraDetalhesErro(); });

    m_pmnImpErros = new QMenu(this);
    m_pmnImpErros->setObjectName(QStringLiteral("PMnImpErros"));
    m_mnImprimirErros = m_pmnImpErros->addAction(QStringLiteral("Imprimir Erros"));
    m_mnImprimirErros->setObjectName(QStringLiteral("mnImprimirErros"));
    m_mnImprimirErros->setIcon(iconeShell(QStringLiteral("document-print")));
    connect(m_mnImprimirErros, &QAction::triggered, this, &TFrmQovInf::imprimeErros);
    m_pmnImpErros->addSeparator();
    QAction *copiar = m_pmnImpErros->addAction(QStringLiteral("Copiar"));
    copiar->setObjectName(QStringLiteral("mnCopiar"));
    copiar->setIcon(iconeShell(QStringLiteral("edit-copy")));
    copiar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copiar->setShortcutContext(Qt::WidgetShortcut);
    connect(copiar, &QAction::triggered, this, &TFrmQovInf::copiaErros);
    QAction *todos = m_pmnImpErros->addAction(QStringLiteral("Selecionar tudo"));
    todos->setObjectName(QStringLiteral("mnSelecionarTudo"));
    todos->setIcon(iconeShell(QStringLiteral("edit-select-all")));
    todos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    todos->setShortcutContext(Qt::WidgetShortcut);
    connect(todos, &QAction::triggered, this, &TFrmQovInf::selecionaTodosErros);
    // The two actions are added to the list as well as to the pop-up menu: with widget scope their
    // shortcuts work only for a widget that holds them, and only while it has the focus. Ctrl+C
    // and Ctrl+A therefore keep their usual meaning in other fields.
    m_lista->addAction(copiar);
    m_lista->addAction(todos);
    connect(m_lista, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_mnImprimirErros->setVisible(true);
        // For a scroll area the requested position is in viewport coordinates, so it is mapped
        // from the viewport; mapping from the list itself would misplace the menu by any header or
        // frame.
        m_pmnImpErros->popup(m_lista->viewport()->mapToGlobal(pos));
    });

    m_splitter->addWidget(m_panel2);
    m_splitter->addWidget(mdi);
    // When the window is resized, the extra height goes to the MDI area and the error panel keeps
    // its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
    m_panel2->hide();
}

// ---------------------------------------------------------------- states

void TFrmQovInf::setEstado(Cmd cmd, bool on)
{
    m_cmds[cmd].estadoMenu = m_cmds[cmd].estadoBotao = on;
    atualiza(cmd);
}

void TFrmQovInf::setEstadoMenu(Cmd cmd, bool on)
{
    // The button keeps the state it had. The blank questionnaire relies on this: opening a company
    // turns off its menu item only.
    m_cmds[cmd].estadoMenu = on;
    atualiza(cmd);
}

void TFrmQovInf::atualiza(Cmd cmd)
{
    Comando &c = m_cmds[cmd];
    // Wanted state and availability are kept apart so that neither erases the other. A command
    // that is wanted but has no hook stays disabled, and becomes enabled when setFeatures brings
    // the hook, without another setEstado call.
    c.menu->setEnabled(c.estadoMenu && c.disponivel);
    if (c.botao)
        c.botao->setEnabled(c.estadoBotao && c.disponivel);
}

void TFrmQovInf::atualizaDisponiveis()
{
    const ShellFeatures &f = m_features;
    // Read by position, like kComandos: entry i belongs to Cmd(i), and an entry left off the end
    // would silently be false. A false entry keeps both actions disabled, which is what lets
    // executa and its helpers call these hooks without testing them first.
    const bool disponiveis[NumCmds] = {
        bool(f.novoCnpj),
        bool(f.abrirCnpj),
        bool(f.fecharCnpj),
        true, // ConfigImp
        bool(f.imprimirQuestionario),
        bool(f.imprimirQuestionario),
        motorCriticaDisponivel(),
        true, // VerErros
        bool(f.gravarQuestionario),
        bool(f.transmitir),
        true, // Pesquisar
        bool(f.obterRecibo),
        true, // Sair
        true, // Calculadora
        bool(f.backup),
        bool(f.restaurar),
        bool(f.importarAnoAnterior),
        true, // Reparar
        bool(f.importarArquivo),
        true,
        true,
        true,
        true,
        true, // documents
        true, // Sobre
        bool(f.painelEmpresas),
    };
    for (int i = 0; i < NumCmds; ++i) {
        m_cmds[i].disponivel = disponiveis[i];
        atualiza(Cmd(i));
    }
    // This action belongs to the error list's pop-up menu and not to the command table, so its
    // availability is set separately.
    m_mnImprimirErros->setEnabled(bool(f.imprimirErros));
}

void TFrmQovInf::setFeatures(const ShellFeatures &features)
{
    // The whole set is replaced: a hook left empty in the argument disables its command, even if
    // the constructor had installed one.
    m_features = features;
    atualizaDisponiveis();
}

void TFrmQovInf::aplicaEstado(Estado estado)
{
    // With a company open, Fechar, VerPendencia, QuestPre and Gravar are on, and Cadastrar, Abrir,
    // Backup, Restore, Importar and Reparar are off. With companies registered but none open,
    // those six are on and of the first four only Gravar stays on. With no company at all, Abrir,
    // Backup and Gravar are off too, leaving Cadastrar, Restore, Importar and Reparar.
    const bool nenhuma = estado == SemEmpresa;
    const bool aberta = estado == EmpresaAberta;
    setEstado(Cadastrar, !aberta);
    setEstado(Abrir, estado == EmpresasSemAberta);
    setEstado(Fechar, aberta);
    setEstado(VerPendencia, aberta);
    // An open company does not switch this command on by itself; spcriticaClick does so when the
    // critique has found errors.
    if (!aberta)
        setEstado(VerErros, false);
    setEstadoMenu(QuestBranco, !aberta);
    setEstado(QuestPre, aberta);
    setEstado(Gravar, !nenhuma);
    setEstado(Backup, estado == EmpresasSemAberta);
    setEstado(Restore, !aberta);
    setEstado(Importar, !aberta);
    setEstado(Reparar, !aberta);
}

void TFrmQovInf::setCompanyListCommandsEnabled(bool enabled)
{
    // Abrir, Backup and Gravar need at least one registered company. What is set here lasts until
    // the next aplicaEstado decides them again.
    setEstado(Abrir, enabled);
    setEstado(Backup, enabled);
    setEstado(Gravar, enabled);
}

void TFrmQovInf::empresaAbrindo()
{
    // Keeps a second company from being registered or opened while one is on its way;
    // questionarioExibido then sets the complete state.
    setEstado(Cadastrar, false);
    setEstado(Abrir, false);
}

void TFrmQovInf::questionarioExibido(IJanelaQuestionario *janela, const QString &empresa)
{
    m_questionario = janela;
    // The widget is tracked beside the interface because the interface pointer cannot tell when
    // its window has been destroyed.
    m_janelaQuestionario = janela ? janela->janela() : nullptr;
    m_empresaAtual = empresa;
    aplicaEstado(EmpresaAberta);
}

IJanelaQuestionario *TFrmQovInf::janelaQuestionario() const
{
    // Callers should ask here and not read m_questionario directly: once the tracked widget is
    // gone the answer is nullptr, even if questionarioFechado has not run.
    return m_janelaQuestionario ? m_questionario : nullptr;
}

void TFrmQovInf::questionarioFechado()
{
    m_questionario = nullptr;
    m_janelaQuestionario = nullptr;
    m_empresaAtual.clear();
    // The head-office chapter locks the shell while its suffix is invalid; the
    // lock cannot outlive the questionnaire, which alone can lift it. A pending
    // operation of the activity chapter keeps its own lock.
    if (std::exchange(m_bloqueioSede, false) && OperacaoPendente.isEmpty())
        setBloqueioSede(false);
    aplicaEstado(EmpresasSemAberta);
    // The list of the closed company goes away with its window.
    limpaListaErros();
    // These flags outlive the window. HaErros lets marcaListaDesatualizada act, and ListaAtiva
    // lets a click navigate and the details open, so left set they would keep referring to the
    // closed company.
    ErrorFocusState &ef = errorFocus();
    ef.ListaAtiva = ef.HaErros = false;
    ef.clearNavigation();
    setDicaVerErros(false);
    setEstado(VerErros, false);
    setEstado(Gravar, true);
}

void TFrmQovInf::listaAtualizada()
{
    // Only the mark and the title note are taken back. The grey text stays until spcriticaClick or
    // spVerErrosClick sets another colour.
    m_listaDesatualizada = false;
    if (auto *l = m_panListTitle->findChild<QLabel *>(QStringLiteral("lblListTitle")))
        l->setText(QString::fromLatin1(kTituloLista));
}

void TFrmQovInf::marcaListaDesatualizada()
{
    // Called on every field change, so it leaves at once when there is nothing to do: during the
    // critique, whose own saving changes fields, when the list is already marked, or when the last
    // run found no errors. The marked entries remain in the list.
    if (m_criticando || m_listaDesatualizada || !errorFocus().HaErros)
        return;
    m_listaDesatualizada = true;
    m_lista->setCorTexto(Qt::gray);
    if (auto *l = m_panListTitle->findChild<QLabel *>(QStringLiteral("lblListTitle")))
        l->setText(QString::fromLatin1(kTituloLista) +
                   QStringLiteral(" (desatualizada: Execute a verificação novamente)"));
}

void TFrmQovInf::limpaListaErros()
{
    listaAtualizada();
    // The command states and the flags other than PainelVisivel are left to the caller, as
    // questionarioFechado shows.
    m_erros->clear();
    m_panel2->hide();
    m_alturaAjustada = false; // back to the design height next time
    errorFocus().PainelVisivel = false;
}

QString TFrmQovInf::legendaErroSelecionada() const
{
    const QList<QTreeWidgetItem *> sel = m_lista->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text(0);
}

void TFrmQovInf::setComandoHabilitado(Cmd cmd, bool habilitado)
{
    if (cmd == QuestBranco)
        setEstadoMenu(cmd, habilitado);
    else
        setEstado(cmd, habilitado);
}

bool TFrmQovInf::haEmpresas(bool *falhou)
{
    *falhou = false;
    // A false answer has two meanings, no company registered or the table could not be read, and
    // falhou tells them apart; it must not be null. The database error goes no further than this
    // method, so a caller who wants the user to know has to show a message.
    TDmquestionario *dm = Dmquestionario();
    if (!dm) {
        *falhou = true;
        return false;
    }
    try {
        return dm->DbQov.hasRows(QStringLiteral("InfCad"));
    } catch (const DbError &) {
        *falhou = true;
        return false;
    }
}

void TFrmQovInf::reavaliaListaEmpresas(bool tambemBackupEEntrega)
{
    bool falhou = false;
    // A failed read counts as no company here, so the commands are switched off without a message.
    const bool ha = haEmpresas(&falhou);
    setEstado(Abrir, ha);
    if (tambemBackupEEntrega) {
        setEstado(Backup, ha);
        setEstado(Gravar, ha);
    }
}

void TFrmQovInf::setBloqueioSede(bool bloqueia)
{
    // Unlike trataBloqueio, this lock leaves the "Arquivo" menu usable and sends nothing to the
    // questionnaire. The flag lets questionarioFechado lift it when the window that set it has
    // gone.
    m_bloqueioSede = bloqueia;
    m_toolBar->setEnabled(!bloqueia);
    m_lista->setEnabled(!bloqueia);
    m_mnFerramentas->setEnabled(!bloqueia);
    // Both states are needed: the menu action greys the title in the menu bar, while executa tests
    // the menu itself before it runs a shortcut.
    m_mnFerramentas->menuAction()->setEnabled(!bloqueia);
}

bool TFrmQovInf::bloqueado() const
{
    // Both kinds of lock disable the tool bar, so its state answers for either one.
    return !m_toolBar->isEnabled();
}

// ---------------------------------------------------------------- events

bool TFrmQovInf::event(QEvent *e)
{
    // Handled here so that the main window does not send the tip to the status bar's own message
    // area. An empty tip, which comes when the pointer leaves an action, brings back "Pronto...".
    if (e->type() == QEvent::StatusTip) {
        const QString dica = static_cast<QStatusTipEvent *>(e)->tip();
        m_status[0]->setText(dica.isEmpty() ? QStringLiteral("Pronto...") : dica);
        return true;
    }
    if (e->type() == WM_BLOQUEIO) {
        auto *b = static_cast<BloqueioEvent *>(e);
        trataBloqueio(b->wParam(), b->operacao());
        return true;
    }
    return TFormFrame::event(e);
}

void TFrmQovInf::trataBloqueio(int wParam, const QString &operacao)
{
    // Only the value 1 lifts the lock; any other value sets it. The operation's text is kept in
    // OperacaoPendente so that consultaEncerramento can say what is being waited for, and an open
    // questionnaire receives the same request.
    const bool habilita = wParam == 1;
    m_toolBar->setEnabled(habilita);
    m_lista->setEnabled(habilita);
    for (QMenu *m : {m_mnArquivo, m_mnFerramentas}) {
        m->setEnabled(habilita);
        m->menuAction()->setEnabled(habilita);
    }
    if (habilita)
        OperacaoPendente.clear();
    else
        OperacaoPendente = operacao;
    if (m_janelaQuestionario)
        postBloqueio(m_janelaQuestionario, wParam, operacao);
}

bool TFrmQovInf::eventFilter(QObject *watched, QEvent *e)
{
    // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it makes F1 arrive as a
    // plain key press, otherwise the F1 of "Conteúdo Geral" would take the key. The help opens on
    // the key press only, so one stroke does not open it twice.
    if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) &&
        watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(e);
        QWidget *alvo = QApplication::focusWidget();
        if (!alvo)
            alvo = QApplication::activeWindow();
        // A key event can pass this filter several times, once for each object it is delivered to
        // on its way up. Comparing with the focused widget makes only one of those passes count.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && watched == alvo) {
            // A window that carries a section opens it; elsewhere F1 is the
            // window's own (the error list's details, "Conteúdo Geral").
            const QString secao = help::anchorOf(alvo);
            if (!secao.isEmpty()) {
                if (e->type() == QEvent::KeyPress)
                    mostraAjuda(secao);
                e->accept();
                return true;
            }
        }
    }
    if (watched == m_panListTitle && e->type() == QEvent::MouseButtonRelease) {
        panListTitleClick();
        return true;
    }
    return TFormFrame::eventFilter(watched, e);
}

void TFrmQovInf::showEvent(QShowEvent *e)
{
    TFormFrame::showEvent(e);
    // Restoring a minimized window also brings a show event. Without this test it would disable
    // Fechar and QuestPre while a company is open.
    if (m_exibida)
        return;
    m_exibida = true;
    QFont f = statusBar()->font();
    f.setBold(true);
    statusBar()->setFont(f);
    for (QLabel *l : m_status)
        l->setFont(f);
    // The states are written directly and applied by atualiza below, so a command whose hook is
    // missing still stays disabled.
    m_cmds[QuestPre].estadoBotao = m_cmds[QuestPre].estadoMenu = false;
    m_cmds[Fechar].estadoBotao = m_cmds[Fechar].estadoMenu = false;
    m_cmds[QuestBranco].estadoMenu = true;
    for (Cmd c : {QuestPre, Fechar, QuestBranco})
        atualiza(c);
}

bool TFrmQovInf::consultaEncerramento()
{
    // An enabled tool bar means that no lock is in force. Otherwise the rest of the method only
    // builds the explanation, and the answer is no.
    if (m_toolBar->isEnabled())
        return true;
    QString texto =
        QStringLiteral("Sistema não pode ser fechado por que há uma operação pendente, em"
                       "\r\n\r\n");
    if (m_questionario && m_janelaQuestionario && m_questionario->cadastroSedeAberto()) {
        texto += QStringLiteral("DADOS CADASTRAIS DA SEDE DA EMPRESA");
    } else if (m_questionario && m_janelaQuestionario) {
        // The chapter that locked the window (the activity chapter while its
        // description waits to be checked) and what it waits for.
        const int topico = m_questionario->topicoSelecionado();
        // Topics count from 1 and the list from 0, hence topico - 1. A number outside the list
        // leaves the message without a chapter name.
        if (topico >= 1 && topico <= topicos().size()) {
            QString capitulo = topicos().at(topico - 1).caption.trimmed();
            // Removes a short number in front of the chapter name: in "03 - Abc" the separator is
            // found at 2, and mid(2 + 3) leaves "Abc". The limit of 4 keeps a dash further inside
            // the name from cutting it.
            const int traco = capitulo.indexOf(QLatin1String(" - "));
            if (traco >= 0 && traco <= 4)
                capitulo = capitulo.mid(traco + 3);
            texto += capitulo.trimmed().toUpper();
            if (!OperacaoPendente.isEmpty())
                texto += QStringLiteral("\r\n\r\n") + OperacaoPendente + QLatin1Char('.');
        }
    }
    CaixaAviso(texto);
    return false;
}

QString TFrmQovInf::pastaDados() const
{
    // A folder set on this window comes first, then the one of the open database, and the settings
    // only when there is no data module.
    if (!m_pastaDados.isEmpty())
        return m_pastaDados;
    if (TDmquestionario *dm = Dmquestionario())
        return dm->DbQov.directory();
    return settings::dataFolder();
}

// The two steps that can refuse come first. Once they have passed nothing turns back, so a window
// that stays open still has its context and its work tables.
bool TFrmQovInf::encerra()
{
    // 1. a blank justification keeps the window open
    if (!GuardaJustificativa())
        return false;
    // 2. the questionnaire window runs its own close sequence
    if (IJanelaQuestionario *q = janelaQuestionario()) {
        if (!q->fechaQuestionario())
            return false;
    }
    // 3. the critique's shared objects and the application context
    CamposFocus().clear();
    ConfirmaErro().clear();
    if (&contexto() == this)
        setContexto(nullptr);
    // 4. the export and restore work tables, unless another run (a `qov`
    // export or restore at work on this data folder) holds them.
    if (TDmquestionario *dm = Dmquestionario()) {
        // Table names are the file names without their last four characters: "Abc.dat" becomes
        // "Abc". The tables are released before their files are removed below.
        for (const QString &f : arquivosTrabalho())
            if (f.endsWith(QLatin1String(".dat")))
                dm->DbQov.releaseTable(f.chopped(4));
    }
    WorkCopiesLock copias(pastaDados());
    // If the lock cannot be had, the files stay where they are and the window closes all the same.
    if (copias.acquire(0))
        removeArquivosTrabalho(pastaDados());
    return true;
}

void TFrmQovInf::closeEvent(QCloseEvent *e)
{
    // A close request after a successful one is accepted at once, so the sequence does not run
    // twice and encerrado is emitted a single time.
    if (m_encerrado) {
        e->accept();
        return;
    }
    // The lock is checked first, so a pending operation refuses the close before the justification
    // is saved or the questionnaire is asked to close.
    if (!consultaEncerramento() || !encerra()) {
        e->ignore();
        return;
    }
    m_encerrado = true;
    emit encerrado();
    e->accept();
}

// ---------------------------------------------------------------- commands

void TFrmQovInf::executa(Cmd cmd, bool pelaBarra)
{
    const Comando &c = m_cmds[cmd];
    // A locked menu also stops the shortcuts of its items.
    if (!pelaBarra && c.menuPai && !c.menuPai->isEnabled())
        return;
    // The button's action has an enabled state of its own and can still be triggered while only
    // the bar is disabled.
    if (pelaBarra && !m_toolBar->isEnabled())
        return;
    // For the commands marked in the table, a blank justification stops the command before it has
    // done anything.
    if (kComandos[cmd].guarda && !GuardaJustificativa())
        return;
    switch (cmd) {
    case Cadastrar:
        m_features.novoCnpj(*this);
        break;
    case Abrir:
        m_features.abrirCnpj(*this);
        break;
    case Fechar:
        m_features.fecharCnpj(*this);
        break;
    case ConfigImp:
        cmdConfigImp();
        break;
    case QuestBranco:
        cmdImprimir(false, pelaBarra);
        break;
    case QuestPre:
        cmdImprimir(true, pelaBarra);
        break;
    case VerPendencia:
        spcriticaClick();
        break;
    case VerErros:
        if (pelaBarra)
            spVerErrosClick();
        else
            mnVerErrosClick();
        break;
    case Gravar:
        cmdGravar(pelaBarra);
        break;
    case TransmitirInternet:
        m_features.transmitir(*this);
        break;
    case Pesquisar:
        abreEndereco(settings::webBaseUrl() + QStringLiteral("/UploadPesquisa/PesquisarEmpresa"));
        break;
    case ObterRecibo:
        m_features.obterRecibo(*this, QStringLiteral("QOVXX"), QStringLiteral("X"),
                               m_anoReferencia);
        break;
    case Sair:
        // This goes through closeEvent like the window's own close button, so the request can be
        // refused.
        close();
        break;
    case Calculadora:
        cmdCalculadora();
        break;
    case Backup:
        m_features.backup(*this);
        break;
    case Restore:
        cmdRestore();
        break;
    case Importar:
        m_features.importarAnoAnterior(*this);
        break;
    case Reparar:
        cmdReparar();
        break;
    case PainelEmpresas:
        m_features.painelEmpresas(*this);
        break;
    case ImportarArquivo:
        cmdImportarArquivo();
        break;
    case Conteudo:
        mostraAjuda(QString());
        break;
    case ManualImportacao:
    case LeiauteCsv:
    case AlteracoesLeiaute:
    case Faq:
        // documentoDe has a name for each of these four commands, so the pointer is not null here.
        abreDocumento(QLatin1String(documentoDe(cmd)));
        break;
    case Sobre:
        cmdSobre();
        break;
    // The count of commands, not a command; it is listed so that the switch covers the whole enum.
    case NumCmds:
        break;
    }
}

bool TFrmQovInf::GuardaJustificativa()
{
    // True means that the command may go on: either no justification window is registered, or it
    // has saved and its text is not blank. The check may run several times for one command: "Lista
    // de Erros" from the menu passes it in executa, in mnVerErrosClick and in spVerErrosClick.
    return !(m_justificativa && m_justificativa->salvaEVerificaEmBranco());
}

bool TFrmQovInf::PreparaImpressao(bool *semImpressora)
{
    // The argument decides what a missing printer means. A caller that passes a pointer gets true
    // with the flag set, and can still offer the preview; one that passes nullptr gets false. The
    // error box appears in both cases.
    if (!GuardaJustificativa())
        return false;
    if (TDmquestionario *dm = Dmquestionario())
        for (Query *q : {dm->QryCad, dm->QryEmp, dm->QryReg, dm->QryJust})
            dm->GravaDataSet(q);
    if (semImpressora)
        *semImpressora = false;
    if (!temImpressora()) {
        CaixaErro(kSemImpressora);
        if (!semImpressora)
            return false;
        *semImpressora = true;
    }
    return true;
}

void TFrmQovInf::Upgrade_table(const QString &pasta, const QString &tabela)
{
    // The qov:: prefix reaches the free function; without it the method would call itself without
    // end.
    qov::Upgrade_table(pasta, tabela);
}

QPrinter &TFrmQovInf::impressora()
{
    // Created at first use and then kept, so what is chosen in the page setup dialog is still
    // there when a print dialog opens on the same object.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void TFrmQovInf::cmdConfigImp()
{
    if (!temImpressora()) {
        CaixaErro(kSemImpressora);
        return;
    }
    QPageSetupDialog dlg(&impressora(), this);
    dlg.setWindowTitle(QStringLiteral("Configurar Impressora"));
    dlg.exec();
}

void TFrmQovInf::cmdImprimir(bool preenchido, bool pelaBarra)
{
    if (preenchido && pelaBarra) {
        if (TDmquestionario *dm = Dmquestionario())
            for (Query *q : {dm->QryCad, dm->QryEmp, dm->QryReg, dm->QryJust})
                dm->GravaDataSet(q);
    }
    bool semImpressora = false;
    if (!PreparaImpressao(&semImpressora))
        return;
    // An empty company name is how the hook is told to print the blank questionnaire, even while a
    // company is open.
    const QString empresa = preenchido ? m_empresaAtual : QString();
    if (semImpressora) {
        // Nothing to print on, but the preview and its PDF file still serve.
        m_features.imprimirQuestionario(*this, 1, empresa);
        return;
    }
    QPrintDialog dlg(&impressora(), this);
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Cancelling the dialog ends the command without calling the hook.
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_features.imprimirQuestionario(*this, impressora().copyCount(), empresa);
}

void TFrmQovInf::cmdGravar(bool pelaBarra)
{
    if (pelaBarra && janelaQuestionario())
        QuestionarioAberto = true;
    // An open questionnaire must close first, and if its close sequence refuses, nothing is
    // recorded.
    if (IJanelaQuestionario *q = janelaQuestionario()) {
        if (!q->fechaQuestionario())
            return;
    }
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    // The mode holds while the hook runs and goes back to a blank at the end, also when the table
    // is empty or a DbError was caught. The returns above leave it untouched.
    ModoGravacao = QLatin1Char('I');
    try {
        Query empresas(&dm->DbQov, QStringLiteral("QryEmpresas"));
        empresas.setSql(QStringLiteral("SELECT DISTINCT * FROM INFCAD ORDER BY EMPRESA"));
        empresas.open();
        if (empresas.isEmpty()) {
            CaixaAviso(QStringLiteral("Não existe nenhum CNPJ para ser transmitido!"));
            empresas.close();
        } else {
            // The query serves only to find out whether any company exists, and is closed before
            // the hook starts its own work.
            empresas.close();
            m_features.gravarQuestionario(
                *this, QStringLiteral("Transmissão do questionário via Internet"),
                QStringLiteral("Escolha o CNPJ que será transmitido via Internet"));
        }
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Erro de Banco de Dados. Reinstale o sistema."));
    }
    ModoGravacao = QLatin1Char(' ');
}

void TFrmQovInf::cmdCalculadora()
{
    switch (iniciaCalculadora()) {
    case ResultadoCalculadora::Iniciada:
        break;
    case ResultadoCalculadora::SemCaminho:
        MensagemSimples(QStringLiteral("Não foi encontrado o diretório do Windows."));
        break;
    // A calculator that is missing and one that does not start give the user the same message.
    case ResultadoCalculadora::NaoEncontrada:
    case ResultadoCalculadora::FalhaAoIniciar:
        MensagemSimples(QStringLiteral("Não foi encontrada a calculadora do sistema."));
        break;
    }
}

void TFrmQovInf::cmdRestore()
{
    // The company table is looked at again whether or not the restore succeeded, since what it
    // holds may differ from before. Backup is only ever switched on here, after a success with no
    // questionnaire open.
    const bool ok = m_features.restaurar(*this);
    bool falhou = false;
    // With a questionnaire open, opening another company stays impossible.
    setEstado(Abrir, haEmpresas(&falhou) && !janelaQuestionario());
    if (ok && !janelaQuestionario())
        setEstado(Backup, true);
}

void TFrmQovInf::cmdImportarArquivo()
{
    QFileDialog dlg(this, QStringLiteral("Escolha o arquivo que deseja importar"), QDir::homePath(),
                    QStringLiteral("CSV (*.csv)"));
    dlg.setDefaultSuffix(QStringLiteral("CSV"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        m_features.importarArquivo(*this, dlg.selectedFiles().first());
    // While a questionnaire is open, registering, opening and deleting stay
    // as the open company set them: another company is only reached through
    // the close sequence, or the open one's edits would be lost.
    if (janelaQuestionario()) {
        aplicaEstado(EmpresaAberta);
        return;
    }
    bool falhou = false;
    const bool ha = haEmpresas(&falhou);
    // A failed read leaves ha false, so after the message Abrir is switched off as if there were
    // no company.
    if (falhou)
        CaixaErro(QStringLiteral("Não foi possível abrir a tabela InfCad"));
    setEstado(Abrir, ha);
    setEstado(Backup, false);
}

void TFrmQovInf::cmdReparar()
{
    // aplicaEstado switches this command off while a company is open, so that the repair does not
    // work on tables the questionnaire is using.
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    Ampulheta ampulheta;
    ReparaBancoDados(*dm);
}

void TFrmQovInf::cmdSobre()
{
    TFrmsobresistema sobre(this);
    sobre.exec();
}

void TFrmQovInf::abreDocumento(const QString &nome)
{
    const QStringList pastas = settings::documentFolders();
    // The folders are tried in order and the first one holding the document wins; an empty text
    // means that none has it.
    const auto procura = [&pastas](const QString &documento) {
        for (const QString &pasta : pastas) {
            const QString caminho = QDir(pasta).filePath(documento);
            if (QFileInfo::exists(caminho))
                return caminho;
        }
        return QString();
    };
    QString caminho = procura(nome);
    // Without the institute's filling model, the layout command opens the
    // layout document shipped with the program.
    if (caminho.isEmpty() && nome == QLatin1String(documentoDe(LeiauteCsv)))
        caminho = procura(QStringLiteral("Leiaute_Importacao_QOV2024.pdf"));
    if (caminho.isEmpty()) {
        if (nome == QLatin1String(documentoDe(Conteudo))) {
            CaixaAviso(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(nome));
        } else {
            CaixaAviso(QStringLiteral("O documento %1 é publicado pelo ZUNK e não acompanha "
                                      "este programa.\nCopie-o para uma destas pastas:\n%2")
                           .arg(nome, pastas.join(QLatin1Char('\n'))));
        }
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)))
        CaixaAviso(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(nome));
}

void TFrmQovInf::mostraAjuda(const QString &anchor)
{
    const QString caminho = help::findFile(settings::documentFolders(), m_anoReferencia);
    if (caminho.isEmpty()) {
        CaixaErro(help::textoArquivoAusente(help::fileName(m_anoReferencia)));
        return;
    }
    // The help stands above the window that asked: a modal dialog keeps it
    // (and closes it when the dialog goes), otherwise the main window.
    QWidget *dono = QApplication::activeModalWidget();
    // The help window may itself be the active modal one, and a widget cannot be its own parent,
    // so the main window is used in that case as well.
    if (!dono || dono == m_ajuda)
        dono = this;
    // One help window is reused for all requests. Changing the parent resets the window flags
    // unless they are passed again, and it also hides the window, so mostra must come afterwards.
    if (!m_ajuda)
        m_ajuda = new TFrmAjuda(dono);
    else if (m_ajuda->parentWidget() != dono)
        m_ajuda->setParent(dono, m_ajuda->windowFlags());
    m_ajuda->mostra(caminho, anchor);
}

void TFrmQovInf::abreEndereco(const QString &url)
{
    if (!QDesktopServices::openUrl(QUrl(url)))
        CaixaAviso(QStringLiteral("Não foi possível abrir o endereço %1 no navegador.").arg(url));
}

// ---------------------------------------------------------------- error list

QTreeWidget *TFrmQovInf::lstListErros() const
{
    return m_lista;
}

void TFrmQovInf::mostraPainel()
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // main window is not on screen, and would repeat the work below.
    if (!m_panel2->isHidden())
        return;
    m_panel2->show();
    m_lista->show();
    // Shown at its design height; a height the user dragged is kept until the list is emptied.
    if (!m_alturaAjustada) {
        const int total = m_splitter->height();
        // With a splitter 400 pixels high the panel gets 90 and the MDI area 310. If the splitter
        // is still lower than the panel, at 60 for instance, the difference is negative and the
        // area gets 1.
        m_splitter->setSizes({kAlturaPainel, qMax(1, total - kAlturaPainel)});
        m_alturaAjustada = true;
    }
}

void TFrmQovInf::setDicaVerErros(bool visivel)
{
    // The text names what the next use of the command will do, so a visible panel is offered for
    // hiding.
    const QString texto = visivel ? kOcultarLista : kExibirLista;
    m_cmds[VerErros].botao->setToolTip(texto);
    m_cmds[VerErros].botao->setStatusTip(texto);
    m_cmds[VerErros].menu->setText(texto);
}

void TFrmQovInf::spcriticaClick()
{
    ErrorFocusState &ef = errorFocus();
    IJanelaQuestionario *q = janelaQuestionario();
    // 1.
    ef.ErroComplementar = false;
    if (q)
        ef.MostraIntro = false;
    // 2. the critique writes into the context's list: this window's
    if (&contexto() != this)
        setContexto(this);
    // 3.
    if (!GuardaJustificativa())
        return;
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    // 4.
    dm->QryJust->close();
    // Navigation left from an earlier click is dropped, because the fields it refers to belong to
    // the list about to be replaced.
    ef.Navegando = false;
    ef.TipoErro = 0;
    // Changes made by the run itself (the chapter saved) leave the list current.
    m_criticando = true;
    // The guard resets the flag on each way out, the return after an exception included. Left set,
    // it would keep later edits from marking the list as out of date.
    const auto fim = qScopeGuard([this] { m_criticando = false; });
    // 5.
    if (q)
        q->reabreTopicoAtual();
    // 6.
    for (Query *ds : {dm->QryCad, dm->QryEmp, dm->QryReg, dm->QryJust})
        dm->GravaDataSet(ds);
    // The name is taken from the saved record; with the query closed or empty the previous
    // RazaoAtual stays.
    if (dm->QryCad->isOpen() && !dm->QryCad->isEmpty())
        RazaoAtual = dm->QryCad->asString(QStringLiteral("RAZAO"));
    // 7.
    mostraPainel();
    ef.PainelVisivel = true;
    listaAtualizada();
    m_lista->setCorTexto(Qt::red);
    // The entries and the field lists are emptied together, because an entry finds its fields
    // through its sequence number. Emptying only one would let a click lead to the fields of an
    // earlier run.
    m_erros->clear();
    CamposFocus().campos.clear();
    // 8. the list keeps itself in text order
    {
        Ampulheta ampulheta;
        try {
            executaMotorCritica(*dm);
        } catch (const std::exception &e) {
            // The failure is shown and the run ends here, so the steps that activate the list and
            // enable its command are left out.
            mostraExcecao(e);
            return;
        }
    }
    // 9.
    ef.ListaAtiva = ef.HaErros = true;
    ef.ModoFocoErro = false;
    // 10.
    if (m_erros->count() > 0) {
        setEstado(VerErros, true);
        setDicaVerErros(true);
    } else {
        // The line saying that nothing was found stands in the same list as real errors. With
        // ListaAtiva false a click on it looks up no fields and the details window does not open.
        ef.ListaAtiva = ef.HaErros = false;
        m_lista->setCorTexto(Qt::blue);
        m_erros->add(kNenhumErro, ImageNenhumErro, 0);
        setEstado(VerErros, false);
    }
    // 11.
    ef.MostraIntro = true;
    // From now on a changed value makes the list out of date.
    for (Query *ds : {dm->QryCad, dm->QryEmp, dm->QryReg})
        connect(ds, &Query::fieldChanged, this, &TFrmQovInf::marcaListaDesatualizada,
                Qt::UniqueConnection);
}

void TFrmQovInf::spVerErrosClick()
{
    ErrorFocusState &ef = errorFocus();
    if (!GuardaJustificativa())
        return;
    ef.MostraIntro = ef.Navegando = false;
    ef.TipoErro = 0;
    if (IJanelaQuestionario *q = janelaQuestionario())
        q->reabreTopicoAtual();
    // The shared flag decides and not the widget, and it is changed together with the panel so
    // that both agree.
    if (ef.PainelVisivel) {
        m_panel2->hide();
        ef.PainelVisivel = false;
    } else {
        mostraPainel();
        ef.PainelVisivel = ef.ListaAtiva = true;
        // An empty list would show a blank panel, so it gets the line saying that no error was
        // found. ListaAtiva goes back to false to keep that line from being treated as an error.
        if (m_erros->count() == 0) {
            ef.ListaAtiva = false;
            m_lista->setCorTexto(Qt::blue);
            m_erros->add(kNenhumErro, 3, 0);
        }
    }
    setDicaVerErros(ef.PainelVisivel);
    ef.MostraIntro = true;
}

void TFrmQovInf::mnVerErrosClick()
{
    if (!GuardaJustificativa())
        return;
    spVerErrosClick();
}

void TFrmQovInf::panListTitleClick()
{
    m_panel2->hide();
    errorFocus().PainelVisivel = false;
}

void TFrmQovInf::lstListErrosClick()
{
    ErrorFocusState &ef = errorFocus();
    IJanelaQuestionario *q = janelaQuestionario();
    // 1.
    if (q)
        ef.MostraIntro = false;
    ef.TopicoAlvo = 1;
    ef.ModoFocoErro = true;
    // 2. the clicked item, or else the first one selected
    QTreeWidgetItem *item = m_lista->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click that takes it out of the
    // selection. With nothing selected either, no navigation is prepared.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem *> sel = m_lista->selectedItems();
        item = sel.isEmpty() ? nullptr : sel.first();
    }
    if (item) {
        // 3.
        ef.CampoFoco.clear();
        const QString caption = item->text(0);
        // The list is sorted by text, so the row says nothing about the order in which the
        // critique added the errors. The number stored in the item is what leads to its fields.
        const int sequencia = item->data(0, TListaErros::PapelSequencia).toInt();
        // The code is cut out by position, characters 1 to 3 counted from 0: a caption beginning
        // with "-123" gives "123". A change in the captions has to keep the code in that place.
        ef.CodigoErro = caption.mid(1, 3);
        ef.TextoErro = caption.mid(3, 60);
        ef.ErroComplementar = ehErroComplementar(ef.CodigoErro);
        // Done before the loop below appends to CamposErro and TopicosErro, so that the fields of
        // an earlier click do not stay in front of the new ones.
        ef.clearNavigation();
        // 4.
        const QStringList nomes = ef.ListaAtiva ? CamposFocus().separa(sequencia) : QStringList();
        // An entry without field names leads nowhere, but its code and text are already stored, so
        // its details can still be shown.
        if (!nomes.isEmpty()) {
            ef.ModoFocoErro = true;
            ef.CampoFoco = nomes.first();
            ef.PosCampo = 1;
            // The target is found in two steps, from the field to its chapter and from the chapter
            // to its topic number; 0 means that the chapter has no topic. The first field alone
            // decides which topic is opened.
            ef.TopicoAlvo = TopicoDoCapitulo(capituloDoCampo(ef.CampoFoco));
            // 5.
            if (ef.TopicoAlvo == 0) {
                CaixaErro(QStringLiteral("Formulário ") + ef.CampoFoco +
                          QStringLiteral("  não encontrado."));
                ef.clearNavigation();
                if (q)
                    q->selecionaTopico(0);
                return;
            }
            // 6. names whose chapter has no topic are reported and left out
            for (const QString &nome : nomes) {
                // Names beyond the limit are left out without a message.
                if (ef.CamposErro.size() >= kMaxCamposErro)
                    break;
                const int topico = TopicoDoCapitulo(capituloDoCampo(nome));
                if (topico != 0) {
                    // The two lists run in parallel: entry i of TopicosErro is the topic of entry
                    // i of CamposErro, so they must grow together.
                    ef.CamposErro << nome;
                    ef.TopicosErro << topico;
                } else {
                    CaixaErro(QStringLiteral("Formulário ") + nome +
                              QStringLiteral("  não encontrado."));
                }
            }
            // Counts the fields kept, not the names received: five names, one of them without a
            // topic, give 4.
            ef.TotCampos = ef.CamposErro.size();
            ef.CampoFoco = nomes.first();
            ef.TipoErro = item->data(0, TListaErros::PapelImagem).toInt();
            if (q) {
                // The questionnaire is called last, when the target, the field lists and the error
                // type are all in place. A topic that is already selected is reopened before being
                // selected.
                if (q->topicoSelecionado() == ef.TopicoAlvo)
                    q->reabreTopicoAtual();
                q->selecionaTopico(ef.TopicoAlvo);
            }
        }
    }
    // 7.
    if (q)
        ef.MostraIntro = true;
}

QWidget *TFrmQovInf::mostraDetalhesErro()
{
    const ErrorFocusState &ef = errorFocus();
    // The window describes the error code stored by the last click on the list, so
    // lstListErrosClick has to run before it.
    if (!ef.ListaAtiva)
        return nullptr;
    // With a questionnaire open the details belong to its window and are destroyed together with
    // it.
    QWidget *dono =
        m_janelaQuestionario ? m_janelaQuestionario.data() : static_cast<QWidget *>(this);
    auto *janela = new QWidget(dono, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    janela->setObjectName(QStringLiteral("FrmDetalhesErro"));
    // The window deletes itself when closed, so the returned pointer is valid only until then.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->setWindowTitle(QStringLiteral("Informações detalhadas do Erro: ") + ef.CodigoErro);
    janela->resize(500, 300);
    if (QScreen *s = screen())
        janela->move(s->availableGeometry().center() - janela->rect().center());
    auto *layout = new QVBoxLayout(janela);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *memo = new QPlainTextEdit(janela);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    memo->setFont(f);
    QPalette p = memo->palette();
    p.setColor(QPalette::Text, Qt::blue);
    memo->setPalette(p);
    memo->setPlainText(textoAjudaErro(ef.CodigoErro));
    layout->addWidget(memo);
    // The help of the chapter where the message's first field lives.
    QString secao = ef.ErroComplementar ? help::kComplementar : QString();
    QString capitulo;
    // A complementary error already has its section. For the others the chapter comes from the
    // first field kept by the last click; with no such field there is no section and the link is
    // left out.
    if (secao.isEmpty() && !ef.CamposErro.isEmpty()) {
        capitulo = capituloDoCampo(ef.CamposErro.first()).toUpper();
        secao = help::anchorForChapter(capitulo);
    }
    if (!secao.isEmpty()) {
        auto *link = new QLabel(janela);
        link->setObjectName(QStringLiteral("lblAjudaCapitulo"));
        link->setContentsMargins(6, 3, 6, 5);
        // The chapter is shortened for display: "03A" becomes "03", "05" becomes "5", and "12"
        // stays as it is. The test for "03" comes first, otherwise "03A" would lose its zero and
        // show as "3A".
        const QString texto =
            ef.ErroComplementar
                ? QStringLiteral("Ajuda do questionário complementar")
                : QStringLiteral("Ajuda do capítulo %1")
                      .arg(capitulo.startsWith(QLatin1String("03")) ? QStringLiteral("03")
                           : capitulo.startsWith(QLatin1Char('0'))  ? capitulo.mid(1)
                                                                    : capitulo);
        // The address of the link is the help section itself, and linkActivated hands it unchanged
        // to mostraAjuda.
        link->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(secao, texto));
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(link, &QLabel::linkActivated, this, &TFrmQovInf::mostraAjuda);
        layout->addWidget(link);
    }
    janela->show();
    return janela;
}

QString TFrmQovInf::textoCopiaErros() const
{
    QString texto;
    const int n = m_lista->topLevelItemCount();
    // The rows are walked from top to bottom so that the copy follows the order on the screen,
    // which selectedItems does not promise. With nothing selected, the current row is copied
    // instead.
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *item = m_lista->topLevelItem(i);
        if (item->isSelected())
            texto += item->text(0) + QStringLiteral("\r\n");
    }
    if (texto.isEmpty() && m_lista->currentItem())
        texto = m_lista->currentItem()->text(0) + QStringLiteral("\r\n");
    return texto;
}

void TFrmQovInf::copiaErros()
{
    QGuiApplication::clipboard()->setText(textoCopiaErros());
}

void TFrmQovInf::selecionaTodosErros()
{
    // With its signals blocked, the list cannot report this selection as if an error had been
    // chosen. The repaint is therefore requested by hand.
    const QSignalBlocker bloqueio(m_lista);
    m_lista->selectAll();
    m_lista->viewport()->update();
}

void TFrmQovInf::imprimeErros()
{
    // Here the hook is tested before use, since this action is not started through executa and its
    // checks.
    if (!m_features.imprimirErros)
        return;
    if (!temImpressora()) {
        CaixaErro(kSemImpressora);
        // The report can still be previewed and saved as PDF.
        m_features.imprimirErros(*this, 1, m_empresaAtual);
        return;
    }
    QPrintDialog dlg(&impressora(), this);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dlg.exec() == QDialog::Accepted) {
        m_features.imprimirErros(*this, impressora().copyCount(), m_empresaAtual);
    } else if (IJanelaQuestionario *q = janelaQuestionario()) {
        // After a cancelled dialog no hook runs, so the questionnaire is told from here to enable
        // its outline.
        q->habilitaOutline();
    }
}

} // namespace qov
