/*
 * Owns the program's Query objects, all bound to DbQov, and drives them from connection to
 * closing. The constructor only stores SQL and hooks; start() has to connect DbQov before a
 * dataset can open. abreEmpresa() then gives one company key to four datasets and opens them for
 * editing, a state GravaDataSet() restores after each save, until fechaEmpresa() closes them. The
 * list methods turn a state abbreviation into its numeric code and reopen a list with it. Errors
 * while filling a list or saving end in a message box, whereas abreEmpresa() lets them reach its
 * caller.
 */
#include "data/dmquestionario.h"

#include "base/messages.h"
#include "base/settings.h"
#include "base/uf_table.h"
#include "data/db_utils.h"
#include "data/derived_totals.h"

#include <QDir>

namespace qov
{

namespace
{
TDmquestionario *g_instance = nullptr;
} // namespace

QString codigoUfNumerico(const QString &siglaUf) { return ufCode(siglaUf); }

TDmquestionario *Dmquestionario() { return g_instance; }

// Parenting the query to this module makes Qt delete it with the module and lets allQueries() find
// it.
Query *TDmquestionario::make(const QString &name, const QString &sql)
{
    auto *q = new Query(&DbQov, name, this);
    q->setSql(sql);
    return q;
}

TDmquestionario::TDmquestionario(QObject *parent) : QObject(parent)
{
    setObjectName("Dmquestionario");
    QryCad = make("QryCad", "Select * From InfCad\r\nWhere Empresa=:pEmpresa");
    QryEmp = make("QryEmp", "Select * from InfEmp\r\nWhere Empresa=:pEmpresa");
    QryReg = make("QryReg", "Select * from InfReg\r\nWhere Empresa=:pEmpresa");
    QryJust = make("QryJust", "Select * from InfJust\r\nWhere Empresa=:pEmpresa order by coderro");
    QryGravaJust = make("QryGravaJust", "Update InfJust \r\nset Justerro =:pjust\r\n"
                                        " Where empresa =:Pempresa\r\n And Coderro = :perro");
    QryInsereJust = make("QryInsereJust");
    qryDeleteJust = make("qryDeleteJust", "delete from InfJust where anopesq=:pano and "
                                          "empresa=:pempresa and coderro=:perro");
    qryInfComplem = make("qryInfComplem", "Select * From INFCOMPLEM\r\nWhere Empresa=:pEmpresa");
    qryReg_Imp = make("qryReg_Imp", "Select * from InfReg_Imp\r\nWhere Empresa=:pEmpresa");
    qryCnae = make("qryCnae", "select * from Cnae order by Cnae");
    qryMunic = make("qryMunic",
                    "select uf,codmunic,dscmunic from municipios \r\nwhere uf=:puf \r\norder by dscmunic");
    const QString distritos =
        "select * from distritos where uf=:puf and codmunic=:pcodmunic\r\norder by dscdistrito";
    qryDistEmp = make("qryDistEmp", distritos);
    qrydistUC = make("qrydistUC", distritos);
    qryADist = make("qryADist", distritos);
    qryBairroNor = make("qryBairroNor", "Select * From v_bairro\r\nWhere coduf = :pcoduf and\r\n"
                                        "codmunic = :pcodmunic\r\norder by\r\n  bairro");
    qryLograd = make("qryLograd", "select desc_log from lograd\r\norder by desc_log");
    qryLogradDF = make("qryLogradDF", "select desc_lograd from lograd_DF\r\norder by desc_lograd");
    qryCnaeSel =
        make("qryCnaeSel", "Select * From cnaesel\r\nWhere Empresa=:pEmpresa\r\nand Anopesq = :pAno");
    QryBkpRst = make("QryBkpRst");
    QryBkpRstAux = make("QryBkpRstAux");
    qryInsereCad = make("qryInsereCad");
    qryInsereEmp = make("qryInsereEmp");
    qryInsereReg = make("qryInsereReg");
    qryCadPrint = make("qryCadPrint");
    qryEmpPrint = make("qryEmpPrint");
    qryRegPrint = make("qryRegPrint");
    qryJustPrint = make("qryJustPrint");

    addCalculatedTotals(*QryEmp);
    addCalculatedTotals(*qryEmpPrint); // the chapter-07 total the report shows
    // open() builds new Field objects each time, so what these hooks set on them must be applied
    // again after each open.
    QryEmp->afterOpen = [](Query &q) { applyEmpFormats(q); };
    QryReg->afterOpen = [](Query &q) { applyRegFormats(q); };
    g_instance = this;
}

TDmquestionario::~TDmquestionario()
{
    // A newer instance may have replaced this one, and then nothing is cleared. The default
    // database is dropped only if it is this object's DbQov, which is about to be destroyed.
    if (g_instance == this) {
        g_instance = nullptr;
        if (BancoPadrao() == &DbQov)
            LimpaBancoPadrao();
    }
}

QList<Query *> TDmquestionario::allQueries() const { return findChildren<Query *>(); }

void TDmquestionario::start(const QString &dataFolder, IDataModuleHost *host)
{
    // Dropping the old connection first lets start() run again for another folder; directory and
    // password are set before connect() uses them.
    DbQov.disconnect();
    DbQov.setDirectory(dataFolder);
    DbQov.setPassword(settings::tablePassword());
    DbQov.connect();

    // Whether any company exists: one row answers, the list itself is not read.
    bool anyCompany = false;
    QryCad->close();
    try {
        anyCompany = DbQov.hasRows(QStringLiteral("InfCad"));
    } catch (const DbError &) {
        // anyCompany stays false here, so a table that cannot be read disables the commands just
        // as an empty one does.
        CaixaErro(QStringLiteral("Não foi possível abrir a tabela InfCad"));
    }
    if (host)
        host->setCompanyListCommandsEnabled(anyCompany);
    QryCad->setSql("Select * from InfCad Where Empresa =:pempresa ");
    // Handlers accumulate in a Query and survive closing, so a second start() would otherwise run
    // old ones beside those attached next.
    QryCad->clearFieldHandlers();
    QryEmp->clearFieldHandlers();
    QryReg->clearFieldHandlers();
    attachTotals(*QryEmp, *QryReg);
    RegistraBancoPadrao(&DbQov);
}

void TDmquestionario::AbreJustificativas()
{
    try {
        // The close is needed because open() does nothing on an open dataset, and the new
        // parameter would have no effect.
        QryJust->close();
        QryJust->setParam("pEmpresa", QryCad->asString("EMPRESA").left(8));
        QryJust->open();
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Erro na abertura da Query InfJust"));
    }
}

// With condition true, a stored justification for the code gives false and none gives true. With
// condition false the answer is true either way, and a stored row is deleted. A failure to open
// also answers true, so the message is not suppressed.
bool TDmquestionario::ConsultaJustificativa(const QString &codeText, bool condition)
{
    if (!QryJust->isOpen()) {
        try {
            // QryCad may be closed here; the key kept by abreEmpresa() is then used instead.
            QryJust->setParam("pEmpresa", QryCad->isOpen() ? QryCad->asString("EMPRESA").left(8)
                                                           : m_empresa);
            QryJust->open();
        } catch (const DbError &) {
            CaixaErro(QStringLiteral("Erro na abertura da Query InfJust"));
            return true;
        }
    }
    try {
        for (int i = 0; i < QryJust->recordCount(); ++i) {
            QryJust->moveTo(i);
            if (QryJust->asString("CODERRO") != codeText)
                continue;
            if (condition)
                return false;
            // The rule no longer fires: the stored justification is stale.
            try {
                qryDeleteJust->setParam("pano", QryJust->asString("ANOPESQ"));
                qryDeleteJust->setParam("pempresa", QryJust->asString("EMPRESA"));
                qryDeleteJust->setParam("perro", codeText);
                qryDeleteJust->execSql();
            } catch (const DbError &) {
                CaixaErro(QStringLiteral("Erro na Exclusão da Justificativa"));
            }
            // Reopening drops the deleted row from the rows held in memory. It also makes the
            // loop's index meaningless, hence the break.
            AbreJustificativas();
            break;
        }
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Erro na Tabela InfJust"));
    }
    return true;
}

void TDmquestionario::openLookup(Query *q, const QString &uf, const QString &codMunic,
                                 const char *failure)
{
    try {
        q->close();
        q->setParam("puf", codigoUfNumerico(uf));
        // A null code means the SQL has no :pcodmunic, as for municipalities; an empty one is
        // still bound and replaces the code of the previous call.
        if (!codMunic.isNull())
            q->setParam("pcodmunic", codMunic);
        q->open();
    } catch (const DbError &) {
        q->close();
        CaixaErro(QString::fromUtf8(failure));
    }
}

void TDmquestionario::AbreMunicipios(const QString &siglaUf)
{
    openLookup(qryMunic, siglaUf, QString(), "Erro na query de Municípios");
}

void TDmquestionario::AbreDistritosEmp(const QString &siglaUf, const QString &codMunic)
{
    openLookup(qryDistEmp, siglaUf, codMunic.isNull() ? QString("") : codMunic,
               "Erro na query de Distritos");
}

void TDmquestionario::AbreDistritosUC(const QString &siglaUf, const QString &codMunic)
{
    openLookup(qrydistUC, siglaUf, codMunic.isNull() ? QString("") : codMunic,
               "Erro na query de Distritos");
}

// Uses its own dataset, so qryDistEmp and qrydistUC keep their rows. An error counts as no
// districts, without a message.
bool TDmquestionario::TemDistritos(const QString &siglaUf, const QString &codMunic)
{
    try {
        qryADist->close();
        qryADist->setParam("puf", codigoUfNumerico(siglaUf));
        qryADist->setParam("pcodmunic", codMunic);
        qryADist->open();
        return !qryADist->isEmpty();
    } catch (const DbError &) {
        return false;
    }
}

bool TDmquestionario::GravaDataSet(Query *dataset)
{
    if (!dataset)
        return false;
    const auto state = dataset->state();
    if (state != Query::State::Edit && state != Query::State::Insert)
        return false;
    try {
        // post() returns the dataset to browse state, hence the edit() after it. If the write
        // fails, post() throws before changing state, so what was typed stays in the buffer for
        // another try.
        dataset->post();
        dataset->edit();
        return true;
    } catch (const DbError &e) {
        CaixaErro(QStringLiteral("Não foi possível efetuar a gravação de: ") +
                  dataset->componentName() + QStringLiteral("\r\ncom a seguinte mensagem: \r\n") +
                  e.message());
        return false;
    }
}

bool TDmquestionario::abreEmpresa(const QString &empresa)
{
    fechaEmpresa();
    // The lock first: no writer may replace the rows between their read and the lock.
    std::unique_ptr<CompanyLock> lock;
    // Held in a local until everything has opened: on the early return or an exception it is
    // destroyed with the scope, and m_companyLock stays empty.
    if (m_holdsCompanyLock) {
        lock = std::make_unique<CompanyLock>(DbQov.directory(), empresa);
        if (!lock->acquire(CompanyLock::Kind::Program))
            throw CompanyLockError(lock->errorText(), QStringLiteral("InfCad"));
    }
    for (Query *q : {QryCad, QryEmp, QryReg, QryJust})
        q->setParam("pEmpresa", empresa);
    QryCad->open();
    if (QryCad->isEmpty()) {
        QryCad->close();
        return false;
    }
    QryEmp->open();
    QryReg->open();
    QryJust->open();
    m_empresa = empresa;
    // A company without justifications keeps QryJust browsing: an insert state
    // there would post an empty justification row.
    if (!QryJust->isEmpty())
        QryJust->edit();
    for (Query *q : {QryCad, QryEmp, QryReg}) {
        q->edit();
        // edit() on a dataset without rows starts an insert, so the new row needs its year and
        // company before it is posted. QryCad cannot get here, having been found non-empty above.
        if (q->state() == Query::State::Insert) {
            q->setValue("ANOPESQ", QString::fromLatin1(settings::AnoReferencia));
            q->setValue("EMPRESA", empresa);
        }
    }
    recalculaTotais();
    m_companyLock = std::move(lock);
    return true;
}

bool TDmquestionario::empresaAbertaNoPrograma(const QString &dataFolder, const QString &empresa)
{
    return CompanyLock::heldByProgram(dataFolder, empresa);
}

void TDmquestionario::fechaEmpresa()
{
    // close() discards unsaved edits without posting, so they have to be saved before this call.
    // The lock goes last, once these datasets no longer hold rows of the company.
    for (Query *q : {QryCad, QryEmp, QryReg, QryJust, qryInfComplem, qryReg_Imp})
        q->close();
    m_empresa.clear();
    m_companyLock.reset();
}

void TDmquestionario::recalculaTotais() { recalculateAllTotals(*QryEmp, *QryReg); }

} // namespace qov
