#pragma once
// The application context: survey year, open company, error list, title. The
// main window implements it; `qov` and tests use the plain object below.
#include "base/error_list.h"

#include <QString>

namespace qov {

class IContextoPesquisa {
public:
    virtual ~IContextoPesquisa() = default;
    virtual QString AnoReferencia() const = 0;
    virtual ErrorList &ListaErros() = 0;
    virtual QString EmpresaAtual() const = 0;
    virtual QString Titulo() const = 0;
};

class ContextoPesquisa : public IContextoPesquisa {
public:
    QString AnoReferencia() const override;
    ErrorList &ListaErros() override { return m_erros; }
    QString EmpresaAtual() const override { return m_empresa; }
    QString Titulo() const override;
    void setEmpresaAtual(const QString &empresa) { m_empresa = empresa; }

private:
    ErrorList m_erros;
    QString m_empresa;
};

// The process's context (a plain one until the main window installs itself).
IContextoPesquisa &contexto();
void setContexto(IContextoPesquisa *ctx);

} // namespace qov
