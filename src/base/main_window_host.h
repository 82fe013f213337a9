#pragma once
// What the company dialogs, the close-company command and the questionnaire
// window ask of the main window: its command states, its critique command,
// the justification guard, the error list and the public fields other
// windows read and write. The desktop main window implements it; the plain
// host (company/plain_main_window_host.h) serves `qov`, tests and windows
// shown on their own.
#include <QString>

namespace qov
{

// Commands whose menu item and toolbar button change state together.
enum class MainCommand {
    Cadastrar,    // mnCadastrar / SbNovoCnpj
    Abrir,        // mnAbrir / sbAbreCnpj
    Fechar,       // mnfechar / spFechar
    VerPendencia, // mnVerPendencia / spcritica
    VerErros,     // mnVerErros / spVerErros
    QuestBranco,  // mnQuestBranco (the menu item only; its button stays enabled)
    QuestPre,     // mnQuestPre / spQuestPre
    Transmitir,   // mnTransmitir / SbInternet
    Backup,       // mnBackup / SbBackup
    Restore,      // mnRestore / Sbrestore
    Importar,     // mnImportar / SpImportar
    Reparar,      // mnReparar / spRepararBanco
};
inline constexpr int kMainCommandCount = 12;

// Public fields of the main window read and written by other windows: each a
// reference to where the host keeps it.
struct MainWindowFields {
    QString &EmpresaSelecionada; // root chosen in the company dialogs
    QString &RazaoAtual;         // name of the open company
    bool &ImportaDoCadastro;     // previous-year import on behalf of the new-company dialog
    int &ResultadoSelecao;       // 1 action button, 2 cancelled
    bool &SelecaoUnica;          // the import selection held exactly one company
};

class IMainWindowHost
{
public:
    virtual ~IMainWindowHost() = default;

    virtual void setCommandEnabled(MainCommand command, bool enabled) = 0;
    virtual bool isCommandEnabled(MainCommand command) const = 0;

    // "Verificar Pendências": saves the datasets, runs the critique, fills the
    // error list and the error-focus state (HaErros, ListaAtiva) and re-opens
    // the questionnaire window's current topic.
    virtual void executaCritica() = 0;
    // false when a justification of the open company is still blank: the
    // command that asked must stop.
    virtual bool guardaJustificativa() = 0;
    // Empties the error list and hides its panel and splitter.
    virtual void limpaListaErros() = 0;
    // Caption of the item selected in the error list (empty when none).
    virtual QString legendaErroSelecionada() const = 0;
    // IContextoPesquisa.EmpresaAtual
    virtual void setEmpresaAtual(const QString &empresa) = 0;

    // The questionnaire window of `empresa` is on screen: the commands take
    // the company-open column and the company becomes EmpresaAtual.
    virtual void questionarioExibido(const QString &empresa) = 0;
    // It closed: the middle column, the error list emptied and hidden, the
    // delivery command enabled, no company open.
    virtual void questionarioFechado() = 0;

    // The company's error mark was saved after a critique whose messages are
    // still in the error list (the overview records their counts).
    virtual void marcaGravada(const QString & /*empresa*/, const QString & /*marca*/) {}

    virtual MainWindowFields campos() = 0;
};

} // namespace qov
