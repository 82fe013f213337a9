#pragma once
// TFrmQovInf: the main window. An MDI frame with the menus, the toolbar, the
// status bar and the error list panel; it implements the application context
// and is the host the data module reports to at start. Every command starts
// here; the windows of the other subsystems plug in through ShellFeatures.
#include "app/ui/form_base.h"
#include "app/ui/help_window.h"
#include "base/contexto_pesquisa.h"
#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "data/dmquestionario.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qov {

class TListaErros;
class MainWindowAdapter;

class TFrmQovInf : public TFormFrame,
                   public IContextoPesquisa,
                   public IDataModuleHost,
                   public IShell {
    Q_OBJECT
public:
    // The commands of the menus and the toolbar.
    enum Cmd {
        Cadastrar,
        Abrir,
        Fechar,
        ConfigImp,
        QuestBranco,
        QuestPre,
        VerPendencia,
        VerErros,
        Gravar,
        TransmitirInternet,
        Pesquisar,
        ObterRecibo,
        Sair,
        Calculadora,
        Backup,
        Restore,
        Importar,
        Reparar,
        ImportarArquivo,
        Conteudo,
        ManualImportacao,
        LeiauteCsv,
        AlteracoesLeiaute,
        Faq,
        Sobre,
        PainelEmpresas,
        NumCmds
    };
    // The three states of the window's commands.
    enum Estado { SemEmpresa, EmpresasSemAberta, EmpresaAberta };

    explicit TFrmQovInf(QWidget *parent = nullptr);
    ~TFrmQovInf() override;

    // IContextoPesquisa
    QString AnoReferencia() const override { return m_anoReferencia; }
    ErrorList &ListaErros() override { return *m_erros; }
    QString EmpresaAtual() const override { return m_empresaAtual; }
    QString Titulo() const override { return m_titulo; }
    void setEmpresaAtual(const QString &empresa) { m_empresaAtual = empresa; }

    // IDataModuleHost: "&Abrir CNPJ", backup and delivery follow whether a company exists.
    void setCompanyListCommandsEnabled(bool enabled) override;

    // State shared with the other windows (none of it stored).
    QString EmpresaSelecionada;
    QString RazaoAtual;
    QString OperacaoPendente;
    QChar ModoGravacao = QLatin1Char(' ');
    bool QuestionarioAberto = false;
    bool ImportaDoCadastro = false;
    int ResultadoSelecao = 0;
    bool SelecaoUnica = false;

    // Hooks of the other subsystems; commands without one stay disabled.
    void setFeatures(const ShellFeatures &features);
    const ShellFeatures &features() const override { return m_features; }

    // IShell: what the feature windows ask of the main window.
    QWidget *janelaPrincipal() override { return this; }
    IMainWindowHost &host() override;
    QMdiArea *areaMdi() const override { return mdiArea(); }
    QPrinter *impressoraInstalada() override { return temImpressora() ? &impressora() : nullptr; }
    QChar &modoGravacao() override { return ModoGravacao; }
    bool &questionarioAberto() override { return QuestionarioAberto; }
    void executaQuandoHabilitado(MainCommand command) override;

    // The questionnaire window registers itself when shown (the company-open
    // state applies) and is forgotten when it closes (questionarioFechado).
    void questionarioExibido(IJanelaQuestionario *janela, const QString &empresa);
    void questionarioFechado();
    IJanelaQuestionario *janelaQuestionario() const;
    void setJanelaJustificativa(IJanelaJustificativa *janela) { m_justificativa = janela; }

    // Opening or registering a company: "&Cadastrar CNPJ" and "&Abrir CNPJ" off.
    void empresaAbrindo();
    // Re-evaluates "&Abrir CNPJ" (and, when asked, backup and delivery) from
    // whether InfCad holds a row.
    void reavaliaListaEmpresas(bool tambemBackupEEntrega);
    // The head-office chapter locks the toolbar, the error list and "&Ferramentas"
    // itself while the head-office suffix is invalid.
    void setBloqueioSede(bool bloqueia);
    // Sets one command's state (menu item and button; for "Questionário em
    // Branco" the menu item only, its button stays enabled).
    void setComandoHabilitado(Cmd cmd, bool habilitado);
    // Empties the error list and hides its panel.
    void limpaListaErros();
    // A value of the open company changed after the last critique: the list
    // is greyed and its title asks for a new run.
    bool listaDesatualizada() const { return m_listaDesatualizada; }
    // Caption of the item selected in the error list (empty when none).
    QString legendaErroSelecionada() const;
    // Applies one column of the state table.
    void aplicaEstado(Estado estado);

    // Shared operations.
    bool GuardaJustificativa();
    // With `semImpressora` given, a missing printer still shows its message
    // but lets the command go on to the preview and PDF (the flag tells so).
    bool PreparaImpressao(bool *semImpressora = nullptr);
    // The printer set up by "Configurar Impressora" and the print dialog.
    QPrinter &impressora();
    void Upgrade_table(const QString &pasta, const QString &tabela);
    // Whether a printer is installed (replaceable for tests).
    std::function<bool()> temImpressora;

    // Commands and their objects.
    QAction *menuItem(Cmd cmd) const { return m_cmds[cmd].menu; }
    QAction *botao(Cmd cmd) const { return m_cmds[cmd].botao; }
    // What the state table says for the menu item or the button (the action is
    // enabled when, besides, the command's feature is built in).
    bool estado(Cmd cmd, bool doBotao = false) const
    {
        return doBotao ? m_cmds[cmd].estadoBotao : m_cmds[cmd].estadoMenu;
    }
    bool disponivel(Cmd cmd) const { return m_cmds[cmd].disponivel; }
    void executa(Cmd cmd, bool pelaBarra = false);
    bool bloqueado() const;
    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *mnArquivo() const { return m_mnArquivo; }
    QMenu *mnFerramentas() const { return m_mnFerramentas; }
    QMenu *mnAjuda() const { return m_mnAjuda; }
    QLabel *painelStatus(int i) const { return m_status[i]; }
    QString arquivoAjuda() const { return m_arquivoAjuda; }
    // The help window at a section (its beginning for an empty anchor); a
    // missing help file or section is reported. F1 anywhere opens the section
    // of the window that has the focus.
    void mostraAjuda(const QString &anchor);
    TFrmAjuda *janelaAjuda() const { return m_ajuda; }

    // The error list panel.
    QWidget *panel2() const { return m_panel2; }
    QTreeWidget *lstListErros() const;
    QMenu *pmnImpErros() const { return m_pmnImpErros; }
    void spcriticaClick();           // the critique command
    void spVerErrosClick();          // show or hide the list
    void mnVerErrosClick();          // the menu item: guard, then the same
    void panListTitleClick();        // hides the panel
    void lstListErrosClick();        // fills the error-focus fields
    QWidget *mostraDetalhesErro();   // the details window (nullptr when not active)
    QString textoCopiaErros() const; // the captions "Copiar" puts on the clipboard
    void copiaErros();
    void selecionaTodosErros();
    void imprimeErros();

    // The work files deleted at shut-down, from this folder (the data folder by default).
    void setPastaDados(const QString &pasta) { m_pastaDados = pasta; }
    QString pastaDados() const;

signals:
    // The window is about to close (after the close query and the clean-up).
    void encerrado();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Comando {
        QAction *menu = nullptr;
        QAction *botao = nullptr;
        bool estadoMenu = true;
        bool estadoBotao = true;
        bool disponivel = true;
        QMenu *menuPai = nullptr; // a locked menu also stops its shortcuts
    };

    void criaComandos();
    void criaMenus();
    void criaBarra();
    void criaStatus();
    void criaPainelErros();
    QAction *novaAcao(const QString &nome, const QString &texto, const QString &dica);
    void setEstado(Cmd cmd, bool on);
    void setEstadoMenu(Cmd cmd, bool on);
    void atualiza(Cmd cmd);
    void atualizaDisponiveis();
    void trataBloqueio(int wParam, const QString &operacao);
    bool consultaEncerramento();
    bool encerra();
    void mostraLista(bool vazioComImagem3);
    void setDicaVerErros(bool visivel);
    void mostraPainel();
    bool haEmpresas(bool *falhou);
    void abreDocumento(const QString &nome);
    void abreEndereco(const QString &url);

    // Commands
    void cmdGravar(bool pelaBarra);
    void cmdImprimir(bool preenchido, bool pelaBarra);
    void cmdConfigImp();
    void cmdCalculadora();
    void cmdRestore();
    void cmdImportarArquivo();
    void cmdReparar();
    void cmdSobre();

    Comando m_cmds[NumCmds];
    ShellFeatures m_features;
    QString m_anoReferencia;
    QString m_titulo;
    QString m_empresaAtual;
    QString m_arquivoAjuda;
    QPointer<TFrmAjuda> m_ajuda;
    QString m_pastaDados;
    std::unique_ptr<ErrorList> m_erros;
    std::unique_ptr<MainWindowAdapter> m_host;
    IJanelaQuestionario *m_questionario = nullptr;
    QPointer<QWidget> m_janelaQuestionario;
    IJanelaJustificativa *m_justificativa = nullptr;
    std::unique_ptr<QPrinter> m_printer; // made on first use: asking the print system costs time
    bool m_encerrado = false;
    bool m_exibida = false;
    bool m_bloqueioSede = false; // the head-office chapter's lock (invalid suffix)
    bool m_alturaAjustada = false;
    bool m_listaDesatualizada = false;
    bool m_criticando = false;
    void marcaListaDesatualizada();
    void listaAtualizada();

    QToolBar *m_toolBar = nullptr;
    QMenu *m_mnArquivo = nullptr;
    QMenu *m_mnFerramentas = nullptr;
    QMenu *m_mnAjuda = nullptr;
    QLabel *m_status[2] = {};
    QSplitter *m_splitter = nullptr;
    QWidget *m_panel2 = nullptr;
    QFrame *m_panListTitle = nullptr;
    TListaErros *m_lista = nullptr;
    QMenu *m_pmnImpErros = nullptr;
    QAction *m_mnImprimirErros = nullptr;
};

} // namespace qov
