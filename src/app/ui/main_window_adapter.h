#pragma once
// The main window seen as the host of the company windows and the
// questionnaire window: the host operations carried out by TFrmQovInf.
#include "base/main_window_host.h"

namespace qov
{

class TFrmQovInf;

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
    void marcaGravada(const QString &empresa, const QString &marca) override;

private:
    TFrmQovInf &m_window;
};

} // namespace qov
