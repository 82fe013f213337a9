#include "office/situacao_empresas.h"

#include "data/schema.h"

#include <QSet>

#include <algorithm>

namespace qov::office
{

// The SQL texts below spell this name out again, so a new name has to be changed there as well.
const char *const kTabelaPainel = "PainelEmpresas";

namespace
{

// Gives exactly 19 characters, the width of the three time columns and the length that hora()
// insists on; the positions hora() reads follow this layout.
const QString kFormatoHora = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

TableDef definicaoPainel()
{
    const auto texto = [](const char *nome, int tamanho) {
        return ColumnDef{QLatin1String(nome), ColumnType::Text, tamanho, false};
    };
    const auto inteiro = [](const char *nome) {
        return ColumnDef{QLatin1String(nome), ColumnType::Integer, 0, false};
    };
    TableDef t;
    t.name = QLatin1String(kTabelaPainel);
    t.columns = {texto("EMPRESA", 8),       texto("MARCA", 1),        texto("CRITICA_EM", 19),
                 inteiro("ERROS"),          inteiro("CONFIRMAR"),     inteiro("JUSTIFICAR"),
                 texto("ARQUIVO", 1024),    texto("ARQUIVO_EM", 19),  texto("RECIBO", 200),
                 texto("RECIBO_EM", 19)};
    t.indexes = {{QStringLiteral("PainelEmpresas_EMPRESA"), {QStringLiteral("EMPRESA")}, true}};
    return t;
}

// What registration alone writes; any other value means the questionnaire was begun.
const QSet<QString> &colunasDoCadastro()
{
    // Names stand in upper case because temValor converts a column's name before looking it up.
    // The same set is applied to InfCad, InfEmp and InfReg, so a name added here is ignored in all
    // three.
    static const QSet<QString> c{"ANOPESQ",  "EMPRESA",  "SEDE",         "DVCNPJ",
                                 "RAZAO",    "MARCAERRO", "IND_IMPORTADO", "NOMEMAQ",
                                 "UTILCD",   "UTILDISK", "UTILINTERNET", "UTILEMAIL",
                                 "MUDATIV"};
    return c;
}

// "Some column of the row holds a value": text not blank, a number not zero.
// Grouped, since an SQL function takes at most 100 arguments.
QString temValor(Database &db, const QString &tabela, const QString &prefixo)
{
    const TableDef def = db.tableDefinition(tabela);
    QStringList termos;
    for (const ColumnDef &c : def.columns) {
        const QString nome = c.name.toUpper();
        if (colunasDoCadastro().contains(nome))
            continue;
        const QString col = prefixo + QLatin1Char('"') + c.name + QLatin1Char('"');
        // Blank text and zero both become null, as null already is, so one null test covers them.
        // A text column holding "0" still counts as a value, since only its blanks are trimmed.
        termos << (c.type == ColumnType::Text ? QStringLiteral("nullif(trim(%1), '')").arg(col)
                                              : QStringLiteral("nullif(%1, 0)").arg(col));
    }
    // With no column left to test, the constant 0 keeps the surrounding SQL valid and reads as "no
    // value".
    if (termos.isEmpty())
        return QStringLiteral("0");
    QStringList grupos;
    for (int i = 0; i < termos.size(); i += 90) {
        const QStringList g = termos.mid(i, 90);
        // A group of one is tested directly because coalesce wants at least two arguments. With 91
        // terms the first 90 go into one coalesce and the last stands alone, the two tests joined
        // by "or".
        grupos << (g.size() == 1 ? g.first() + QStringLiteral(" is not null")
                                 : QStringLiteral("coalesce(%1) is not null").arg(g.join(", ")));
    }
    return QLatin1Char('(') + grupos.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// "yyyy-MM-ddTHH:mm:ss", read by hand: a format parse per row would cost more
// than the rest of the row at 50,000 companies.
QDateTime hora(const QVariant &v)
{
    const QString t = v.toString();
    // A null or empty column, as in a row that has had no critique yet, ends here as an invalid
    // time, which callers test with isValid().
    if (t.size() != 19)
        return QDateTime();
    // In "2024-03-05T14:07:09" the fields start at 0, 5, 8, 11, 14 and 17. The separators are
    // skipped unchecked, and a field that is no number reads as 0.
    const auto n = [&t](int from, int len) { return QStringView(t).mid(from, len).toInt(); };
    return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)));
}

QString agora() { return QDateTime::currentDateTime().toString(kFormatoHora); }

