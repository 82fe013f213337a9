/*
 * Splits an item's field names on request and looks up the user's confirmations in two parallel
 * lists.
 */
#include "critique/focus_lists.h"

namespace qov {

const QStringList &TCamposFocus::separa(int index)
{
    // Cleared first, so an index out of range answers an empty list; each call overwrites the
    // previous result.
    nomes.clear();
    if (index >= 0 && index < campos.size())
        nomes = campos[index].split(';', Qt::SkipEmptyParts);
    return nomes;
}

void TConfirmaErro::adiciona(const QString &codigo, const QString &marca)
{
    codigos << codigo;
    marcas << marca;
}

bool TConfirmaErro::confirmado(const QString &codigo) const
{
    const int i = codigos.indexOf(codigo);
    return i >= 0 && marcas.value(i) == QLatin1String("T");
}

TCamposFocus &CamposFocus()
{
    static TCamposFocus instance;
    return instance;
}

TConfirmaErro &ConfirmaErro()
{
    static TConfirmaErro instance;
    return instance;
}

} // namespace qov
