/*
 * Empties the shared error list and field lines before the engine runs, so the count returned does
 * not include an earlier run's items.
 */
#include "critique/run.h"

#include "base/contexto_pesquisa.h"
#include "critique/critica.h"
#include "critique/focus_lists.h"

namespace qov {

int ExecutaCritica(Query &cad, Query &emp, Query &reg, Database *db)
{
    ErrorList &lista = contexto().ListaErros();
    lista.clear();
    CamposFocus().campos.clear();
    TCriticaQOVINF engine(0);
    if (db)
        engine.setBanco(db);
    engine.Executa(cad, emp, reg);
    return lista.count();
}

} // namespace qov