// The state from the mark, the begun flag and our record.
void decideEstado(SituacaoEmpresa &s, bool comDados, bool temRegistro, const QString &marcaRegistro)
{
    // Trimmed on both sides of the comparison, so a blank mark, an empty one and a null one are
    // the same. That is why the critique's time is tested too: a record made by a delivery file
    // alone has a null mark, which would match a blank one although no critique was recorded.
    const QString marca = s.marca.trimmed();
    // A record of a critique counts only while the mark is still the one it wrote:
    // an import, a restore or a close in the desktop program changes the mark.
    s.contagemConhecida = temRegistro && s.criticadaEm.isValid() && marcaRegistro.trimmed() == marca;
    // Outdated counts are cleared so that they cannot be shown; criticadaEm stays, and
    // ultimaAlteracao still uses it.
    if (!s.contagemConhecida)
        s.erros = s.confirmacoes = s.justificativas = 0;
    // The order of the tests sets the priority. No data outranks everything, and an "E" outranks a
    // file or receipt: a company with a receipt that is marked "E" again shows as pending. With
    // counts 2, 1, 0 it is ComErros, with 0, 1, 0 AConfirmarOuJustificar, and with an "E" whose
    // counts are unknown EmPreenchimento.
    if (!comDados) {
        s.estado = Estado::NaoIniciada;
    } else if (marca == QLatin1String("E")) {
        if (s.contagemConhecida && s.erros > 0)
            s.estado = Estado::ComErros;
        else if (s.contagemConhecida && s.confirmacoes + s.justificativas > 0)
            s.estado = Estado::AConfirmarOuJustificar;
        else
            s.estado = Estado::EmPreenchimento;
    } else if (!s.recibo.isEmpty()) {
        s.estado = Estado::ReciboObtido;
    } else if (!s.arquivoEntrega.isEmpty()) {
        s.estado = Estado::ArquivoGravado;
    } else {
        s.estado = Estado::SemPendencias;
    }
}

// Two streams in root order, merged: the registration rows and our records.
// (A join would look every company up in our table's index; the merge reads
// each table once, in order.)
class Leitor
{
public:
    explicit Leitor(Database &db, const QString &umaEmpresa = QString())
    {
        // A null umaEmpresa reads the whole table and an empty but non-null one looks for an empty
        // root, so callers must keep the two apart. Both streams get the same filter, and the
        // merge depends on both coming in the same order.
        const QString filtro = umaEmpresa.isNull()
                                   ? QStringLiteral(" where EMPRESA is not null order by EMPRESA")
                                   : QStringLiteral(" where EMPRESA = :pEmpresa");
        // Only a company whose registration row holds nothing else is looked up in
        // InfEmp and InfReg, by its index.
        m_emp = std::make_unique<Statement>(
            db, QStringLiteral("select 1 from InfEmp where EMPRESA = :pEmpresa and %1 limit 1")
                    .arg(temValor(db, QStringLiteral("InfEmp"), QString())));
        m_reg = std::make_unique<Statement>(
            db, QStringLiteral("select 1 from InfReg where EMPRESA = :pEmpresa and %1 limit 1")
                    .arg(temValor(db, QStringLiteral("InfReg"), QString())));
        // Reading does not create the table; without it m_painel stays null and the companies are
        // read as having no record.
        if (db.tableExists(QLatin1String(kTabelaPainel)))
            m_painel = std::make_unique<Statement>(
                db, QStringLiteral("select EMPRESA, MARCA, CRITICA_EM, ERROS, CONFIRMAR, JUSTIFICAR, "
                                   "ARQUIVO, ARQUIVO_EM, RECIBO, RECIBO_EM from PainelEmpresas") +
                        filtro);
        m_cad = std::make_unique<Statement>(
            db, QStringLiteral("select EMPRESA, SEDE, DVCNPJ, RAZAO, MARCAERRO, %1 from InfCad")
                        .arg(temValor(db, QStringLiteral("InfCad"), QString())) +
                    filtro);
        // The :pEmpresa parameter is in the text only for a single company, so binding is limited
        // to that case.
        if (!umaEmpresa.isNull()) {
            const Params p{{QStringLiteral("pEmpresa"), umaEmpresa}};
            m_cad->bind(p);
            if (m_painel)
                m_painel->bind(p);
        }
        // Loads the first record ahead, since proxima() compares with the current record before it
        // moves on.
        avancaPainel();
    }

