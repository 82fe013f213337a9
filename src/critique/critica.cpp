/*
 * Keeps the table of critique messages and drives a run of the rules over the questionnaire's
 * datasets. Constructing a TCriticaQOV reads the survey year and copies the message definitions
 * into the table with the years filled in. Executa then clears the state of the previous run and
 * calls the chapter checks in a fixed order. The CEP and CNAE lookups share one query object held
 * by the engine, which each lookup creates anew and releases at its end.
 */
#include "critique/critica.h"

#include "base/contexto_pesquisa.h"
#include "base/messages.h"
#include "critique/message_table.h"
#include "critique/reporting.h"
#include "data/db_utils.h"
#include "data/query.h"

namespace qov {

// ------------------------------------------------------------ TCustomCritica

TCustomCritica::TCustomCritica(quint8 tipoBanco) : m_tipoBanco(tipoBanco)
{
    TabelaCnae = QStringLiteral("qov.v_infcnae2");
}

TCustomCritica::~TCustomCritica() = default;

void TCustomCritica::registraMensagens()
{
    RegistraErros();
    RegistraErrosAdicionais();
    TabelaCnae = QStringLiteral("qov.v_infcnae2");
}

int TCustomCritica::IndiceErro(int code) const
{
    for (int i = 0; i < m_erros.size(); ++i)
        if (m_erros[i].Codigo == code)
            return i;
    return -1;
}

bool TCustomCritica::ExisteErro(int code) const
{
    return IndiceErro(code) != -1;
}

void TCustomCritica::RemoveErro(int code)
{
    const int i = IndiceErro(code);
    if (i != -1)
        m_erros.remove(i);
}

void TCustomCritica::AdicionaErro(int code, const QString &mensagem, const QString &ajuda)
{
    // Removing first keeps one entry per code, which IndiceErro relies on since it stops at the
    // first match. A code registered again takes the new texts and moves to the end of the list.
    RemoveErro(code);
    m_erros.append(RErro{code, mensagem, ajuda});
}

void TCustomCritica::MensagemErro(int code, QString &text) const
{
    const int i = IndiceErro(code);
    text = i == -1 ? QString() : m_erros[i].Mensagem;
}

void TCustomCritica::AjudaErro(int code, QString &text) const
{
    const int i = IndiceErro(code);
    text = i == -1 ? QString() : m_erros[i].Ajuda;
}

QString TCustomCritica::MensagemErro(int code) const
{
    QString t;
    MensagemErro(code, t);
    return t;
}

QString TCustomCritica::AjudaErro(int code) const
{
    QString t;
    AjudaErro(code, t);
    return t;
}

Database *TCustomCritica::banco() const
{
    return m_banco ? m_banco : BancoPadrao();
}

// The engine owns the query: the next call or LiberaConsulta destroys it, so a caller must not
// keep the pointer. Kinds above 1 get null, and a missing database throws.
Query *TCustomCritica::CriaConsulta()
{
    m_consulta.reset();
    if (m_tipoBanco > 1)
        return nullptr;
    Database *db = banco();
    if (!db)
        throw DbError(QStringLiteral("Nenhum banco de dados registrado para a crítica"));
    m_consulta = std::make_unique<Query>(db, QStringLiteral("QryConsulta"));
    return m_consulta.get();
}

void TCustomCritica::LiberaConsulta()
{
    m_consulta.reset();
}

// Looks for a row whose range from cepini to cepfin includes the CEP, both ends counted. On a
// database error the exception goes on to the caller and resultado keeps its old value.
void TCustomCritica::VerificaCep(const QString &cep, const QString &municipio, QString &resultado)
{
    try {
        Query *q = CriaConsulta();
        if (!q)
            throw DbError(QStringLiteral("Consulta indisponível"));
        const QString tabela =
            m_tipoBanco == 0 ? QStringLiteral("v_cep") : QStringLiteral("KRANE.v_cep");
        // Only the first row by cepini is read.
        q->setSql(QStringLiteral("select * from %1 where cepini <= :pcep and  cepfin >= :pcep "
                                 "order by cepini limit 1")
                      .arg(tabela));
        q->setParam(QStringLiteral("pcep"), cep);
        q->open();
    } catch (const DbError &) {
        LiberaConsulta();
        CaixaErro(QStringLiteral("Erro na Abertura da tabela de CEP"));
        throw;
    }
    // The local q ended with the try block, so the row is read through m_consulta, which must not
    // be released before this.
    if (m_consulta->isEmpty())
        resultado = QStringLiteral("0");
    else
        resultado = m_consulta->asString(QStringLiteral("munic")) == municipio
                        ? QStringLiteral("1")
                        : QStringLiteral("2");
    LiberaConsulta();
}

void TCustomCritica::BuscaCnae(const QString &cnae, QString &cnaeComDv)
{
    // Cleared first, so a failed or empty lookup leaves no older code behind.
    cnaeComDv.clear();
    try {
        Query *q = CriaConsulta();
        if (!q)
            throw DbError(QStringLiteral("Consulta indisponível"));
        const QString tabela = m_tipoBanco == 0 ? QStringLiteral("cnae") : TabelaCnae;
        q->setSql(QStringLiteral("select * from %1 where cnae = :pcnae").arg(tabela));
        q->setParam(QStringLiteral("pcnae"), cnae);
        q->open();
    } catch (const DbError &) {
        LiberaConsulta();
        CaixaErro(QStringLiteral("Erro na Abertura da tabela CNAE"));
        throw;
    }
    if (!m_consulta->isEmpty())
        cnaeComDv = m_consulta->asString(QStringLiteral("cnae")) +
                    m_consulta->asString(QStringLiteral("dvcnae"));
    LiberaConsulta();
}

// ------------------------------------------------------------ TCriticaQOV

namespace {

QString completaAno(const char *text, const QString &ano, const QString &anterior)
{
    QString s = QString::fromUtf8(text);
    // Both marks include their closing brace, so neither can match inside the other. With the year
    // 2023, {ANO} becomes 2023 and {ANOANT} becomes 2022.
    if (s.contains(QLatin1Char('{'))) {
        s.replace(QLatin1String("{ANOANT}"), anterior);
        s.replace(QLatin1String("{ANO}"), ano);
    }
    return s;
}

} // namespace

TCriticaQOV::TCriticaQOV(quint8 tipoBanco) : TCustomCritica(tipoBanco)
{
    // The year must be set before registering, because RegistraErros writes it into the texts.
    // Virtual calls made from this constructor reach the overrides of TCriticaQOV, not those of
    // classes derived from it.
    m_ano = contexto().AnoReferencia();
    registraMensagens();
}

static void registraFaixa(TCriticaQOV &engine, const QString &ano, int from, int to)
{
    const QString anterior = QString::number(ano.toInt() - 1);
    int count = 0;
    const MessageDef *defs = messageDefs(&count);
    for (int i = 0; i < count; ++i) {
        const MessageDef &d = defs[i];
        if (d.codigo < from || d.codigo > to)
            continue;
        QString ajuda = completaAno(d.ajuda, ano, anterior);
        if (d.justificavel) {
            // Puts one space between the help and the justification phrase, unless the help is
            // empty or already ends in a space or line break.
            if (!ajuda.isEmpty() && !ajuda.endsWith(QLatin1Char(' ')) &&
                !ajuda.endsWith(QLatin1Char('\n')))
                ajuda += QLatin1Char(' ');
            ajuda += QString::fromUtf8(kFraseJustifique);
        }
        engine.AdicionaErro(d.codigo, completaAno(d.mensagem, ano, anterior), ajuda);
    }
}

void TCriticaQOV::RegistraErros()
{
    registraFaixa(*this, m_ano, 1, 371);
}

void TCriticaQOV::RegistraErrosAdicionais()
{
    registraFaixa(*this, m_ano, 372, 376);
}

void TCriticaQOV::Executa(Query &cad, Query &emp, Query &reg)
{
    ContadorItens = 0;
    // CEP answers and row views belong to one run; kept longer, they could answer for data that
    // has changed since.
    m_cepCache.clear();
    m_vistas.clear();
    m_pe = m_sal = m_razaoSalario = 0;
    CriticaEmpresa(cad);
    CriticaUnidadeColeta(cad);
    CriticaDadosComplementares(cad, reg);
    CriticaValores(cad, emp, reg);
    CriticaAtividade(cad, emp, reg);
    CriticaRegionalizacao(cad, emp, reg);
}

QString TCriticaQOV::empresaAtual(const RecordView &cad) const
{
    const QString e = contexto().EmpresaAtual();
    return e.isEmpty() ? cad.s("EMPRESA") : e;
}

QString TCriticaQOV::verificaCepCache(const QString &cep, const QString &municipio)
{
    const QString key = cep + QLatin1Char('|') + municipio;
    for (const auto &e : m_cepCache)
        if (e.first == key)
            return e.second;
    QString r;
    // A lookup that throws leaves here before the append, so a failure is not cached and the next
    // request for the same pair queries again.
    VerificaCep(cep, municipio, r);
    m_cepCache.append({key, r});
    return r;
}

const RecordView &TCriticaQOV::vista(const Query &q)
{
    // A view is reused only for the same Query object, compared by address, with an unchanged
    // field count.
    for (const auto &v : m_vistas)
        if (&v->query() == &q && v->fieldCount() == q.fieldCount())
            return *v;
    // The views are held by pointer, so references handed out earlier stay valid while the list
    // grows; they end when Executa clears it.
    m_vistas.push_back(std::make_unique<RecordView>(q));
    return *m_vistas.back();
}

TCriticaQOVUE::TCriticaQOVUE(quint8 tipoBanco) : TCriticaQOV(tipoBanco)
{
    TabelaCnae = QStringLiteral("qov.v_infcnae2");
}

} // namespace qov
