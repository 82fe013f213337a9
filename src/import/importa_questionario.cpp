/*
 * Imports questionnaires from a text file, one company per line, into InfCad, InfEmp and InfReg,
 * logging each step. ImportaQuestionario settles the encoding in a first pass, then splits each
 * non-blank line into fields and gives them to Importer::importLine. There each field is checked
 * against T_DEF_INF, corrected if need be and put in a row; codes and totals are derived before
 * the three inserts run inside a savepoint. Companies share a transaction, and their log lines and
 * counts wait for its commit, so finish() has to run before the counters are read.
 */
#include "import/importa_questionario.h"

#include "base/contexto_pesquisa.h"
#include "base/machine_id.h"
#include "base/text_utils.h"
#include "base/uf_table.h"
#include "data/cp1252.h"
#include "data/derived_totals.h"
#include "entry/chapter_items.h"
#include "import/import_layout.h"
#include "registration/reference_lookups.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <memory>

namespace qov
{

namespace
{

// The marker for "no value" between validaCampo and guarda: the first writes it over empty or
// refused input, the second turns it into a database null or, under ZeroNumber, into 0.
const QString kNull = QStringLiteral("null");
const QString kRecuo = QString(29, QLatin1Char(' '));
// Longer values are shortened in the log: a field of megabytes would drown it.
constexpr int kLogValueLimit = 2000;

QString shown(const QString &value)
{
    // A value of 2001 characters is logged as its first 2000 followed by "... (2001 caracteres)".
    if (value.size() <= kLogValueLimit)
        return value;
    return value.left(kLogValueLimit) + QStringLiteral("... (%1 caracteres)").arg(value.size());
}

// Accepts the ASCII digits alone, unlike QChar::isDigit, which also takes digits of other scripts.
// An empty text gives true, so callers that need a digit must test for emptiness themselves.
bool soDigitos(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A number as the file writes it: digits with an optional sign and decimals
// after "," (or "."); throws for anything else.
double toNumber(const QString &text)
{
    // Whole numbers of up to 15 digits, the usual case, convert exactly by hand.
    if (!text.isEmpty() && text.size() <= 15 && soDigitos(text)) {
        // "0123" goes 0, 1, 12, 123. Fifteen digits stay below 2^53, so the double holds the
        // integer without rounding; longer texts take the path below.
        qint64 n = 0;
        for (QChar c : text)
            n = n * 10 + (c.unicode() - '0');
        return double(n);
    }
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    // For "-12,5" the integer part starts at 1 and stops at the comma in 3, the decimals run from
    // 4 to 5, and 5 is the length, so the text is accepted as -12.5.
    const int intStart = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    // At least one digit is needed on each side of the separator: ",5" and "12," are both refused.
    bool ok = i > intStart;
    if (ok && i < t.size() && (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'))) {
        const int fracStart = ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            ++i;
        ok = i > fracStart;
    }
    double v = 0;
    // Anything left over refuses the text. "1.234,5" stops at the comma, index 5 of 7, so a
    // thousands separator is not accepted.
    if (ok && i == t.size()) {
        QString c = t;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        v = c.toDouble(&ok);
        ok = ok && std::isfinite(v);
    } else {
        ok = false;
    }
    // Thrown as DbError so that importLine handles it like a failed write: the company is logged
    // as failed and the import goes on with the next line.
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor numérico válido").arg(shown(text)));
    return v;
}

// Validation kinds that accept a fixed set of values.
const QHash<QString, QStringList> &valueSets()
{
    // Matched as exact text, so "1" does not pass where "01" is listed. No set holds an empty
    // text, so an empty or "null" value is refused by all these kinds.
    static const QHash<QString, QStringList> sets = {
        {"SIMPLES", {"1", "2", "3", "4"}},
        {"SITCAD", {"01", "03", "04"}},
        {"SITCADRUX", {"01", "02", "03", "04"}},
        {"SITCADRUXP", {"01", "02", "03"}},
        {"MUDESTR", {"00", "01", "02", "03", "06"}},
        {"ESTRUTRUXS", {"00", "01", "02", "03", "04", "05", "06"}},
        {"OUTFORMLIG", {"00", "01", "02", "03"}},
        {"FAIXA_1-3", {"1", "2", "3"}},
        {"FAIXA_1-2", {"1", "2"}},
        {"FAIXA_0-1", {"0", "1"}},
        {"VALESTOQ", {"0", "1", "2", "3", "4"}},
        {"CLASCOM", {"1", "2", "3"}},
        {"SITCADUL", {"1", "2", "3", "4"}},
        {"OUTRASSIT", {"0", "1", "2", "3"}},
        {"DSCTIPOUL", {"1", "2", "3", "4", "5"}},
        {"CONSORCIO", {"01", "02"}},
        {"SITCADPRD", {"01", "02", "03", "04", "05", "06", "07", "08"}},
    };
    return sets;
}

// One insert statement: its columns, the slot of each, and the row being built.
struct InsertTable {
    // columns, slot and row run in parallel: slot gives the index of a column in both others, and
    // the values are bound in that order. Columns may be added until start() sizes the row and
    // prepares the statement.
    QString name;
    QStringList columns;
    QHash<QString, int> slot;
    QVector<QVariant> row;
    std::unique_ptr<Statement> statement;

    int add(const QString &column)
    {
        // Adding a column twice gives back its first slot, so a column that is both a file
        // position and a total, or EMPRESA in InfCad, appears once in the insert.
        auto it = slot.constFind(column);
        if (it != slot.constEnd())
            return it.value();
        columns << column;
        slot.insert(column, columns.size() - 1);
        return columns.size() - 1;
    }
    // The column must have been added before: for an unknown name QHash::value gives 0, which is
    // the slot of ANOPESQ.
    void set(const QString &column, const QVariant &v) { row[slot.value(column)] = v; }
    QString text(const QString &column) const { return row[slot.value(column)].toString(); }
    // Meant for totals: a column that is not part of the insert counts as 0, and so does a null
    // cell.
    double number(const QString &column) const
    {
        auto it = slot.constFind(column);
        return it == slot.constEnd() ? 0.0 : row[it.value()].toDouble();
    }
    // With two columns, InfEmp gives "INSERT INTO InfEmp (ANOPESQ, EMPRESA) VALUES (:ANOPESQ,
    // :EMPRESA)".
    QString sql() const
    {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
            .arg(name, columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :")));
    }
};

class Importer
{
public:
    // Fixes the columns of the three inserts without reading the database tables; that waits for
    // start(). The database and the callbacks are held by reference and must outlive the importer.
    Importer(Database &db, const ImportCallbacks &callbacks, const ImportOptions &options)
        : m_db(db), m_callbacks(callbacks), m_lookups(db)
    {
        m_ano =
            options.anoReferencia.isEmpty() ? contexto().AnoReferencia() : options.anoReferencia;
        m_nomeMaquina =
            options.nomeMaquina.isEmpty() ? IdentificacaoMaquina() : options.nomeMaquina;
        m_tables[0].name = QStringLiteral("InfCad");
        m_tables[1].name = QStringLiteral("InfEmp");
        m_tables[2].name = QStringLiteral("InfReg");
        // These two take slots 0 and 1 in each table. The file gives the root once, for InfCad, so
        // the other two tables get theirs in importLine.
        for (InsertTable &t : m_tables) {
            t.add(QStringLiteral("ANOPESQ"));
            t.add(QStringLiteral("EMPRESA"));
        }
        // m_slots and m_roles get one entry per position in the same order. Resolving the names
        // here spares importLine the string comparisons on each field of each line.
        for (const ImportPosition &p : importPositions()) {
            m_slots.append(table(p.table).add(p.column));
            const QString &c = p.column;
            // Head office and collection unit share a role, so the later column replaces the
            // earlier one in the context: collection unit fields are checked against the
            // collection unit's state.
            m_roles.append(
                c == QLatin1String("SEDE") || c == QLatin1String("UCALT")         ? Papel::Sufixo
                : c == QLatin1String("SGLUFEMP") || c == QLatin1String("SGLUFUC") ? Papel::Uf
                : c == QLatin1String("NMUNEMP") || c == QLatin1String("NMUNUC")   ? Papel::Municipio
                : c == QLatin1String("CNAE")                                      ? Papel::Cnae
                                                                                  : Papel::Nenhum);
        }
        // Columns the file does not carry; codifica and importLine fill them.
        for (const char *c :
             {"MARCAERRO", "IND_IMPORTADO", "NOMEMAQ", "CODUFEMP", "CODMUNEMP", "CODDISTREMP",
              "CODBAIRROEMP", "CODUFUC", "CODMUNUC", "CODDISTRUC", "CODBAIRROUC"})
            m_tables[0].add(QLatin1String(c));
        // The target columns must exist before calculaTotais stores into them by name.
        for (const TotalRule &rule : totalRules())
            if (isImportTotal(rule))
                m_tables[rule.regional ? 2 : 1].add(rule.target);
    }

    // Commits a group left open when the import ends early. The handler is cleared here as well
    // because finish() returns at once when no transaction is open, and the handler holds a
    // pointer to this object.
    ~Importer()
    {
        finish();
        m_db.setGroupCommitHandler({});
    }

    // Reads the layout and prepares the inserts; throws when the tables cannot be read.
    void start()
    {
        // The layout comes first, then the statements. m_ready is set last, so after an exception
        // the next line tries the whole start again.
        loadLayout();
        for (InsertTable &t : m_tables) {
            t.row.resize(t.columns.size());
            t.statement = std::make_unique<Statement>(m_db, t.sql());
        }
        m_ready = true;
    }

    void importLine(int numero, const QVector<QString> &campos, bool excedentes);
    // Commits the open group of companies and writes their log lines.
    void finish();

    // Raised in terminaGrupo, not when a line is read, so it lags behind until the group is
    // committed.
    int importadas = 0;
    int falhas = 0; // lines not written for a technical reason
    bool restricoes = false;

private:
    // The totals written with an imported company: every company and regional
    // total but those of items 214 to 225, which the file does not carry.
    static bool isImportTotal(const TotalRule &rule)
    {
        // Leaves out rules 14 to 17, the same ones missing from the order list in calculaTotais;
        // the two must stay in step.
        return rule.number <= 13 || rule.number >= 18;
    }

    // The enum values serve as indexes: Cad 0, Emp 1, Reg 2, matching the names set in the
    // constructor.
    InsertTable &table(ImportTable t) { return m_tables[int(t)]; }
    // While companies wait for their group's commit, their log lines wait too:
    // the log never calls a company written before its rows are on disk.
    void log(const QString &line)
    {
        if (m_db.inTransaction())
            m_pendentes += line.toUtf8() + '\n';
        else if (m_callbacks.log)
            m_callbacks.log(line);
    }
    void loadLayout();
    // A position's layout row with the texts its log lines begin with.
    struct Campo {
        // Built once by loadLayout, since most of a log line's text is the same for each company.
        LayoutRow row;
        QString posicao;       // the position as text
        QString aceitoPrefixo; // "   Posição: N - Variável: CAMPO - Valor: "
    };
    // The fields whose value the checks of later fields depend on.
    enum class Papel { Nenhum, Sufixo, Uf, Municipio, Cnae };
    bool existe(const QString &raiz);
    bool validaCampo(int position, QString &value);
    bool validaConteudo(const QString &kind, const QString &value);
    void guarda(const ImportPosition &p, const QString &value);
    void codifica(const char *uf, const char *mun, const char *distr, const char *bairro,
                  const char *codUf, const char *codMun, const char *codDistr,
                  const char *codBairro);
    void calculaTotais();
    void grava();
    void logFalha(const QString &raiz, const QString &mensagem);

    // Values of the line being imported, as validaCampo left them: corrected, or "null" when
    // refused.
    struct Contexto {
        QString raiz, sufixo, uf, municipio, cnae;
    };

    Database &m_db;
    const ImportCallbacks &m_callbacks;
    ReferenceLookups m_lookups;
    QString m_ano, m_nomeMaquina;
    QVector<Campo> m_campos; // by position (0 unused)
    QVector<Papel> m_roles;  // by position - 1
    InsertTable m_tables[3];
    QVector<int> m_slots; // slot of each position in its table
    Contexto m_ctx;
    bool m_ready = false;

    // Several companies share one durable commit (each in its own savepoint,
    // so a failed one rolls back alone); a group closes after kGrupoMs.
    // A group also closes at kGrupoEmpresas companies, so that the log lines
    // it holds back (kept as UTF-8) stay a few megabytes.
    void terminaGrupo(const QString &falha);
    // One line after the other, each ended by LF (a log line holds no control
    // character); a line "\x01" + root stands for a company written in the group.
    QByteArray m_pendentes, m_emitindo;
    // Milliseconds since the epoch at which the open group's transaction began.
    qint64 m_inicioGrupo = 0;
    int m_empresasGrupo = 0;
    static constexpr qint64 kGrupoMs = 1000;
    static constexpr int kGrupoEmpresas = 500;
};

void Importer::loadLayout()
{
    m_campos = QVector<Campo>(kImportFieldCount + 1);
    QVector<bool> lido(kImportFieldCount + 1, false);
    Statement st(m_db, QStringLiteral("SELECT POSICAO, TIPO, TAMANHO, CAMPO, IND_SONUMEROS, "
                                      "IND_VALIDACAO FROM T_DEF_INF"));
    st.bind({});
    while (st.step()) {
        const int pos = st.column(0).toInt();
        // Positions outside 1 to 298 are skipped, and for a repeated position the first row read
        // wins.
        if (pos < 1 || pos > kImportFieldCount || lido[pos])
            continue;
        lido[pos] = true;
        LayoutRow &r = m_campos[pos].row;
        // Trimmed and upper-cased because type and kind are compared as exact text later on.
        r.tipo = st.column(1).toString().trimmed().toUpper();
        r.tamanho = st.column(2).toInt();
        r.campo = st.column(3).toString().trimmed();
        r.soNumeros = st.column(4).toInt() == 1;
        r.validacao = st.column(5).toString().trimmed().toUpper();
    }
    // Covers positions without a row in T_DEF_INF too. Their type stays empty, which is neither
    // "F" nor "S", so validaCampo accepts their values as read.
    for (int pos = 1; pos <= kImportFieldCount; ++pos) {
        Campo &c = m_campos[pos];
        c.posicao = QString::number(pos);
        c.aceitoPrefixo = QStringLiteral("   Posição: ") + c.posicao +
                          QStringLiteral(" - Variável: ") + c.row.campo +
                          QStringLiteral(" - Valor: ");
    }
}

// The import adds companies and does not replace them: importLine turns a root found here away and
// asks the user to delete the questionnaire first.
bool Importer::existe(const QString &raiz)
{
    return m_db.scalar(QStringLiteral("SELECT count(1) FROM InfCad Where Empresa =:pempresa "),
                       {{"pempresa", raiz}})
               .toLongLong() > 0;
}

// Fixed sets are tried first, then the kinds that need a lookup or an earlier field of the line.
// An unknown kind falls through to false, so its field is refused. The value itself is not changed
// here; validaCampo does that.
bool Importer::validaConteudo(const QString &kind, const QString &value)
{
    // "null" stands for an empty value.
    const QString v = value == kNull ? QString() : value;
    const auto set = valueSets().constFind(kind);
    if (set != valueSets().constEnd())
        return set->contains(v);
    // The lookups get an empty text, not the word "null", when the state or municipality was
    // refused.
    const QString uf = m_ctx.uf == kNull ? QString() : m_ctx.uf;
    const QString municipio = m_ctx.municipio == kNull ? QString() : m_ctx.municipio;
    if (kind == QLatin1String("CNAE"))
        return m_lookups.cnaeExiste(v);
    // Depends on CNAE standing before its digit in the file: an unknown code refuses the digit
    // whatever it is.
    if (kind == QLatin1String("DVCNAE"))
        return m_lookups.cnaeExiste(m_ctx.cnae) && m_lookups.dvCnae(m_ctx.cnae) == v;
    if (kind == QLatin1String("MUNICIPIO"))
        return m_lookups.municipioExiste(CodigoUF(uf), v);
    if (kind == QLatin1String("DISTRITO"))
        return m_lookups.distritoValido(uf, municipio, v);
    if (kind == QLatin1String("CEP"))
        return cepValidForUf(v, ufIndex(uf));
    if (kind == QLatin1String("DDD"))
        return dddValidForUf(v, ufIndex(uf));
    if (kind == QLatin1String("DDDGERAL"))
        return dddValidForAnyUf(v);
    // Looked up in the NomeProprio form, the same one validaCampo stores once this passes.
    if (kind == QLatin1String("LOGRADOURO"))
        return !v.trimmed().isEmpty() && !m_lookups.logradouroOficial(uf, NomeProprio(v)).isEmpty();
    // Lower case is allowed, as validaCampo stores the upper-cased form; surrounding blanks are
    // not, since " SP" differs from its trimmed text.
    if (kind == QLatin1String("SIGLAUF"))
        return ufIndex(v.toUpper()) > 0 && v.trimmed() == v;
    if (kind == QLatin1String("DATMES")) {
        static const QStringList meses = {"01", "02", "03", "04", "05", "06",
                                          "07", "08", "09", "10", "11", "12"};
        return v.isEmpty() || meses.contains(v);
    }
    // Compared as text, which puts four-digit years in order: against "2024", "2023" passes and
    // "2025" does not.
    if (kind == QLatin1String("DATANO"))
        return v.isEmpty() || v <= m_ano;
    // "1" claims a single local unit and is refused when the lookup finds two or more; "0" needs
    // no count.
    if (kind == QLatin1String("ULUNICA"))
        return m_ctx.raiz != QLatin1String("x") &&
               (v == QLatin1String("0") ||
                (v == QLatin1String("1") && m_lookups.unidadesLocais(m_ctx.raiz) <= 1));
    if (kind == QLatin1String("SUFIXO"))
        return v.size() == 4 && soDigitos(v) && v != QLatin1String("0000");
    if (kind == QLatin1String("SUFIXOPRD"))
        return v.size() == 4 && soDigitos(v) && v != QLatin1String("0000") &&
               m_lookups.sufixoUnidadeLocal(m_ctx.raiz, v);
    // Root, suffix and digits make up the 14 digits of a CNPJ: 8, 4 and 2. The "null" marker is
    // tested first so that the word is not joined into the number.
    if (kind == QLatin1String("DVCNPJ"))
        return m_ctx.raiz != kNull && m_ctx.sufixo != kNull && value != kNull &&
               CnpjValido(m_ctx.raiz + m_ctx.sufixo + v);
    return false;
}

// Changes value in place to what must be stored and returns whether it was accepted as read.
// importLine ignores the result and stores the value either way, so each refusing path has to
// leave a storable value behind.
bool Importer::validaCampo(int position, QString &value)
{
    const Campo &campo = m_campos[position];
    const LayoutRow &r = campo.row;
    const QString &pos = campo.posicao;
    // Shared exit of the refusals: it sets restricoes for the whole import, which later selects
    // the closing message.
    const auto refuse = [this]() {
        restricoes = true;
        return false;
    };
    if (r.validacao == QLatin1String("IGNORAR")) {
        log(QStringLiteral("   Dados na posição ") + pos +
            QStringLiteral(" para inclusão no campo (") + r.campo +
            QStringLiteral(") serão ignorados porque o campo foi removido do questionario"));
        // Nothing of a removed field is stored, whatever its type.
        value = kNull;
        return refuse();
    }
    if (r.tipo == QLatin1String("F")) {
        if (value.isEmpty())
            value = kNull;
        // Signs and decimals are not digits, so "-5" or "1,5" is logged and stored as 0. An empty
        // field has become "null" above and is no error.
        if (value != kNull && !soDigitos(value)) {
            log(QStringLiteral("   Dados na posição ") + pos +
                QStringLiteral(" para inclusão no campo (") + r.campo +
                QStringLiteral(") deve ser numérico mas possui caracter(es) alfanumérico(s). Será "
                               "gravado zero para este campo. Valor Informado: ") +
                shown(value));
            value = QStringLiteral("0");
            return refuse();
        }
        // A number wider than its entry field cannot be typed either; stored
        // whole it would swell every total it enters.
        const int digits = numberDigits(importPositions()[position - 1].column);
        if (value != kNull && digits > 0) {
            // Leading zeros do not count towards the width: "000123" has three significant digits
            // and passes a limit of 3, and a value of zeros alone has none.
            qsizetype significant = value.size();
            for (QChar c : value) {
                if (c != QLatin1Char('0'))
                    break;
                --significant;
            }
            if (significant > digits) {
                log(QStringLiteral("   Dados na posição ") + pos +
                    QStringLiteral(" para inclusão no campo (") + r.campo +
                    QStringLiteral(") excede o máximo de ") + QString::number(digits) +
                    QStringLiteral(" dígitos. Será gravado zero para este campo. Valor "
                                   "Informado: ") +
                    shown(value));
                value = QStringLiteral("0");
                return refuse();
            }
        }
    } else if (r.tipo == QLatin1String("S")) {
        // Each check sees the value the previous one left: a truncated text
        // must still be digits only and pass its validation.
        bool aceito = true;
        // "null" is the empty value, never a text to measure or truncate.
        if (value != kNull) {
            // A maximum length of 0 means no limit. The cut text stays in use but the field still
            // counts as refused.
            if (r.tamanho > 0 && value.size() > r.tamanho) {
                const QString truncado = value.left(r.tamanho);
                log(QStringLiteral("   Dados na posição ") + pos +
                    QStringLiteral(" excedeu o tamanho do campo (") + r.campo +
                    QStringLiteral(") que é de ") + QString::number(r.tamanho) +
                    QStringLiteral(" caracteres. O valor para este campo será truncado. Valor "
                                   "informado: ") +
                    shown(value));
                log(QStringLiteral(" - Valor truncado: ") + truncado);
                value = truncado;
                aceito = false;
            }
            // Blank text passes even where digits are required. A refused value becomes empty, and
            // the validation below then judges the empty text.
            if (r.soNumeros && !value.trimmed().isEmpty() && !soDigitos(value)) {
                log(QStringLiteral("   Dados na posição ") + pos +
                    QStringLiteral(" para inclusão no campo (") + r.campo +
                    QStringLiteral(") não deve possuir caracteres alfanuméricos. O valor será "
                                   "gravado vazio para este campo. Valor Informado: ") +
                    shown(value));
                value.clear();
                aceito = false;
            }
        }
        if (!r.validacao.isEmpty()) {
            // Runs for "null" as well, so each kind decides whether an empty value is allowed. A
            // valid value is then replaced by its official or normalised spelling before it is
            // stored.
            if (validaConteudo(r.validacao, value)) {
                const QString uf = m_ctx.uf == kNull ? QString() : m_ctx.uf;
                if (r.validacao == QLatin1String("SIGLAUF"))
                    value = value.toUpper();
                else if (r.validacao == QLatin1String("LOGRADOURO"))
                    value = NomeProprio(value);
                else if (r.validacao == QLatin1String("MUNICIPIO"))
                    value = m_lookups.municipioOficial(uf, value);
                else if (r.validacao == QLatin1String("DISTRITO") && value != kNull)
                    value = m_lookups.distritoOficial(uf, m_ctx.municipio, value);
            } else {
                // Stays empty unless the right value can be worked out from other data; empty
                // means null is stored.
                QString gravado;
                if (r.validacao == QLatin1String("DVCNPJ") && m_ctx.raiz != kNull &&
                    m_ctx.sufixo != kNull && (m_ctx.raiz + m_ctx.sufixo).size() == 12) {
                    // The first digit comes from the 12 known ones, the second from those plus the
                    // first. By the CNPJ rule 112223330001 gives 8, then 1122233300018 gives 1, so
                    // "81" is stored in place of the refused digits.
                    const QString base = m_ctx.raiz + m_ctx.sufixo;
                    const QString d1 = DigitoVerificadorCnpj(base, 12);
                    const QString d2 = DigitoVerificadorCnpj(base + d1, 13);
                    if (!d1.isEmpty() && !d2.isEmpty())
                        gravado = d1 + d2;
                } else if (r.validacao == QLatin1String("ULUNICA")) {
                    // Stores "1" for exactly one registered local unit and "0" for none or
                    // several.
                    gravado = m_lookups.unidadesLocais(m_ctx.raiz) == 1 ? QStringLiteral("1")
                                                                        : QStringLiteral("0");
                }
                const QString inicio =
                    QStringLiteral("   Dados na posição ") + pos +
                    QStringLiteral(" para inclusão no campo (") + r.campo +
                    QStringLiteral(") está fora da faixa válida ou não consta na "
                                   "base de dados. Valor Informado: ") +
                    shown(value);
                if (gravado.isEmpty()) {
                    log(inicio + QStringLiteral(" será gravado nulo para este campo"));
                    value = kNull;
                } else {
                    log(inicio + QStringLiteral(" será gravado ") + gravado +
                        QStringLiteral(" para este campo"));
                    value = gravado;
                }
                aceito = false;
            }
        }
        if (!aceito)
            return refuse();
    }
    // Reached by values that needed no correction, including those of a position without a known
    // type.
    log(campo.aceitoPrefixo + shown(value));
    return true;
}

// Turns the checked text into the cell of its column. The row must have been sized by start(), and
// the numeric rules can throw DbError through toNumber.
void Importer::guarda(const ImportPosition &p, const QString &value)
{
    InsertTable &t = table(p.table);
    QVariant &cell = t.row[m_slots[p.position - 1]];
    const bool vazio = value == kNull || value.isEmpty();
    switch (p.rule) {
    case StoreRule::Text:
        cell = vazio ? QVariant() : QVariant(value);
        break;
    case StoreRule::TextUpper:
        cell = vazio ? QVariant() : QVariant(value.toUpper());
        break;
    case StoreRule::StreetNumber: {
        // "12" and "S/N" are kept, "12A" becomes "S/N" and blanks become null.
        const QString t = value.trimmed();
        if (value == kNull || t.isEmpty())
            cell = QVariant();
        else if (t == QLatin1String("S/N") || soDigitos(t))
            cell = t;
        else
            cell = QStringLiteral("S/N");
        break;
    }
    case StoreRule::ZeroNumber:
        // Stores 0 where Number would store null, so the column is never null after an import.
        cell = vazio ? 0.0 : toNumber(value);
        break;
    case StoreRule::Number:
        cell = vazio ? QVariant() : QVariant(toNumber(value));
        break;
    case StoreRule::Mudativ:
        cell = value == QLatin1String("1")   ? QVariant(QStringLiteral("S"))
               : value == QLatin1String("2") ? QVariant(QStringLiteral("N"))
                                             : QVariant();
        break;
    }
}

// Derives the codes of one address from the names in the InfCad row, so it has to run after all
// fields are stored. The arguments are column names, which lets the same steps serve head office
// and collection unit.
void Importer::codifica(const char *uf, const char *mun, const char *distr, const char *bairro,
                        const char *codUf, const char *codMun, const char *codDistr,
                        const char *codBairro)
{
    InsertTable &cad = m_tables[0];
    const auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const QString sigla = cad.text(QLatin1String(uf));
    const QString codigoUf = CodigoUF(sigla);
    // A municipality is looked up within its state, so without a state code its code stays empty.
    const QString codigoMun =
        codigoUf.isEmpty() ? QString()
                           : m_lookups.codigoMunicipio(codigoUf, cad.text(QLatin1String(mun)));
    const QString nomeBairro = cad.text(QLatin1String(bairro));
    const QString codigoDistr =
        m_lookups.codigoDistrito(nomeBairro, cad.text(QLatin1String(distr)), codigoUf, codigoMun);
    cad.set(QLatin1String(codUf), orNull(codigoUf));
    cad.set(QLatin1String(codMun), orNull(codigoMun));
    // A district that has no code loses its name too, so the row does not hold a name without a
    // code behind it.
    if (codigoDistr.trimmed().isEmpty()) {
        cad.set(QLatin1String(codDistr), QVariant());
        cad.set(QLatin1String(distr), QVariant());
    } else {
        cad.set(QLatin1String(codDistr), codigoDistr);
    }
    // The code is cut to 13 characters; an empty one is stored as null.
    cad.set(QLatin1String(codBairro),
            orNull(m_lookups.codigoBairro(nomeBairro, codigoDistr, codigoUf, codigoMun).left(13)));
}

void Importer::calculaTotais()
{
    // In the order the data module recalculates them, so cascading totals see
    // their terms already computed.
    static const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 18, 19};
    for (int number : order) {
        const TotalRule &rule = totalRule(number);
        InsertTable &t = m_tables[rule.regional ? 2 : 1];
        // Terms 10 and 5 to add and 3 to subtract give 12; null terms count as 0. The result
        // replaces whatever the target cell held, even a value from the file.
        double total = 0;
        for (const QString &c : rule.plus)
            total += t.number(c);
        for (const QString &c : rule.minus)
            total -= t.number(c);
        t.set(rule.target, total);
    }
}

// Writes the three rows of one company, all or none. The first company opens the group's
// transaction and later ones join it, each within its own savepoint.
void Importer::grava()
{
    const QStringList tabelas = {QStringLiteral("InfCad"), QStringLiteral("InfEmp"),
                                 QStringLiteral("InfReg")};
    if (!m_db.inTransaction()) {
        // Lets the database close the group on its own account: the pending companies are then
        // settled by terminaGrupo just as after finish().
        m_db.setGroupCommitHandler([this](const QString &falha) { terminaGrupo(falha); });
        m_db.beginTransaction(tabelas);
        m_inicioGrupo = QDateTime::currentMSecsSinceEpoch();
    } else {
        m_db.attach(tabelas); // a table evicted meanwhile closes the group first
    }
    m_db.savepoint();
    try {
        for (InsertTable &t : m_tables) {
            // Reset before binding, as the statement is reused for each company, and again after
            // the step so that it is not left active when the savepoint is released.
            t.statement->reset();
            t.statement->bindValues(t.row);
            t.statement->step();
            t.statement->reset();
        }
        m_db.releaseSavepoint();
    } catch (...) {
        // Reset first so that no statement is still running when the savepoint is rolled back. The
        // rethrow takes the error to importLine; companies written earlier in the group keep their
        // place.
        for (InsertTable &t : m_tables)
            t.statement->reset();
        m_db.rollbackToSavepoint();
        throw;
    }
}

void Importer::terminaGrupo(const QString &falha)
{
    // Called once the group's transaction has ended: committed (falha empty)
    // or rolled back, taking every company of the group with it.
    m_emitindo.swap(m_pendentes);
    // Reads from the swapped buffer, so nothing appended to m_pendentes while these lines go out
    // can disturb the loop.
    for (qsizetype inicio = 0; inicio < m_emitindo.size();) {
        qsizetype fim = m_emitindo.indexOf('\n', inicio);
        if (fim < 0)
            fim = m_emitindo.size();
        const QByteArrayView linha(m_emitindo.constData() + inicio, fim - inicio);
        inicio = fim + 1;
        // Ordinary lines go out whether or not the commit worked. They cannot begin with this mark
        // through file data, because leCampos ends a field at any control character.
        if (!linha.startsWith('\x01')) {
            log(QString::fromUtf8(linha));
            continue;
        }
        const QString raiz = QString::fromUtf8(linha.sliced(1));
        // The same mark ends as a success or a failure: "\x01" plus a root is counted as imported
        // after a commit, or in falhas when the group was lost.
        if (falha.isEmpty()) {
            ++importadas;
            log(QString());
            log(kRecuo + QStringLiteral("Dados gravados para a empresa: ") + raiz);
            log(QString());
        } else {
            logFalha(raiz, falha);
        }
    }
    m_emitindo.resize(0); // keeps its capacity for the next group
    m_empresasGrupo = 0;
}

// May be called at any time, as it does nothing without an open transaction. A failed commit is
// not thrown on but passed to terminaGrupo, which reports each company of the group as failed.
void Importer::finish()
{
    if (!m_db.inTransaction())
        return;
    QString falha;
    try {
        m_db.commit();
    } catch (const DbError &e) {
        falha = e.message();
    }
    terminaGrupo(falha);
    m_db.setGroupCommitHandler({});
}

// Serves errors before the write as well as lost commits, and counts one failure per call, so it
// must be called once per company.
void Importer::logFalha(const QString &raiz, const QString &mensagem)
{
    ++falhas;
    log(kRecuo +
        QStringLiteral("Ocorreu um erro na importação e não foram gravados os dados para a "
                       "empresa: ") +
        raiz);
    log(kRecuo + QStringLiteral("Por favor, verifique se o layout do arquivo está correto."));
    log(QStringLiteral("   Mensagem de erro para o suporte: ") + mensagem);
}

// Takes one company from raw fields to written rows. campos must hold 298 entries. Refusals and
// errors are logged and end the method without throwing DbError or std::exception, so the caller
// goes on with the next line.
void Importer::importLine(int numero, const QVector<QString> &campos, bool excedentes)
{
    log(QStringLiteral(
        "-------------------------------------------------------------------------"));
    log(QStringLiteral("-----------Inicializando a importação da empresa: ") +
        QString::number(numero));
    // Cleared so that a field is not checked against the state or suffix of the previous company.
    m_ctx = Contexto();
    // Done on the first line rather than in the constructor, so that unreadable tables are logged
    // as a failure of that company.
    if (!m_ready) {
        try {
            start();
        } catch (const DbError &e) {
            logFalha(campos[0], e.message());
            return;
        }
    }
    QString raiz = campos[0];
    // A longer root is another company: refused as read, never cut to eight.
    if (raiz.size() > 8) {
        log(QString());
        log(QStringLiteral("   A Raiz do CNPJ da Empresa deve ter 8 posições. A empresa(") +
            shown(raiz) + QStringLiteral(") não foi importada!"));
        return;
    }
    // May replace the root, for instance by "null" or "0"; the context and the checks below use
    // the result.
    validaCampo(1, raiz);
    m_ctx.raiz = raiz;
    try {
        if (existe(raiz)) {
            log(QString());
            log(QStringLiteral("   A Empresa ") + raiz +
                QStringLiteral(
                    " ) já possui questionário cadastrado. Caso deseje importar os dadaso "
                    "da empresa exclua o questionário e tente novamente."));
            return;
        }
    } catch (const DbError &e) {
        logFalha(raiz, e.message());
        return;
    }
    // Catches short roots and also a refused one: "null" has four characters and "0" has one.
    if (raiz.size() != 8) {
        log(QString());
        log(QStringLiteral("   A Raiz do CNPJ da Empresa deve ter 8 posições. A empresa(") + raiz +
            QStringLiteral(") não foi importada!"));
        return;
    }
    try {
        // The rows are reused, so a cell left over from the previous company must not survive;
        // columns that nobody sets are inserted as null.
        for (InsertTable &t : m_tables)
            std::fill(t.row.begin(), t.row.end(), QVariant());
        const QVector<ImportPosition> &positions = importPositions();
        guarda(positions[0], raiz);
        // Starts at index 1, position 2, because the root is already checked and stored. File
        // order matters: each field is checked against the context left by those before it.
        for (int i = 1; i < kImportFieldCount; ++i) {
            const ImportPosition &p = positions[i];
            QString value = campos[i];
            validaCampo(p.position, value);
            // The context takes the value after validaCampo, so later fields are compared with the
            // corrected text and not with what the file said.
            switch (m_roles[i]) {
            case Papel::Sufixo:
                m_ctx.sufixo = value;
                break;
            case Papel::Uf:
                m_ctx.uf = value;
                break;
            case Papel::Municipio:
                m_ctx.municipio = value;
                break;
            case Papel::Cnae:
                m_ctx.cnae = value;
                break;
            case Papel::Nenhum:
                break;
            }
            guarda(p, value);
        }
        // arg() replaces both occurrences of %1 with 298.
        if (excedentes)
            log(QStringLiteral("   A linha possui mais de %1 campos. Os dados após a posição %1 "
                               "foram ignorados.")
                    .arg(kImportFieldCount));
        // The codes need the names stored by the loop above, and grava needs codes, totals and key
        // columns in place, so these steps keep this order.
        codifica("SGLUFEMP", "NMUNEMP", "NDISTREMP", "BAIRROEMP", "CODUFEMP", "CODMUNEMP",
                 "CODDISTREMP", "CODBAIRROEMP");
        codifica("SGLUFUC", "NMUNUC", "NDISTRUC", "BAIRROUC", "CODUFUC", "CODMUNUC", "CODDISTRUC",
                 "CODBAIRROUC");
        calculaTotais();
        for (InsertTable &t : m_tables) {
            t.set(QStringLiteral("ANOPESQ"), m_ano);
            // Gives the root to InfEmp and InfReg, which have no file position for it.
            t.set(QStringLiteral("EMPRESA"), raiz);
        }
        InsertTable &cad = m_tables[0];
        cad.set(QStringLiteral("MARCAERRO"), QStringLiteral("E"));
        cad.set(QStringLiteral("IND_IMPORTADO"), 1);
        cad.set(QStringLiteral("NOMEMAQ"), m_nomeMaquina.left(60));
        grava();
    } catch (const DbError &e) {
        // The group stays open: when the write itself failed, grava has already rolled back this
        // company alone.
        logFalha(raiz, e.message());
        return;
    } catch (const std::exception &e) {
        logFalha(raiz, QString::fromLocal8Bit(e.what()));
        return;
    }
    // Counted and logged once its group is committed.
    m_pendentes += '\x01' + raiz.toUtf8() + '\n';
    // Tested after a written company, so refused lines leave a group open until the next written
    // company or the final finish().
    if (++m_empresasGrupo >= kGrupoEmpresas ||
        QDateTime::currentMSecsSinceEpoch() - m_inicioGrupo >= kGrupoMs)
        finish();
}

// Splits a line into its first 298 fields: a field ends at ";" or at any
// control character. Tells whether something stands beyond them.
bool leCampos(QStringView line, QVector<QString> &campos)
{
    // The vector is reused from line to line; a short line therefore leaves its missing fields
    // empty.
    for (QString &c : campos)
        c.clear();
    int n = 0;
    int start = 0;
    bool excedentes = false;
    const int size = int(line.size());
    for (int i = 0; i <= size; ++i) {
        if (i < size) {
            const char16_t c = line[i].unicode();
            // The loop goes one step past the end so that the last field is closed like the
            // others. In "a;b;" the fields close at 1 and 3; start is then 4, the size, and no
            // third field is made.
            if (c != u';' && c >= 32)
                continue;
        } else if (start == size) {
            break;
        }
        // Past field 298 an empty piece is not reported, so a row of trailing separators causes no
        // warning.
        if (n < kImportFieldCount)
            campos[n] = line.mid(start, i - start).toString();
        else if (i > start)
            excedentes = true;
        ++n;
        start = i + 1;
    }
    return excedentes;
}

// A line with nothing but separators and blanks carries no company.
bool linhaVazia(QStringView line)
{
    // Blanks and control characters count as nothing, so ";; ;" is skipped and does not raise the
    // number of lines.
    for (QChar c : line)
        if (c != QLatin1Char(';') && c.unicode() > 32)
            return false;
    return true;
}

} // namespace

// Tries the encodings from strict to lenient: pure ASCII, then UTF-8, then code page 1252. The
// flag is optional and turns true for UTF-8 with some non-ASCII byte.
QString decodeImportText(const QByteArray &bytes, bool *utf8)
{
    if (utf8)
        *utf8 = false;
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    // Stateless makes a sequence cut off at the end an error instead of something to be continued
    // by a later call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) {
        if (utf8)
            *utf8 = true;
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return fromCp1252(bytes);
}

namespace
{

// The file's encoding, decided as decodeImportText decides it, in one pass of
// constant memory: UTF-8 when valid UTF-8 with some non-ASCII byte.
bool isUtf8File(QFile &file)
{
    // Keeps its state between calls, so a character split across two chunks of 65536 bytes is not
    // an error.
    QStringDecoder decoder(QStringConverter::Utf8);
    bool ascii = true;
    QByteArray tail;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            break;
        // The last four bytes seen, as long as the longest UTF-8 sequence; joining before cutting
        // also covers a short last chunk.
        tail = (tail + chunk).right(4);
        if (ascii)
            for (char c : chunk)
                if (static_cast<unsigned char>(c) >= 0x80) {
                    ascii = false;
                    break;
                }
        const QString decoded = decoder.decode(chunk); // decoding happens on conversion
        if (decoder.hasError())
            return false;
    }
    // A sequence cut off by the end of the file is no UTF-8 either.
    for (int i = tail.size() - 1, back = 1; i >= 0; --i, ++back) {
        // Walks back to the last lead byte. For a file ending in E2 82, the 82 is a continuation
        // at back 1, and E2 at back 2 needs 3 bytes, so the file is not UTF-8.
        const auto b = static_cast<unsigned char>(tail[i]);
        if ((b & 0xC0) == 0x80)
            continue;
        const int need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (need > back)
            return false;
        break;
    }
    // Pure ASCII gives false; either decoder would read such a file alike.
    return !ascii;
}

// Reads a file line by line (CR LF, LF or a lone CR ends a line) through one buffer.
class LineReader
{
public:
    explicit LineReader(QFile &file) : m_file(file) {}
    // Returns false at the end of the file with nothing read. A blank line gives true with an
    // empty text, and a last line without a terminator is still returned.
    bool next(QByteArray &line)
    {
        line.clear();
        for (;;) {
            if (m_pos >= m_buffer.size()) {
                m_buffer = m_file.read(1 << 16);
                m_pos = 0;
                if (m_buffer.isEmpty())
                    return !line.isEmpty();
            }
            // The LF of a CR LF pair is dropped on the next call. Keeping this in a member makes
            // it work even when the pair is split between two buffers.
            if (m_skipLf) {
                m_skipLf = false;
                if (m_buffer[m_pos] == '\n') {
                    ++m_pos;
                    continue;
                }
            }
            const char *begin = m_buffer.constData() + m_pos;
            const char *end = m_buffer.constData() + m_buffer.size();
            const char *p = begin;
            while (p < end && *p != '\n' && *p != '\r')
                ++p;
            // Appended, not assigned, because a line longer than the buffer arrives in several
            // pieces.
            line.append(begin, p - begin);
            m_pos += int(p - begin);
            m_done += p - begin;
            if (p == end)
                continue;
            m_skipLf = *p == '\r';
            ++m_pos;
            // Counts the terminator found, but not the LF skipped after a CR, so done() serves as
            // a progress figure and not as a file offset.
            ++m_done;
            return true;
        }
    }
    qint64 done() const { return m_done; }

private:
    QFile &m_file;
    QByteArray m_buffer;
    int m_pos = 0;
    qint64 m_done = 0;
    bool m_skipLf = false;
};

} // namespace

// Returns early with an error text when the file cannot be opened or rewound; otherwise each
// line's outcome ends up in the counters and the log.
ImportResult ImportaQuestionario(Database &db, const QString &fileName,
                                 const ImportCallbacks &callbacks, const ImportOptions &options)
{
    ImportResult result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // The file is read twice, never whole: once for its encoding, once line by line.
    result.utf8 = isUtf8File(file);
    const qint64 total = file.size();
    if (!file.seek(0)) {
        result.error = file.errorString();
        return result;
    }
    result.opened = true;

    const auto log = [&](const QString &line) {
        if (callbacks.log)
            callbacks.log(line);
    };
    Importer importer(db, callbacks, options);
    QVector<QString> campos(kImportFieldCount);
    LineReader reader(file);
    QByteArray bytes;
    bool primeira = true;
    while (reader.next(bytes)) {
        // The mark can stand at the start of the file alone; left in, it would become part of the
        // first company's root.
        if (primeira && result.utf8 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        primeira = false;
        // Decoding line by line is possible because the bytes of CR and LF do not occur inside a
        // longer UTF-8 sequence.
        const QString line = result.utf8 ? QString::fromUtf8(bytes) : fromCp1252(bytes);
        if (linhaVazia(line))
            continue;
        const bool excedentes = leCampos(line, campos);
        // Blank lines are not counted, so the number in the log is that of the company and can
        // differ from the line in the file.
        ++result.linhas;
        importer.importLine(result.linhas, campos, excedentes);
        if (callbacks.progress)
            callbacks.progress(std::min(reader.done(), total), total);
    }
    file.close();
    // Settles the last open group. The counters below are read after it because importadas and
    // falhas may still grow in this call.
    importer.finish();
    result.importadas = importer.importadas;
    result.falhas = importer.falhas;
    result.restricoes = importer.restricoes;
    if (callbacks.progress)
        callbacks.progress(total, total);

    log(QString());
    log(QString());
    const int linhas = result.linhas;
    const int importadas = result.importadas;
    // With 3 lines read, 3 imported gives the full message, 1 or 2 the partial one and 0 the last.
    // No lines at all is tested first, since 0 imported of 0 would otherwise pass as complete
    // success.
    if (linhas == 0) {
        log(kRecuo +
            QStringLiteral("Nenhum questionário foi importado. Verifique se o arquivo está no "
                           "leiaute correto."));
    } else if (importadas == linhas) {
        log(kRecuo + (result.restricoes
                          ? QStringLiteral("Todos os questionários foram importados, mas possuem "
                                           "restrições. Verifique nas mensagens acima.")
                          : QStringLiteral("Importação concluída com sucesso!")));
    } else if (importadas > 0) {
        log(kRecuo +
            QStringLiteral("Importação concluída parcialmente. Questionários importados ") +
            QString::number(importadas) + QStringLiteral(" do total de ") +
            QString::number(linhas) +
            (result.restricoes ? QStringLiteral(". Um ou mais questionários possuem restrições "
                                                "verifique nas mensagens acima.")
                               : QString()));
    } else {
        log(kRecuo + QStringLiteral("Importação concluída. Nenhum questionário foi importado. "
                                    "Verifique as restrições nas mensagens acima"));
    }
    return result;
}

} // namespace qov
