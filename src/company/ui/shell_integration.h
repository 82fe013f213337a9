#pragma once
// Plugs the company commands and the questionnaire window into the main
// window: the main window seen as the host of the company windows, and the
// hooks of "&Cadastrar CNPJ", "&Abrir CNPJ" and "&Fechar CNPJ".
#include "app/main_window_host.h"

namespace qov
{

class TFrmQovInf;
struct ShellFeatures;

// The host operations of the company windows carried out by the main window.
class MainWindowAdapter : public IMainWindowHost
{
public:
    explicit MainWindowAdapter(TFrmQovInf &window) : m_window(window) {}
    void setCommandEnabled(MainCommand command, bool enabled) override;
    bool isCommandEnabled(MainCommand command) const override;
    void executaCritica() override;
    bool guardaJustificativa() override;
    void limpaListaErros() override;
    QString legendaErroSelecionada() const override;
    void setEmpresaAtual(const QString &empresa) override;
    void questionarioExibido(const QString &empresa) override;
    void questionarioFechado() override;
    MainWindowFields campos() override;

private:
    TFrmQovInf &m_window;
};

// The adapter of the window (one per window, kept while the program runs).
IMainWindowHost &hostDe(TFrmQovInf &window);

// New questionnaire windows go into the main window's MDI area, maximised,
// without a close button of their own.
void usaAreaMdi(TFrmQovInf &window);

// Sets the company hooks and puts new questionnaire windows into the main
// window's MDI area, maximised, without a close button of their own.
void installCompanyFeatures(ShellFeatures &features);

} // namespace qov
