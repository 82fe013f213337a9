// qov status: where every company of the data folder stands, one line each,
// and a summary of the counts per state.
#include "cli/cli.h"

#include "data/database.h"
#include "base/settings.h"
#include "office/situacao_empresas.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qov::cli
{
namespace
{

using office::SituacaoEmpresa;

const char *const kUsage = "usage: qov status [--all | EMPRESA...] [--csv | --json]\n";

enum class Formato { Texto, Csv, Json };

// An invalid time gives an empty text, which leaves the CSV field empty.
QString iso(const QDateTime &t) { return t.isValid() ? t.toString(Qt::ISODate) : QString(); }

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the quotes
// inside: a;"b" becomes "a;""b""".
QString campoCsv(const QString &v)
{
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) &&
        !v.contains(QLatin1Char('\n')) && !v.contains(QLatin1Char('\r')))
        return v;
    QString q = v;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Unknown counts become an empty field instead of 0, so a reader can tell a company without errors
// from one whose errors were not counted.
QString contagem(const SituacaoEmpresa &s, int n)
{
    return s.contagemConhecida ? QString::number(n) : QString();
}

void linhaTexto(QTextStream &out, const SituacaoEmpresa &s)
{
    const QDateTime t = s.ultimaAlteracao();
    // Right-aligned in four places, with a dash when the counts are not known.
    const auto numero = [&s](int n) {
        return (s.contagemConhecida ? QString::number(n) : QStringLiteral("-"))
            .rightJustified(4, QLatin1Char(' '));
    };
    // The 16 blanks are as wide as a time in the form dd/MM/yyyy HH:mm, so the razao column stays
    // aligned for companies without a change time.
    out << s.empresa << "  " << office::nomeEstado(s.estado).leftJustified(27, QLatin1Char(' '))
        << numero(s.erros) << numero(s.confirmacoes) << numero(s.justificativas) << "  "
        << (t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(16, ' '))
        << "  " << s.razao << "\n";
}

void linhaCsv(QTextStream &out, const SituacaoEmpresa &s)
{
    // The order must match the header line that runStatus writes; a field added here needs its
    // name at the same position there.
    const QStringList campos{s.empresa,
                             s.cnpj(),
                             s.razao,
                             office::chaveEstado(s.estado),
                             contagem(s, s.erros),
                             contagem(s, s.confirmacoes),
                             contagem(s, s.justificativas),
                             iso(s.criticadaEm),
                             s.arquivoEntrega,
                             iso(s.entregaEm),
                             s.recibo,
                             iso(s.reciboEm),
                             iso(s.ultimaAlteracao())};
    QStringList linha;
    for (const QString &c : campos)
        linha << campoCsv(c);
    out << linha.join(QLatin1Char(';')) << "\n";
}

QJsonObject objetoJson(const SituacaoEmpresa &s)
{
    // estado holds the key that the CSV also uses, situacao the name shown in the text lines.
    QJsonObject o{{QStringLiteral("empresa"), s.empresa},
                  {QStringLiteral("cnpj"), s.cnpj()},
                  {QStringLiteral("razao"), s.razao},
                  {QStringLiteral("estado"), office::chaveEstado(s.estado)},
                  {QStringLiteral("situacao"), office::nomeEstado(s.estado)}};
    // The three counts are left out together when they are not known, so a missing key does not
    // mean 0.
    if (s.contagemConhecida) {
        o.insert(QStringLiteral("erros"), s.erros);
        o.insert(QStringLiteral("confirmacoes"), s.confirmacoes);
        o.insert(QStringLiteral("justificativas"), s.justificativas);
    }
    // Adds the time only when it is valid; an event that has no time leaves no key, in the same
    // way as the empty file name and receipt below.
    const auto hora = [&o](const char *nome, const QDateTime &t) {
        if (t.isValid())
            o.insert(QLatin1String(nome), iso(t));
    };
    hora("criticada_em", s.criticadaEm);
    if (!s.arquivoEntrega.isEmpty())
        o.insert(QStringLiteral("arquivo"), s.arquivoEntrega);
    hora("arquivo_em", s.entregaEm);
    if (!s.recibo.isEmpty())
        o.insert(QStringLiteral("recibo"), s.recibo);
    hora("recibo_em", s.reciboEm);
    hora("ultima_alteracao", s.ultimaAlteracao());
    return o;
}

// Lists each state that estados() gives, also those with a count of 0, as name and number
// separated by semicolons.
QString resumoTexto(const office::ResumoEstados &r)
{
    QStringList partes;
    for (office::Estado e : office::estados())
        partes << office::nomeEstado(e) + QStringLiteral(": ") + QString::number(r.de(e));
    return QStringLiteral("Total: %1 empresas. ").arg(r.total) + partes.join(QStringLiteral("; ")) +
           QLatin1Char('.');
}

// Parses the arguments, then reads and writes company by company, and ends with the summary in the
// form that fits the chosen format.
int runStatus(Context &ctx)
{
    // Also serves as the guard against two formats: once it is no longer Texto, a second --csv or
    // --json falls through to the usage line.
    Formato formato = Formato::Texto;
    bool todas = false;
    QStringList raizes;
    for (const QString &a : ctx.args) {
        if (a == QLatin1String("--all"))
            todas = true;
        else if (a == QLatin1String("--csv") && formato == Formato::Texto)
            formato = Formato::Csv;
        else if (a == QLatin1String("--json") && formato == Formato::Texto)
            formato = Formato::Json;
        else if (!a.startsWith(QLatin1String("--")))
            raizes << a;
        else {
            ctx.err << kUsage;
            return ExitUsage;
        }
    }
    // Without names the run covers all companies anyway, so --all only says so aloud and
    // contradicts a list of names.
    if (todas && !raizes.isEmpty()) {
        ctx.err << kUsage;
        return ExitUsage;
    }
    office::ResumoEstados resumo;
    bool primeira = true;
    // Both ways of reading, the whole folder and the named companies, go through this one
    // function, so the summary counts exactly the companies that were written.
    const auto escreve = [&](const SituacaoEmpresa &s) {
        resumo.conta(s);
        switch (formato) {
        case Formato::Texto: linhaTexto(ctx.out, s); break;
        case Formato::Csv: linhaCsv(ctx.out, s); break;
        case Formato::Json:
            // The separator goes before each object: a line break for the first, a comma and line
            // break for the later ones. The array thus never ends in a comma, and the number of
            // companies need not be known ahead.
            ctx.out << (primeira ? "\n" : ",\n")
                    << QJsonDocument(objetoJson(s)).toJson(QJsonDocument::Compact);
            break;
        }
        primeira = false;
    };
    int rc = ExitOk;
    Database db;
    if (!conectaPastaDados(db, ctx))
        return ExitRefused;
    try {
        if (formato == Formato::Csv)
            ctx.out << "EMPRESA;CNPJ;RAZAO;SITUACAO;ERROS;CONFIRMACOES;JUSTIFICATIVAS;CRITICADA_EM;"
                       "ARQUIVO;ARQUIVO_EM;RECIBO;RECIBO_EM;ULTIMA_ALTERACAO\n";
        else if (formato == Formato::Json)
            ctx.out << "{\"empresas\":[";
        if (raizes.isEmpty()) {
            office::leSituacoes(db, escreve);
        } else {
            for (const QString &raiz : raizes) {
                SituacaoEmpresa s;
                if (office::leSituacao(db, raiz, &s)) {
                    escreve(s);
                } else {
                    // Both streams are buffered; flushing out before and err after keeps the
                    // message in its place among the lines on a terminal. The loop goes on with
                    // the remaining names, and only the exit status records the miss.
                    ctx.out.flush();
                    ctx.err << "Empresa não cadastrada: " << raiz << "\n";
                    ctx.err.flush();
                    rc = ExitRefused;
                }
            }
        }
    } catch (const DbError &e) {
        ctx.out.flush();
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    switch (formato) {
    case Formato::Texto: ctx.out << resumoTexto(resumo) << "\n"; break;
    // The CSV summary goes to the error stream, so that standard output holds nothing but the
    // header and the rows.
    case Formato::Csv: ctx.err << resumoTexto(resumo) << "\n"; break;
    case Formato::Json: {
        QJsonObject r{{QStringLiteral("total"), resumo.total}};
        for (office::Estado e : office::estados())
            r.insert(office::chaveEstado(e), resumo.de(e));
        // With no company written the array closes directly as []; otherwise the bracket goes on a
        // line of its own.
        ctx.out << (primeira ? "" : "\n") << "],\"resumo\":"
                << QJsonDocument(r).toJson(QJsonDocument::Compact) << "}\n";
        break;
    }
    }
    return rc;
}

// qov receipt EMPRESA RECIBO: the receipt that the transmitter reported for
// the company's delivery file, kept for the overview.
int runReceipt(Context &ctx)
{
    // A receipt of blanks only counts as missing, since it is stored trimmed.
    if (ctx.args.size() != 2 || ctx.args[1].trimmed().isEmpty() ||
        ctx.args[0].startsWith(QLatin1String("--"))) {
        ctx.err << "usage: qov receipt EMPRESA RECIBO\n";
        return ExitUsage;
    }
    try {
        Database db;
        db.setDirectory(ctx.home);
        db.setPassword(settings::tablePassword());
        db.connect();
        SituacaoEmpresa s;
        // A folder without the table InfCad gets the same answer as an unknown company, and the
        // short circuit keeps leSituacao from running there.
        if (!db.tableExists(QStringLiteral("InfCad")) || !office::leSituacao(db, ctx.args[0], &s)) {
            ctx.err << "Empresa não cadastrada: " << ctx.args[0] << "\n";
            return ExitRefused;
        }
        // A receipt belongs to a delivery file, so it is refused until one has been recorded for
        // the company.
        if (s.arquivoEntrega.isEmpty()) {
            ctx.err << "Nenhum arquivo de entrega gravado para a empresa " << ctx.args[0] << "\n";
            return ExitRefused;
        }
        office::registraRecibo(db, ctx.args[0], ctx.args[1].trimmed());
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

QOV_COMMAND("receipt", "receipt EMPRESA RECIBO", runReceipt);
QOV_COMMAND("status", "status [--all | EMPRESA...] [--csv | --json]", runStatus);

} // namespace
} // namespace qov::cli
