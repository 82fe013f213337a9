/*
 * Turns one `CompanyRows` value into inserted rows, so that a test sets just the fields it cares
 * about and takes the rest from the defaults. `addCompany` writes one row to InfCad, InfEmp,
 * InfReg and InfComplem, and as many to InfJust as asked, all tied together by year and company.
 * The tables must exist beforehand, and no transaction is opened here.
 */
#pragma once
// Companies written straight into the five questionnaire tables, for the
// delivery tests and benchmarks.
#include "data/database.h"

#include <QString>

namespace qov::test
{

// By default empresa, sede and dv join to 12345678000195, the number in the delivery file's name.
// A second company needs another `empresa`, the key by which the tests tell rows apart.
struct CompanyRows {
    QString empresa = QStringLiteral("12345678");
    QString sede = QStringLiteral("0001");
    QString dv = QStringLiteral("95");
    QString uf = QStringLiteral("SP");
    QString razao = QStringLiteral("Serviços Ltda");
    QString marcaErro;
    QString anoPesq = QStringLiteral("2024");
    int justificativas = 3;
    bool todosCapitulos = false; // every variable of InfEmp and InfReg filled
};

inline void addCompany(Database &db, const CompanyRows &c)
{
    db.execute(QStringLiteral(
                   "insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO, SGLUFUC, NMUNUC, "
                   "BAIRROUC, NMUNEMP, BAIRROEMP, NDISTREMP, CODDISTREMP, NDISTRUC, CODDISTRUC, "
                   "MARCAERRO) values (:a, :e, :s, :d, :r, :uf, 'São Paulo', 'Sé', 'Santos', "
                   "'Centro', 'Distrito Sede', '05', 'Sé', '78', :m)"),
               Params{{"a", c.anoPesq},
                      {"e", c.empresa},
                      {"s", c.sede},
                      {"d", c.dv},
                      {"r", c.razao},
                      {"uf", c.uf},
                      {"m", c.marcaErro}});
    // The company's name goes into a text column of each table, so a test can find rows left over
    // from another company by searching for it.
    db.execute(QStringLiteral("insert into InfEmp (ANOPESQ, EMPRESA, V0001, V0076A1) values "
                              "(:a, :e, 10, :r)"),
               Params{{"a", c.anoPesq}, {"e", c.empresa}, {"r", c.razao}});
    db.execute(QStringLiteral("insert into InfReg (ANOPESQ, EMPRESA, V0100, OBSGERAL) values "
                              "(:a, :e, 1, :r)"),
               Params{{"a", c.anoPesq}, {"e", c.empresa}, {"r", c.razao}});
    if (c.todosCapitulos) {
        for (const QString &table : {QStringLiteral("InfEmp"), QStringLiteral("InfReg")}) {
            QStringList sets;
            // The columns are read from the table itself. The three V0076A columns are left out,
            // as V0076A1 holds text; the 10 and the 1 inserted above are overwritten.
            for (const QString &col : db.columnNames(table))
                if (col.startsWith('V') && col != QLatin1String("V0076A1") &&
                    col != QLatin1String("V0076A2") && col != QLatin1String("V0076A3"))
                    sets << col + QStringLiteral(" = 1234567.5");
            // SQL cannot bind column names, so they are joined into the statement; the company is
            // still bound.
            db.execute(
                QStringLiteral("update %1 set %2 where EMPRESA = :e").arg(table, sets.join(", ")),
                Params{{"e", c.empresa}});
        }
    }
    // Codes count up from 100, so the default three rows get 100, 101 and 102. Zero leaves the
    // company without a row in InfJust.
    for (int i = 0; i < c.justificativas; ++i)
        db.execute(
            QStringLiteral("insert into InfJust (ANOPESQ, EMPRESA, CODERRO, JUSTERRO, MSGERRO) "
                           "values (:a, :e, :c, :j, :m)"),
            Params{{"a", c.anoPesq},
                   {"e", c.empresa},
                   {"c", QStringLiteral("%1").arg(100 + i, 3, 10, QLatin1Char('0'))},
                   {"j", QStringLiteral("Justificativa %1 de %2: ").arg(i).arg(c.razao) +
                             QString(150, QLatin1Char('j'))},
                   {"m", QString(400, QLatin1Char('m'))}});
    db.execute(QStringLiteral("insert into InfComplem (ANOPESQ, EMPRESA, CODERRO, ITEM, CNAE, "
                              "QUESTAO, DESCRICAO) values (:a, :e, '610', '001', '6201', 'S', :r)"),
               Params{{"a", c.anoPesq}, {"e", c.empresa}, {"r", c.razao}});
}

} // namespace qov::test
