#pragma once
// The address cascade of the registration chapter: which municipalities list
// their neighbourhoods, the neighbourhood list of a municipality (per district
// in the three capitals that list them so), and the district and
// neighbourhood codes stored beside the names, as the questionnaire import
// stores them for the same address.
#include <QString>
#include <QStringList>

namespace qov
{

class Database;
class ReferenceLookups;

// The caption of the first item of the neighbourhood list.
inline const QString kOutroBairro = QStringLiteral("OUTRO BAIRRO");

// One of the twelve capitals whose neighbourhoods are listed.
bool municipioListaBairros(const QString &codUf, const QString &codMunic);
// São Paulo, Brasília and Goiânia: their neighbourhoods are listed per district.
bool bairrosPorDistrito(const QString &codUf, const QString &codMunic);

// The neighbourhood list of the combo: "OUTRO BAIRRO" followed by the
// municipality's neighbourhoods (those of the district given by the first two
// characters of `codDistrito` where listed per district), ordered by name;
// empty for a municipality whose neighbourhoods are not listed.
QStringList listaBairros(Database &db, const QString &codUf, const QString &codMunic,
                         const QString &codDistrito);

// The district code and the neighbourhood code (at most 13 characters, the
// column's width) of an address; empty when not found.
struct CodigosEndereco {
    QString distrito;
    QString bairro;
};
CodigosEndereco codigosEndereco(ReferenceLookups &lookups, const QString &bairro,
                                const QString &distrito, const QString &codUf,
                                const QString &codMunic);

} // namespace qov
