/*
 * Turns the codes and names of an address into the list the form offers and the codes it stores.
 * Two checks steer the list: one decides whether v_bairro is queried at all, the other whether the
 * query is narrowed by district. The stored codes come from the caller's ReferenceLookups,
 * district first, because the neighbourhood look-up takes the district code as input.
 */
#include "registration/address_cascade.h"

#include "data/database.h"
#include "registration/reference_lookups.h"

namespace qov
{

bool municipioListaBairros(const QString &codUf, const QString &codMunic)
{
    static const QString ufs = QStringLiteral("15_23_25_26_29_31_33_35_41_43_52_53");
    static const QString municipios =
        QStringLiteral("01402_04400_07507_11606_27408_06200_04557_50308_06902_14902_08707_00108");
    // The lengths are checked first because contains() is a substring test: an empty code, or a
    // fragment such as "5", would otherwise be found.
    if (codUf.size() != 2 || codMunic.size() != 5)
        return false;
    return ufs.contains(codUf) && municipios.contains(codMunic);
}

bool bairrosPorDistrito(const QString &codUf, const QString &codMunic)
{
    const QString key = codUf + codMunic;
    return key == QLatin1String("3550308") || key == QLatin1String("5300108") ||
           key == QLatin1String("5208707");
}

QStringList listaBairros(Database &db, const QString &codUf, const QString &codMunic,
                         const QString &codDistrito)
{
    if (!municipioListaBairros(codUf, codMunic))
        return {};
    QStringList items{kOutroBairro};
    const bool porDistrito = bairrosPorDistrito(codUf, codMunic);
    Statement st(db, porDistrito ? QStringLiteral("Select * From v_bairro Where coduf = :pcoduf "
                                                  "and codmunic = :pcodmunic and dist = :pdist "
                                                  "order by bairro")
                                 : QStringLiteral("Select * From v_bairro Where coduf = :pcoduf "
                                                  "and codmunic = :pcodmunic order by bairro"));
    Params params{{"pcoduf", codUf}, {"pcodmunic", codMunic}};
    // Only the narrowed query has :pdist, so it is bound only then; a longer code such as "0102"
    // is cut to "01".
    if (porDistrito)
        params.set("pdist", codDistrito.left(2));
    st.bind(params);
    // "Select *" fixes no column order, so the position of BAIRRO is found by name on the first
    // row and reused.
    int column = -1;
    while (st.step()) {
        if (column < 0)
            for (int i = 0; i < st.columnCount(); ++i)
                if (st.columnName(i).compare(QLatin1String("BAIRRO"), Qt::CaseInsensitive) == 0)
                    column = i;
        items << st.column(column).toString();
    }
    return items;
}

CodigosEndereco codigosEndereco(ReferenceLookups &lookups, const QString &bairro,
                                const QString &distrito, const QString &codUf,
                                const QString &codMunic)
{
    CodigosEndereco c;
    c.distrito = lookups.codigoDistrito(bairro, distrito, codUf, codMunic).trimmed();
    // In a capital listed per district, a two-character district gives 2 + 5 + 2 + 5 = 14
    // characters, and left(13) drops the last zero.
    c.bairro = lookups.codigoBairro(bairro, c.distrito, codUf, codMunic).left(13);
    return c;
}

} // namespace qov
