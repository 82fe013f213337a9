#pragma once
// The validation run of the critique command and the help text of a message,
// behind two calls so the main window does not depend on the engine's classes.
#include <QString>

namespace qov {

class TDmquestionario;

// Whether the validation engine is part of this program.
bool motorCriticaDisponivel();

// Runs the engine on the open company's QryCad, QryEmp and QryReg: its messages
// go to the context's error list, their field names to CamposFocus(). Engine
// failures pass on as exceptions once the engine is freed; the items added so
// far stay.
void executaMotorCritica(TDmquestionario &dm);

// The help text of a message code, for the details window (empty when the
// code has none).
QString textoAjudaErro(const QString &codigo);

} // namespace qov
