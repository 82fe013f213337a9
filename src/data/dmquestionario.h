#pragma once
// The data module: connects the encrypted database at start, holds the open
// company's datasets and the lookup lists, and keeps the derived totals up to
// date while the user types. One instance lives from start to end.
#include "data/query.h"

#include <QLockFile>
#include <QObject>
#include <memory>

namespace qov {

// What the data module asks of the main window at start (the command states
// that depend on whether any company is registered).
class IDataModuleHost {
public:
    virtual ~IDataModuleHost() = default;
    // "&Abrir CNPJ", backup and the delivery command: enabled when a company exists.
    virtual void setCompanyListCommandsEnabled(bool enabled) = 0;
};

class TDmquestionario : public QObject {
    Q_OBJECT
public:
    explicit TDmquestionario(QObject *parent = nullptr);
    ~TDmquestionario() override;

    // The start sequence: connect DbQov to `dataFolder`, register the table
    // password, test for companies (telling the host), filter QryCad by company,
    // attach the totals and register the default database.
    void start(const QString &dataFolder, IDataModuleHost *host = nullptr);

    Database DbQov;

    // Company datasets
    Query *QryCad, *QryEmp, *QryReg, *QryJust;
    Query *QryGravaJust, *QryInsereJust, *qryDeleteJust, *qryInfComplem, *qryReg_Imp;
    // Lookups
    Query *qryCnae, *qryMunic, *qryDistEmp, *qrydistUC, *qryADist, *qryBairroNor, *qryLograd,
        *qryLogradDF, *qryCnaeSel;
    // Set at run time by the backup, import and reports
    Query *QryBkpRst, *QryBkpRstAux, *qryInsereCad, *qryInsereEmp, *qryInsereReg;
    Query *qryCadPrint, *qryEmpPrint, *qryRegPrint, *qryJustPrint;

    void AbreJustificativas();
    // Whether a critique message of that code may be shown; deletes a stored
    // justification whose rule no longer fires.
    bool ConsultaJustificativa(const QString &codeText, bool condition);
    void AbreMunicipios(const QString &siglaUf);
    void AbreDistritosEmp(const QString &siglaUf, const QString &codMunic);
    void AbreDistritosUC(const QString &siglaUf, const QString &codMunic);
    bool TemDistritos(const QString &siglaUf, const QString &codMunic);
    // Posts a dataset in edit or insert state and puts it back into edit state.
    bool GravaDataSet(Query *dataset);

    // Opens QryCad, QryEmp, QryReg and QryJust for a company, each kept in edit
    // state (a dataset without a row in insert state), and recalculates all totals.
    // Answers false when the company has no InfCad row.
    bool abreEmpresa(const QString &empresa);
    void fechaEmpresa(); // closes the company datasets
    void recalculaTotais();
    QString empresaAtual() const { return m_empresa; }

    QList<Query *> allQueries() const;

    // The desktop program holds a lock file per open company while it is open,
    // so that `qov` refuses to write a company someone is editing.
    void setHoldsCompanyLock(bool on) { m_holdsCompanyLock = on; }
    bool holdsCompanyLock() const { return m_holdsCompanyLock; }
    static bool empresaAbertaNoPrograma(const QString &dataFolder, const QString &empresa);
    static QString lockFileOf(const QString &dataFolder, const QString &empresa);

private:
    Query *make(const QString &name, const QString &sql = QString());
    void openLookup(Query *q, const QString &uf, const QString &codMunic, const char *failure);
    QString m_empresa;
    bool m_holdsCompanyLock = false;
    std::unique_ptr<QLockFile> m_companyLock;
};

// The instance created at start (nullptr before).
TDmquestionario *Dmquestionario();

// Numeric code of a state abbreviation in UF order ("RO" -> "11", "DF" -> "53");
// empty when unknown.
QString codigoUfNumerico(const QString &siglaUf);

} // namespace qov