    bool proxima(SituacaoEmpresa &s)
    {
        if (!m_cad->step())
            return false;
        const Statement &c = *m_cad;
        // Callers pass the same object again and again; clearing it keeps one company's times and
        // receipt from showing up in the next one without a record.
        s = SituacaoEmpresa();
        s.empresa = c.column(0).toString();
        s.sede = c.column(1).toString();
        s.dvcnpj = c.column(2).toString();
        s.razao = c.column(3).toString();
        s.marca = c.column(4).toString();
        bool comDados = c.column(5).toInt() != 0;
        // Records below the current root have no registration row and are skipped. With
        // registrations 10 and 30 and records 20 and 30, company 10 leaves record 20 waiting, then
        // company 30 skips 20 and takes 30. The record is not advanced after a match, so a second
        // registration row of the same root gets it too. QString's order has to agree with the SQL
        // order here.
        while (m_temPainel && m_empresaPainel < s.empresa)
            avancaPainel();
        const bool temRegistro = m_temPainel && m_empresaPainel == s.empresa;
        QString marcaRegistro;
        if (temRegistro) {
            const Statement &p = *m_painel;
            marcaRegistro = p.column(1).toString();
            s.criticadaEm = hora(p.column(2));
            s.erros = p.column(3).toInt();
            s.confirmacoes = p.column(4).toInt();
            s.justificativas = p.column(5).toInt();
            s.arquivoEntrega = p.column(6).toString();
            s.entregaEm = hora(p.column(7));
            s.recibo = p.column(8).toString();
            s.reciboEm = hora(p.column(9));
        }
        // The two lookups run only when the registration row holds no answer, and InfReg only when
        // InfEmp has none either.
        if (!comDados)
            comDados = preenchida(*m_emp, s.empresa) || preenchida(*m_reg, s.empresa);
        decideEstado(s, comDados, temRegistro, marcaRegistro);
        return true;
    }

private:
    void avancaPainel()
    {
        // Once the records run out the flag stays false, which ends the skipping loop and gives
        // the remaining companies no record.
        m_temPainel = m_painel && m_painel->step();
        if (m_temPainel)
            m_empresaPainel = m_painel->column(0).toString();
    }

    static bool preenchida(Statement &st, const QString &empresa)
    {
        // The statement is shared by many companies, so it is reset before the new root is bound.
        // The reset after the step ends the read, which stopped at the first row.
        st.reset();
        st.bind({{QStringLiteral("pEmpresa"), empresa}});
        const bool sim = st.step();
        st.reset();
        return sim;
    }

    std::unique_ptr<Statement> m_emp, m_reg, m_painel, m_cad;
    bool m_temPainel = false;
    QString m_empresaPainel;
};

// Updates the company's row of our table, or adds it; one transaction unless
// the caller holds one.
void gravaRegistro(Database &db, const QString &empresa, const QString &atribuicoes,
                   const QStringList &colunas, Params params)
{
    garanteTabelaPainel(db);
    params.set(QStringLiteral("pEmpresa"), empresa);
    // Commit and rollback belong to whoever opened the transaction. Inside a caller's one, an
    // error is only passed on, and the caller must roll back.
    const bool propria = !db.inTransaction();
    if (propria)
        db.beginTransaction({QLatin1String(kTabelaPainel)}, true);
    try {
        // No row updated means the company has no record yet. The update may also set columns to
        // null by literal; those are left out of colunas, and the insert leaves them unset.
        if (db.execute(QStringLiteral("update PainelEmpresas set %1 where EMPRESA = :pEmpresa")
                           .arg(atribuicoes),
                       params) == 0) {
            QStringList valores;
            // Each parameter bears its column's name, so one set of params serves both statements:
            // RECIBO and RECIBO_EM give "(EMPRESA, RECIBO, RECIBO_EM) values (:pEmpresa, :RECIBO,
            // :RECIBO_EM)".
            for (const QString &c : colunas)
                valores << QLatin1Char(':') + c;
            db.execute(QStringLiteral("insert into PainelEmpresas (EMPRESA, %1) values (:pEmpresa, %2)")
                           .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
                       params);
        }
        if (propria)
            db.commit();
    } catch (...) {
        if (propria)
            db.rollback();
        throw;
    }
}

} // namespace

QString nomeEstado(Estado estado)
{
    switch (estado) {
    case Estado::NaoIniciada: return QStringLiteral("Não iniciada");
    case Estado::EmPreenchimento: return QStringLiteral("Em preenchimento");
    case Estado::ComErros: return QStringLiteral("Com erros");
    case Estado::AConfirmarOuJustificar: return QStringLiteral("A confirmar ou justificar");
    case Estado::SemPendencias: return QStringLiteral("Sem pendências");
    case Estado::ArquivoGravado: return QStringLiteral("Arquivo de entrega gravado");
    case Estado::ReciboObtido: return QStringLiteral("Recibo obtido");
    }
    // Reached only by a value outside the enumeration; a new state needs a case here, one in
    // chaveEstado and an entry in estados().
    return QString();
}

