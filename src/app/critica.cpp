#include "app/critica.h"

#include <stdexcept>

namespace qov {

// The engine is not part of this build yet: the critique command stays disabled.
bool motorCriticaDisponivel()
{
    return false;
}

void executaMotorCritica(TDmquestionario &, ErrorList &)
{
    throw std::logic_error("validation engine not built into this program");
}

QString textoAjudaErro(const QString &)
{
    return QString();
}

} // namespace qov
