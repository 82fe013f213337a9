/*
 * Gives the process one current context: contexto() returns the installed pointer, or, while that
 * is null, a function-local plain object built on first use.
 */
#include "base/contexto_pesquisa.h"

#include "base/settings.h"

namespace qov {

namespace {
IContextoPesquisa *g_contexto = nullptr;
}

QString ContextoPesquisa::AnoReferencia() const { return QString::fromLatin1(settings::AnoReferencia); }

QString ContextoPesquisa::Titulo() const
{
    return QStringLiteral("Qovaria - %1").arg(AnoReferencia());
}

IContextoPesquisa &contexto()
{
    static ContextoPesquisa plain;
    return g_contexto ? *g_contexto : plain;
}

void setContexto(IContextoPesquisa *ctx) { g_contexto = ctx; }

} // namespace qov