QString chaveEstado(Estado estado)
{
    switch (estado) {
    case Estado::NaoIniciada: return QStringLiteral("nao-iniciada");
    case Estado::EmPreenchimento: return QStringLiteral("em-preenchimento");
    case Estado::ComErros: return QStringLiteral("com-erros");
    case Estado::AConfirmarOuJustificar: return QStringLiteral("a-confirmar-ou-justificar");
    case Estado::SemPendencias: return QStringLiteral("sem-pendencias");
    case Estado::ArquivoGravado: return QStringLiteral("arquivo-gravado");
    case Estado::ReciboObtido: return QStringLiteral("recibo-obtido");
    }
    return QString();
}

const std::array<Estado, kEstados> &estados()
{
    // kEstados must match the number of entries: extra entries do not compile, but a larger
    // kEstados would quietly fill the tail with the zero value.
    static const std::array<Estado, kEstados> todos{
        Estado::NaoIniciada,   Estado::EmPreenchimento, Estado::ComErros,
        Estado::AConfirmarOuJustificar, Estado::SemPendencias, Estado::ArquivoGravado,
        Estado::ReciboObtido};
    return todos;
}

QDateTime SituacaoEmpresa::ultimaAlteracao() const
{
    QDateTime ultima = criticadaEm;
    // Invalid times are passed over, so the latest known one wins; when none of the three is valid
    // the result is invalid too.
    for (const QDateTime &t : {entregaEm, reciboEm})
        if (t.isValid() && (!ultima.isValid() || t > ultima))
            ultima = t;
    return ultima;
}

QString SituacaoEmpresa::cnpjFormatado() const
{
    const QString c = cnpj();
    // Text of another length is returned unchanged rather than cut at wrong places. Fourteen
    // digits such as 12345678901234 become 12.345.678/9012-34.
    if (c.size() != 14)
        return c;
    return c.left(2) + QLatin1Char('.') + c.mid(2, 3) + QLatin1Char('.') + c.mid(5, 3) +
           QLatin1Char('/') + c.mid(8, 4) + QLatin1Char('-') + c.mid(12, 2);
}

void leSituacoes(Database &db, const std::function<void(const SituacaoEmpresa &)> &cada)
{
    Leitor leitor(db);
    // One object is refilled for each company, so a callback that keeps the reference instead of a
    // copy would see it change.
    SituacaoEmpresa s;
    while (leitor.proxima(s))
        cada(s);
}

bool leSituacao(Database &db, const QString &empresa, SituacaoEmpresa *situacao)
{
    // A null root would make Leitor read the whole table and answer with the first company, so it
    // is turned into an empty one. When no row is found, *situacao is left untouched.
    Leitor leitor(db, empresa.isNull() ? QStringLiteral("") : empresa);
    SituacaoEmpresa s;
    if (!leitor.proxima(s))
        return false;
    *situacao = s;
    return true;
}

QString descricaoPendencias(const SituacaoEmpresa &s)
{
    // Without counts that still hold, an "E" can only point to the command that finds them;
    // another mark gives no text.
    if (!s.contagemConhecida) {
        if (s.marca != QLatin1String("E"))
            return QString();
        return QStringLiteral("Execute \"Verificar Pendências\" para ver o que está pendente.");
    }
    QStringList partes;
    const auto conta = [&partes](int n, const char *um, const char *varios) {
        if (n > 0)
            partes << QString::number(n) + QLatin1Char(' ') +
                          QString::fromUtf8(n == 1 ? um : varios);
    };
    conta(s.erros, "erro", "erros");
    conta(s.confirmacoes, "mensagem a confirmar", "mensagens a confirmar");
    conta(s.justificativas, "mensagem a justificar", "mensagens a justificar");
    if (partes.isEmpty())
        return QString();
    // The last part is taken off so that " e " can join it to the rest. Counts 2, 1, 1 give
    // "Pendentes: 2 erros, 1 mensagem a confirmar e 1 mensagem a justificar.", and a single error
    // gives "Pendentes: 1 erro."
    QString lista = partes.takeLast();
    if (!partes.isEmpty())
        lista = partes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + lista;
    return QStringLiteral("Pendentes: ") + lista + QLatin1Char('.');
}

