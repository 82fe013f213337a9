#pragma once
// Companies as registration leaves them (the CNPJ, the name, the mark and
// empty value rows), for the office overview and batch tests.
#include "data/database.h"

#include <QString>

namespace qov::test
{

inline void registraEmpresa(Database &db, const QString &empresa, const QString &marca,
                            const QString &razao = QString())
{
    db.execute(QStringLiteral(
                   "insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO, UTILCD, UTILDISK, "
                   "UTILINTERNET, UTILEMAIL, MUDATIV, IND_IMPORTADO, MARCAERRO) values ('2024', "
                   ":e, '0001', '00', :r, '0', '0', '0', '0', 'N', 0, :m)"),
               {{"e", empresa},
                {"r", razao.isNull() ? QStringLiteral("EMPRESA ") + empresa : razao},
                {"m", marca}});
    for (const char *tabela : {"InfEmp", "InfReg"})
        db.execute(QStringLiteral("insert into %1 (ANOPESQ, EMPRESA) values ('2024', :e)")
                       .arg(QLatin1String(tabela)),
                   {{"e", empresa}});
}

} // namespace qov::test
