#pragma once
// Look-ups in the geographic reference tables (municipalities, districts,
// neighbourhoods, street types) shared by the registration chapter, the
// questionnaire import and the restore. Names are compared case-insensitively
// and an apostrophe matches the acute accent that stands for it in the tables;
// every value reaches the engine as a bound parameter, so callers pass names
// as they are (no quote doubling).
//
// A ReferenceLookups object keeps what it has read (one state's municipalities,
// one municipality's districts and neighbourhoods) for its lifetime: create
// one per command, since the reference tables do not change while it runs.
#include "data/database.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace qov
{

class ReferenceLookups
{
public:
    explicit ReferenceLookups(Database &db);

    // CODMUNIC of a municipality of the state (numeric state code); empty when unknown.
    QString codigoMunicipio(const QString &codUf, const QString &nome);
    bool municipioExiste(const QString &codUf, const QString &nome);
    // The official name of a municipality of the state (abbreviation), acute
    // accents shown as apostrophes; empty when unknown.
    QString municipioOficial(const QString &siglaUf, const QString &nome);
    // For Brasília, Goiânia and São Paulo: the district's name as the table
    // spells it, empty when the municipality has no such district. Any other
    // municipality: the district name unchanged.
    QString distritoOficial(const QString &siglaUf, const QString &municipio,
                            const QString &distrito);
    // Whether the district exists: checked for Brasília, Goiânia and São Paulo,
    // true for every other municipality.
    bool distritoValido(const QString &siglaUf, const QString &municipio, const QString &distrito);
    // The street type as the tables spell it (for "DF" the Federal District's
    // list first); empty when unknown.
    QString logradouroOficial(const QString &siglaUf, const QString &tipo);
    // District code from neighbourhood and district names in a municipality.
    QString codigoDistrito(const QString &bairro, const QString &distrito, const QString &codUf,
                           const QString &codMunic);
    // Neighbourhood code (UF + municipality + district + sector); empty when unknown.
    QString codigoBairro(const QString &bairro, const QString &codDistrito, const QString &codUf,
                         const QString &codMunic);

    // CNAE table: whether the code exists, and its check digit (empty when unknown).
    bool cnaeExiste(const QString &cnae);
    QString dvCnae(const QString &cnae);
    // Registered local units of a CNPJ root (T_CADUL rows).
    int unidadesLocais(const QString &raiz);
    // Whether INFCADUL holds that local-unit suffix for the root.
    bool sufixoUnidadeLocal(const QString &raiz, const QString &sufixo);

    // Upper case with the acute accent read as an apostrophe: the form names are compared in.
    static QString chaveNome(const QString &nome);

private:
    struct Municipio {
        QString codigo, nome;
    };
    struct Municipios {
        QVector<Municipio> rows;
        QHash<QString, int> byKey;
    };
    struct Distrito {
        QString codigo, nome, chave;
    };
    struct Bairro {
        QString dist, setor, nome, chave;
    };
    struct NameList {
        bool loaded = false;
        QHash<QString, QString> byKey; // key -> name as stored
    };

    const Municipio *municipio(const QString &codUf, const QString &nome);
    const QVector<Distrito> &distritos(const QString &codUf, const QString &codMunic);
    const QVector<Bairro> &bairros(const QString &codUf, const QString &codMunic);
    // The municipality code of Brasília, Goiânia or São Paulo; empty for any other.
    static QString capitalComDistritos(const QString &siglaUf, const QString &municipio);
    QString nameIn(NameList &list, const char *sql, const QString &tipo);

    Database &m_db;
    QHash<QString, Municipios> m_municipios;
    QHash<QString, QVector<Distrito>> m_distritos;
    QHash<QString, QVector<Bairro>> m_bairros;
    NameList m_lograd, m_logradDf;
    struct CnaeRow {
        bool existe = false;
        QString dv;
    };
    const CnaeRow &cnaeRow(const QString &cnae);
    QHash<QString, CnaeRow> m_cnae;
    QHash<QString, int> m_unidades;
    QHash<QString, bool> m_sufixos;
};

// The two-digit code of a state abbreviation; empty when unknown.
QString CodigoUF(const QString &siglaUf);

// One-call forms on the application's default database (empty without one).
QString CodigoMunicipio(const QString &codUf, const QString &nome);
QString MunicipioOficial(const QString &siglaUf, const QString &nome);
QString DistritoOficial(const QString &siglaUf, const QString &municipio, const QString &distrito);
QString LogradouroOficial(const QString &siglaUf, const QString &tipo);
QString CodigoDistrito(const QString &bairro, const QString &distrito, const QString &codUf,
                       const QString &codMunic);
QString CodigoBairro(const QString &bairro, const QString &codDistrito, const QString &codUf,
                     const QString &codMunic);

} // namespace qov
