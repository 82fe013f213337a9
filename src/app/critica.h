#pragma once
// The validation run of the critique command and the help text of a message,
// behind two calls so the main window does not depend on the engine's classes.
#include <QString>

namespace qov {

class ErrorList;
class TDmquestionario;

// Whether the validation engine is part of this program.
bool motorCriticaDisponivel();

// Runs the engine on the open company's QryCad, QryEmp and QryReg: its
// messages go to `lista`, their field names to CamposFocus(). Engine failures
// pass on as exceptions after the engine is freed.
void executaMotorCritica(TDmquestionario &dm, ErrorList &lista);

// The help text of a message code, for the details window.
QString textoAjudaErro(const QString &codigo);

} // namespace qov
