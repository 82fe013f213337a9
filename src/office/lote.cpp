#include "office/lote.h"

#include "base/contexto_pesquisa.h"
#include "backup/backup_restore.h"
#include "base/error_list.h"
#include "critique/run.h"
#include "data/dmquestionario.h"
#include "base/settings.h"
#include "delivery/grava_questionario.h"
#include "delivery/work_copies.h"
#include "office/situacao_empresas.h"

#include "data/company_lock.h"

#include <QDir>

#include <memory>
#include <stdexcept>

namespace qov::office
{

namespace
{

// Line breaks become blanks, then simplified() folds runs of white space and trims the ends:
// "A\r\n  B " gives "A B", and a text of blanks alone gives an empty string.
QString umaLinha(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// The company's rows stay open in the data module only while it is worked on,
// and the context's error list of the window is not touched. The batch holds
// the company's lock as a writer, so the data module does not take the
// program's own lock for this open.
class EmpresaAberta
{
public:
    // The previous context and lock flag are read in the initialiser list, before the body
    // replaces them, so the destructor can put them back.
    EmpresaAberta(TDmquestionario &dm, const QString &empresa)
        : m_dm(dm), m_anterior(&contexto()), m_trava(dm.holdsCompanyLock())
    {
        m_contexto.setEmpresaAtual(empresa);
        setContexto(&m_contexto);
        m_dm.setHoldsCompanyLock(false);
    }
    // The rows are closed first, while the company's own context is still the current one. The old
    // context goes back before m_contexto is destroyed, as members die after this body, so no
    // pointer to a dead context remains. An exception after construction, such as a failed open,
    // takes this path too.
    ~EmpresaAberta()
    {
        m_dm.fechaEmpresa();
        m_dm.setHoldsCompanyLock(m_trava);
        setContexto(m_anterior);
    }
    ContextoPesquisa &contextoLocal() { return m_contexto; }

private:
    TDmquestionario &m_dm;
    IContextoPesquisa *m_anterior;
    bool m_trava;
    ContextoPesquisa m_contexto;
};

} // namespace

TravaEmpresa::TravaEmpresa(const QString &pastaDados, const QString &empresa)
    : m_lock(std::make_unique<CompanyLock>(pastaDados, empresa))
{
    m_lock->acquire(CompanyLock::Kind::Writer);
}

// Defined here, where CompanyLock is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TravaEmpresa::~TravaEmpresa() = default;

bool TravaEmpresa::obtida() const { return m_lock->isHeld(); }

QString TravaEmpresa::motivo() const { return m_lock->errorText(); }

Lote::Lote(const QString &pastaDados, const QStringList &empresas, AcaoLote acao)
    : m_pasta(pastaDados), m_empresas(empresas), m_acao(std::move(acao))
{
}

ResultadoEmpresa Lote::passo()
{
    if (!m_acao.porEmpresa)
        throw std::logic_error("Lote::passo after encerra");
    const QString empresa = m_empresas.at(m_proxima++);
    ResultadoEmpresa r;
    {
        TravaEmpresa trava(m_pasta, empresa);
        if (!trava.obtida())
            r = {empresa, false, trava.motivo()};
        else
            r = m_acao.porEmpresa(empresa);
    }
    r.empresa = empresa;
    m_resultados << r;
    return r;
}

int Lote::sucessos() const
{
    int n = 0;
    for (const ResultadoEmpresa &r : m_resultados)
        n += r.ok ? 1 : 0;
    return n;
}

void Lote::executa(const std::function<bool(const Lote &, const ResultadoEmpresa &)> &andamento)
{
    while (!terminado()) {
        const ResultadoEmpresa r = passo();
        if (andamento && !andamento(*this, r))
            cancela();
    }
    encerra();
}

QString Lote::encerra()
{
    if (!m_acao.porEmpresa)
        return m_falhaAoEncerrar;
    if (m_acao.fim)
        m_falhaAoEncerrar = m_acao.fim();
    m_acao = AcaoLote();
    return m_falhaAoEncerrar;
}

void MensagensDoLote::guarda(const QString &text)
{
    if (m_motivo.isEmpty())
        m_motivo = text;
}

void MensagensDoLote::aviso(const QString &text)
{
    guarda(text);
    if (m_eco)
        m_eco->aviso(text);
}

void MensagensDoLote::informacao(const QString &text)
{
    if (m_eco)
        m_eco->informacao(text);
}

// A No is kept as a possible reason of failure; a Yes refuses nothing, so its text is not kept.
// The echo gets the question as information with the answer appended, and is not asked.
bool MensagensDoLote::confirmacao(const QString &text)
{
    if (!m_sim)
        guarda(text);
    if (m_eco)
        m_eco->informacao(text + (m_sim ? QStringLiteral(" Sim") : QStringLiteral(" Não")));
    return m_sim;
}

void MensagensDoLote::erro(const QString &text)
{
    guarda(text);
    if (m_eco)
        m_eco->erro(text);
}

// Heading, kind and buttons play no part: the result is Yes or No by m_sim, even for a box that
// would have offered other buttons.
int MensagensDoLote::mostraMensagem(const QString &, const QString &text, int, int)
{
    if (!m_sim)
        guarda(text);
    if (m_eco)
        m_eco->informacao(text);
    return m_sim ? ResultYes : ResultNo;
}

QString MensagensDoLote::motivo() const { return umaLinha(m_motivo); }

ResultadoCritica criticaEmpresa(TDmquestionario &dm, const QString &empresa, bool marca)
{
    EmpresaAberta aberta(dm, empresa);
    if (!dm.abreEmpresa(empresa))
        throw DbError(QStringLiteral("Empresa não cadastrada: %1").arg(empresa));
    Database &db = dm.DbQov;
    dm.QryJust->close();
    // Rows are saved before the check runs; a dataset that cannot be saved ends the critique here,
    // before a mark is written.
    for (Query *q : {dm.QryCad, dm.QryEmp, dm.QryReg})
        if (!dm.GravaDataSet(q))
            throw DbError(QStringLiteral("Não foi possível gravar a empresa %1").arg(empresa));
    ExecutaCritica(*dm.QryCad, *dm.QryEmp, *dm.QryReg);
    const ResultadoCritica r = contaMensagens(aberta.contextoLocal().ListaErros());
    if (marca)
        gravaMarca(db, empresa, r);
    return r;
}

ResultadoCritica contaMensagens(const ErrorList &lista)
{
    ResultadoCritica r;
    for (const ErrorItem &i : lista.items()) {
        // An item with another image counts as an error, so a new kind adds to erros until it gets
        // its own branch.
        if (i.image == ImageConfirma)
            ++r.confirmacoes;
        else if (i.image == ImageJustifica)
            ++r.justificativas;
        else
            ++r.erros;
    }
    return r;
}

void gravaMarca(Database &db, const QString &empresa, const ResultadoCritica &r)
{
    // One message of whatever kind is enough: counts 0, 0, 1 give "E", and 0, 0, 0 give a blank.
    // The same value goes to InfCad and to our record, because decideEstado compares the two to
    // know whether the counts still hold.
    const QString valor = r.total() > 0 ? QStringLiteral("E") : QStringLiteral(" ");
    // The table must exist before the transaction that names it opens. registraCritica then finds
    // a transaction in progress and leaves commit and rollback to this function.
    garanteTabelaPainel(db);
    db.beginTransaction({QStringLiteral("InfCad"), QLatin1String(kTabelaPainel)}, true);
    try {
        db.execute(QStringLiteral("update InfCad set MARCAERRO = :pMarca where EMPRESA = :pEmpresa"),
                   {{QStringLiteral("pMarca"), valor}, {QStringLiteral("pEmpresa"), empresa}});
        registraCritica(db, empresa, valor, r.erros, r.confirmacoes, r.justificativas);
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

QString detalheCritica(const ResultadoCritica &r)
{
    return QStringLiteral("erros=%1 confirmacoes=%2 justificativas=%3")
        .arg(r.erros)
        .arg(r.confirmacoes)
        .arg(r.justificativas);
}

AcaoEmpresa acaoCritica(TDmquestionario &dm, bool marca, IMessages *eco)
{
    // A true ok means that the critique ran, even if it found errors; the counts are in the
    // detail. dm and eco are not owned, so both must outlive the action.
    return [&dm, marca, eco](const QString &empresa) {
        MensagensDoLote mensagens(false, eco);
        ScopedMessages escopo(&mensagens);
        try {
            const ResultadoCritica r = criticaEmpresa(dm, empresa, marca);
            return ResultadoEmpresa{empresa, true, detalheCritica(r)};
        } catch (const DbError &e) {
            const QString motivo = mensagens.motivo();
            return ResultadoEmpresa{empresa, false, motivo.isEmpty() ? umaLinha(e.message()) : motivo};
        }
    };
}

namespace
{

// The work folder that every company of one batch action shares: made at the
// first company, removed with the action.
class AreaDoLote
{
public:
    explicit AreaDoLote(Database &db) : m_db(db) {}
    WorkArea *area()
    {
        if (!m_area)
            m_area = std::make_unique<WorkArea>(m_db); // throws DbError
        return m_area.get();
    }
    // The delivery files the overview is told of, many in one commit.
    RegistroEntregas &registro()
    {
        if (!m_registro)
            m_registro = std::make_unique<RegistroEntregas>(m_db);
        return *m_registro;
    }
    // What waits, written at the batch's end; answers the failure.
    QString terminaRegistro()
    {
        if (!m_registro)
            return QString();
        try {
            m_registro->grava();
        } catch (const DbError &e) {
            return umaLinha(e.message());
        }
        return QString();
    }
    // What stopped runs left went, once for the whole batch.
    bool sobrasRemovidas = false;
    // The export's removable-disk test, asking which disk holds a folder once.
    const ExportaQuestionario::DiscoRemovivelOcupado removivel = discoRemovivelComArquivosDoLote();

private:
    Database &m_db;
    std::unique_ptr<WorkArea> m_area;
    std::unique_ptr<RegistroEntregas> m_registro;
};

} // namespace

AcaoLote acaoExportacao(Database &db, const QString &pasta, bool substitui, IMessages *eco)
{
    auto lote = std::make_shared<AreaDoLote>(db);
    auto porEmpresa = [&db, pasta, substitui, eco, lote](const QString &empresa) {
        MensagensDoLote mensagens(substitui, eco);
        ScopedMessages escopo(&mensagens);
        try {
            const LinhaCadastro cad = leLinhaCadastro(db, empresa);
            if (cad.isEmpty())
                return ResultadoEmpresa{empresa, false,
                                        QStringLiteral("CNPJ não cadastrado: ") + empresa};
            ExportaQuestionario exportacao(db, QString::fromLatin1(settings::AnoReferencia));
            exportacao.setWorkArea(lote->area());
            exportacao.discoRemovivelOcupado = lote->removivel;
            QString arquivo;
            exportacao.descrevePendencias = [&db](const QString &e) {
                return descricaoPendencias(db, e);
            };
            exportacao.aoGerar = [&arquivo](const QString &alvo, int) { arquivo = alvo; };
            const bool ok = exportacao.confereEmpresa(cad) &&
                            exportacao.GravaQuestionario(cad, [&pasta] { return pasta; });
            if (!ok)
                return ResultadoEmpresa{empresa, false, mensagens.motivo()};
            lote->registro().registra(empresa, arquivo);
            return ResultadoEmpresa{empresa, true, QDir::toNativeSeparators(arquivo)};
        } catch (const DbError &e) {
            return ResultadoEmpresa{empresa, false, umaLinha(e.message())};
        }
    };
    return AcaoLote(porEmpresa, [lote] { return lote->terminaRegistro(); });
}

AcaoEmpresa acaoBackup(Database &db, const QString &pasta, bool substitui, IMessages *eco)
{
    auto lote = std::make_shared<AreaDoLote>(db);
    return [&db, pasta, substitui, eco, lote](const QString &empresa) {
        MensagensDoLote mensagens(substitui, eco);
        ScopedMessages escopo(&mensagens);
        try {
            if (!empresaExiste(db, QStringLiteral("InfCad"), empresa))
                return ResultadoEmpresa{empresa, false,
                                        QStringLiteral("Empresa %1 não cadastrada").arg(empresa)};
            TBackup backup(db);
            backup.areaDeTrabalho = lote->area();
            backup.Empresas << empresa;
            backup.sobras =
                lote->sobrasRemovidas ? TBackup::Sobras::Nenhuma : TBackup::Sobras::Todas;
            const bool ok = backup.GeraBackup(pasta);
            lote->sobrasRemovidas = lote->sobrasRemovidas || backup.sobrasRemovidas;
            if (!ok)
                return ResultadoEmpresa{empresa, false, mensagens.motivo()};
            return ResultadoEmpresa{
                empresa, true,
                QDir::toNativeSeparators(QDir(pasta).filePath(backup.ArquivoBackup))};
        } catch (const DbError &e) {
            return ResultadoEmpresa{empresa, false, umaLinha(e.message())};
        }
    };
}

QString nomeArquivoQuestionario(const QString &empresa)
{
    return QStringLiteral("Questionario_%1.pdf").arg(empresa);
}

AcaoEmpresa acaoImpressao(const QString &pasta,
                          std::function<QString(const QString &empresa, const QString &arquivo)> grava)
{
    return [pasta, grava](const QString &empresa) {
        const QString arquivo = QDir(pasta).filePath(nomeArquivoQuestionario(empresa));
        const QString falha = grava(empresa, arquivo);
        if (!falha.isEmpty())
            return ResultadoEmpresa{empresa, false, umaLinha(falha)};
        return ResultadoEmpresa{empresa, true, QDir::toNativeSeparators(arquivo)};
    };
}

QStringList empresasCadastradas(Database &db)
{
    QStringList empresas;
    // A root with several registration rows is listed once, so a batch does not work it twice.
    Statement st(db, QStringLiteral("select distinct EMPRESA from InfCad where EMPRESA is not null "
                                    "order by EMPRESA"));
    while (st.step())
        empresas << st.column(0).toString();
    return empresas;
}

} // namespace qov::office
