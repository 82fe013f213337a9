#pragma once
// The hook points where the windows of the other subsystems plug into the main
// window. A command whose hook is not set is shown but stays disabled, so no
// command pretends to work; the shell installs each subsystem's hooks
// (app/ui/features.h) when its windows exist.
#include <QString>
#include <functional>

class QWidget;

namespace qov {

class IShell;

// What the main window asks of the open questionnaire window (the MDI child).
class IJanelaQuestionario {
public:
    virtual ~IJanelaQuestionario() = default;
    // The MDI child itself; it receives the lock message WM_BLOQUEIO.
    virtual QWidget *janela() = 0;
    // Re-opens the current topic (saving the chapter being edited).
    virtual void reabreTopicoAtual() = 0;
    // The topic selected in the outline (1-based, 0 none).
    virtual int topicoSelecionado() const = 0;
    // Selects a topic in the outline, opening it when it is another one; 0 selects none.
    virtual void selecionaTopico(int topico) = 0;
    // Enables the outline again (after a cancelled print of the error list).
    virtual void habilitaOutline() = 0;
    // Runs the window's close sequence (critique, mark, save); false when it stays open.
    virtual bool fechaQuestionario() = 0;
    // Whether the head-office registration chapter window exists.
    virtual bool cadastroSedeAberto() const = 0;
};

// What the main window asks of the justification window while it exists.
class IJanelaJustificativa {
public:
    virtual ~IJanelaJustificativa() = default;
    // Saves the justification being edited; true when one of the open company
    // is still blank (the window then has put the focus on its text).
    virtual bool salvaEVerificaEmBranco() = 0;
};

struct ShellFeatures {
    using Comando = std::function<void(IShell &)>;

    // Company registry: the new-company dialog, the company dialog in open
    // mode, closing the open company. Each shows its own windows modally and
    // calls the main window's transitions (empresaAbrindo, questionarioExibido,
    // questionarioFechado, reavaliaListaEmpresas).
    Comando novoCnpj;
    Comando abrirCnpj;
    Comando fecharCnpj;
    // Opens a registered company by its root as "&OK" of the company dialog
    // does (nothing while another company is open).
    std::function<void(IShell &, const QString &empresa)> abrirEmpresa;

    // Delivery: the export dialog (the window has set ModoGravacao to 'I' and
    // checked that a company exists), the transmission window, the receipt
    // window (survey code "QOVXX", marker "X", year).
    std::function<void(IShell &, const QString &caption, const QString &prompt)>
        gravarQuestionario;
    Comando transmitir;
    std::function<void(IShell &, const QString &pesquisa, const QString &marca,
                       const QString &ano)>
        obterRecibo;

    // Backup and restore; restore answers whether it succeeded.
    Comando backup;
    std::function<bool(IShell &)> restaurar;

    // Imports: the previous year's backup, and a questionnaire file chosen by the window.
    Comando importarAnoAnterior;
    std::function<void(IShell &, const QString &arquivo)> importarArquivo;

    // Reports, with the copies chosen in the print dialog; an empty company
    // prints the blank questionnaire.
    std::function<void(IShell &, int copias, const QString &empresa)> imprimirQuestionario;
    std::function<void(IShell &, int copias, const QString &empresa)> imprimirErros;

    // "Painel das Empresas": the overview of every company and the batch work.
    Comando painelEmpresas;
    // The overview's records, kept by the same feature: what is pending for a
    // company (the export's refusal names it), a delivery file written, and
    // the error mark written by the questionnaire window or the close of the
    // company (with the counts of the error list on screen).
    std::function<QString(const QString &empresa)> descrevePendencias;
    std::function<void(const QString &empresa, const QString &arquivo)> arquivoEntregaGravado;
    std::function<void(const QString &empresa, const QString &marca)> marcaGravada;

    // The CNAE lookup window, created hidden at start after the data module.
    Comando criaPesquisaCnae;
};

} // namespace qov