QString descricaoPendencias(Database &db, const QString &empresa)
{
    SituacaoEmpresa s;
    // A company that is not registered gives the same empty text as one with nothing pending.
    if (!leSituacao(db, empresa, &s))
        return QString();
    return descricaoPendencias(s);
}

QVector<SituacaoEmpresa> situacoes(Database &db)
{
    QVector<SituacaoEmpresa> todas;
    leSituacoes(db, [&todas](const SituacaoEmpresa &s) { todas << s; });
    return todas;
}

void garanteTabelaPainel(Database &db)
{
    if (db.tableExists(QLatin1String(kTabelaPainel)))
        return;
    try {
        db.createTable(definicaoPainel());
    } catch (const DbError &) {
        // another process created it meanwhile
        if (!db.tableExists(QLatin1String(kTabelaPainel)))
            throw;
    }
}

// marca must be the value written to InfCad.MARCAERRO, or the counts stored here are ignored on
// the next read. File and receipt columns are not touched.
void registraCritica(Database &db, const QString &empresa, const QString &marca, int erros,
                     int confirmacoes, int justificativas)
{
    gravaRegistro(db, empresa,
                  QStringLiteral("MARCA = :MARCA, CRITICA_EM = :CRITICA_EM, ERROS = :ERROS, "
                                 "CONFIRMAR = :CONFIRMAR, JUSTIFICAR = :JUSTIFICAR"),
                  {QStringLiteral("MARCA"), QStringLiteral("CRITICA_EM"), QStringLiteral("ERROS"),
                   QStringLiteral("CONFIRMAR"), QStringLiteral("JUSTIFICAR")},
                  {{QStringLiteral("MARCA"), marca},
                   {QStringLiteral("CRITICA_EM"), agora()},
                   {QStringLiteral("ERROS"), erros},
                   {QStringLiteral("CONFIRMAR"), confirmacoes},
                   {QStringLiteral("JUSTIFICAR"), justificativas}});
}

namespace
{

void registraArquivo(Database &db, const QString &empresa, const QString &arquivo,
                     const QString &quando)
{
    // A new delivery file asks for a new receipt.
    gravaRegistro(db, empresa,
                  QStringLiteral("ARQUIVO = :ARQUIVO, ARQUIVO_EM = :ARQUIVO_EM, RECIBO = null, "
                                 "RECIBO_EM = null"),
                  {QStringLiteral("ARQUIVO"), QStringLiteral("ARQUIVO_EM")},
                  {{QStringLiteral("ARQUIVO"), arquivo}, {QStringLiteral("ARQUIVO_EM"), quando}});
}

} // namespace

void registraArquivoEntrega(Database &db, const QString &empresa, const QString &arquivo)
{
    registraArquivo(db, empresa, arquivo, agora());
}

RegistroEntregas::RegistroEntregas(Database &db, int porCommit)
    : m_db(db), m_porCommit(std::max(porCommit, 1))
{
}

RegistroEntregas::~RegistroEntregas()
{
    try {
        grava();
    } catch (const DbError &) {
        // The files are written; their records are what was lost.
    }
}

void RegistroEntregas::registra(const QString &empresa, const QString &arquivo)
{
    m_pendentes.append({empresa, arquivo, agora()});
    bool temRecibo = false;
    if (m_db.tableExists(QLatin1String(kTabelaPainel))) {
        const QVariant v = m_db.scalar(
            QStringLiteral("select RECIBO from PainelEmpresas where EMPRESA = :pEmpresa"),
            Params{{QStringLiteral("pEmpresa"), empresa}});
        temRecibo = !v.toString().isEmpty();
    }
    if (temRecibo || m_pendentes.size() >= m_porCommit)
        grava();
}

void RegistroEntregas::grava()
{
    if (m_pendentes.isEmpty())
        return;
    garanteTabelaPainel(m_db);
    m_db.beginTransaction({QLatin1String(kTabelaPainel)}, true);
    try {
        for (const Entrega &e : m_pendentes)
            registraArquivo(m_db, e.empresa, e.arquivo, e.quando);
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    m_pendentes.clear();
}

// Leaves the delivery file's columns as they are, so the receipt stands beside the file recorded
// before it.
void registraRecibo(Database &db, const QString &empresa, const QString &recibo)
{
    gravaRegistro(db, empresa, QStringLiteral("RECIBO = :RECIBO, RECIBO_EM = :RECIBO_EM"),
                  {QStringLiteral("RECIBO"), QStringLiteral("RECIBO_EM")},
                  {{QStringLiteral("RECIBO"), recibo}, {QStringLiteral("RECIBO_EM"), agora()}});
}

} // namespace qov::office
