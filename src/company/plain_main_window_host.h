#pragma once
#include "base/main_window_host.h"

#include <functional>

namespace qov
{

// A host without a main window: keeps command states and fields in memory;
// its critique command saves the company datasets and runs the program's
// validation engine (or the run given to setCritique) into the context's list.
class PlainMainWindowHost : public IMainWindowHost
{
public:
    PlainMainWindowHost();
    void setCommandEnabled(MainCommand command, bool enabled) override;
    bool isCommandEnabled(MainCommand command) const override;
    void executaCritica() override;
    bool guardaJustificativa() override { return true; }
    void limpaListaErros() override;
    QString legendaErroSelecionada() const override { return m_selectedCaption; }
    void setEmpresaAtual(const QString &empresa) override;
    void questionarioExibido(const QString &empresa) override;
    void questionarioFechado() override;
    MainWindowFields campos() override
    {
        return {m_empresaSelecionada, m_razaoAtual, m_importaDoCadastro, m_resultadoSelecao,
                m_selecaoUnica};
    }

    void setCritique(std::function<void()> run) { m_critique = std::move(run); }
    void setLegendaErroSelecionada(const QString &caption) { m_selectedCaption = caption; }

private:
    bool m_enabled[kMainCommandCount];
    QString m_empresaSelecionada;
    QString m_razaoAtual;
    bool m_importaDoCadastro = false;
    int m_resultadoSelecao = 0;
    bool m_selecaoUnica = false;
    QString m_selectedCaption;
    std::function<void()> m_critique;
};

} // namespace qov
