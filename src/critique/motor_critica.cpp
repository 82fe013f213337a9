/*
 * Passes the data module's three queries and its DbQov to ExecutaCritica; the query pointers are
 * dereferenced here, so the queries must exist beforehand.
 */
#include "critique/motor_critica.h"

#include "critique/help_texts.h"
#include "critique/run.h"
#include "data/dmquestionario.h"

namespace qov {

bool motorCriticaDisponivel()
{
    return true;
}

void executaMotorCritica(TDmquestionario &dm)
{
    ExecutaCritica(*dm.QryCad, *dm.QryEmp, *dm.QryReg, &dm.DbQov);
}

QString textoAjudaErro(const QString &codigo)
{
    QString memo;
    MostraAjudaErro(memo, codigo);
    return memo;
}

} // namespace qov
