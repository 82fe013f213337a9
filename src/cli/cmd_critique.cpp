// qov commands of the validation: run the critique on a company, justify or
// confirm one of its messages.
#include "cli/batch_commands.h"
#include "cli/cli.h"

#include "base/contexto_pesquisa.h"
#include "base/error_list.h"
#include "critique/focus_lists.h"
#include "critique/justification.h"
#include "critique/reporting.h"
#include "critique/run.h"
#include "data/dmquestionario.h"
#include "office/lote.h"

#include <QRegularExpression>

namespace qov::cli {
namespace {

// The company opened in the data module as the questionnaire window has it.
class Sessao {
public:
    explicit Sessao(Context &ctx) : m_ctx(ctx) {}
    // Undoes the setEmpresaAtual of abre, so the current company does not outlive the session,
    // whichever return or exception ends it. A context of another type is left alone.
    ~Sessao()
    {
        if (auto *plain = dynamic_cast<ContextoPesquisa *>(&contexto()))
            plain->setEmpresaAtual(QString());
    }

    // Must succeed before the other methods are used, since they work on the company row it opens.
    // On false the reason has already been printed, and the caller only returns ExitRefused; a
    // DbError passes through to the command's own handler.
    bool abre(const QString &empresa)
    {
        m_dm.start(m_ctx.home);
        if (!m_dm.abreEmpresa(empresa)) {
            m_ctx.err << "Empresa não cadastrada: " << empresa << "\n";
            return false;
        }
        // The critique saves the company's rows and justifications.
        if (TDmquestionario::empresaAbertaNoPrograma(m_ctx.home, empresa)) {
            m_ctx.err << kEmpresaAberta.arg(empresa) << "\n";
            return false;
        }
        // The company is taken from the opened row, not from the argument as typed.
        if (auto *plain = dynamic_cast<ContextoPesquisa *>(&contexto()))
            plain->setEmpresaAtual(m_dm.QryCad->asString(QStringLiteral("EMPRESA")));
        return true;
    }

    // The "Verificar Pendências" command: save the rows, run the program's engine.
    bool critica()
    {
        // The rows are saved before the engine receives the same three queries. The saving stands
        // outside the try, so a DbError from it is reported by the calling command instead of
        // here.
        m_dm.QryJust->close();
        for (Query *q : {m_dm.QryCad, m_dm.QryEmp, m_dm.QryReg})
            m_dm.GravaDataSet(q);
        try {
            ExecutaCritica(*m_dm.QryCad, *m_dm.QryEmp, *m_dm.QryReg);
        } catch (const DbError &e) {
            m_ctx.err << e.message() << "\n";
            return false;
        }
        return true;
    }

    // The first list item of that code, or null.
    const ErrorItem *item(const QString &codigo) const
    {
        // The caption carries its code in the three characters after the first one, so codigo must
        // have the padded form that codigoMensagem gives: "088" matches, "88" never does. The
        // caller gets a pointer, not a copy, and must be done with it before the list changes.
        for (const ErrorItem &i : contexto().ListaErros().items())
            if (i.caption.mid(1, 3) == codigo)
                return &i;
        return nullptr;
    }

    // Searches by company and code alone; the year plays no part in the match.
    bool temJustificativa(const QString &codigo)
    {
        const QVariant n = m_dm.DbQov.scalar(
            QStringLiteral(
                "select count(1) from InfJust where empresa = :pEmpresa and coderro = :pErro"),
            {{QStringLiteral("pEmpresa"), empresa()}, {QStringLiteral("pErro"), codigo}});
        return n.toInt() > 0;
    }

    // This and ano() read the open row, so they have a meaning only after abre.
    QString empresa() const { return m_dm.QryCad->asString(QStringLiteral("EMPRESA")); }
    QString ano() const { return m_dm.QryCad->asString(QStringLiteral("ANOPESQ")); }
    TDmquestionario &dm() { return m_dm; }

private:
    Context &m_ctx;
    TDmquestionario m_dm;
};

// "88", "088" -> "088"; empty when not a message code.
QString codigoMensagem(const QString &arg)
{
    // At most three digits, so toInt below cannot overflow; "1234" or "8a" gives the empty string,
    // which the commands answer with their usage line.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
    if (!digits.match(arg).hasMatch())
        return QString();
    return FormataCodigo(arg.toInt());
}

int runCritique(Context &ctx)
{
    QStringList args = ctx.args;
    // Only --all is taken out here; --mark and --jobs stay in the list for runCritiqueAll to read.
    if (args.removeAll(QStringLiteral("--all")) > 0)
        return runCritiqueAll(ctx, args);
    const bool mark = args.removeAll(QStringLiteral("--mark")) > 0;
    // With --mark removed, just the company may remain, so a mistyped option is refused and not
    // taken for a company.
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        ctx.err << "usage: qov critique EMPRESA [--mark] | qov critique --all [--mark] [--jobs N]\n";
        return ExitUsage;
    }
    try {
        Sessao s(ctx);
        if (!s.abre(args[0]))
            return ExitRefused;
        if (!s.critica())
            return ExitRefused;
        // Read only after critica has run, as the listing and the mark both come from the
        // context's error list.
        const ErrorList &lista = contexto().ListaErros();
        for (const ErrorItem &i : lista.items())
            ctx.out << i.caption << '\t' << NomeTipoMensagem(i.image) << '\t'
                    << CamposFocus().campos.value(i.data) << '\n';
        if (mark)
            office::gravaMarca(s.dm().DbQov, s.empresa(), office::contaMensagens(lista));
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

int runJustify(Context &ctx)
{
    if (ctx.args.size() < 3) {
        ctx.err << "usage: qov justify EMPRESA CODE TEXT\n";
        return ExitUsage;
    }
    const QString codigo = codigoMensagem(ctx.args[1]);
    if (codigo.isEmpty()) {
        ctx.err << "usage: qov justify EMPRESA CODE TEXT\n";
        return ExitUsage;
    }
    const QString texto = ctx.args.mid(2).join(QLatin1Char(' '));
    try {
        Sessao s(ctx);
        if (!s.abre(ctx.args[0]))
            return ExitRefused;
        // Asked before critica, so a code that is already justified is refused without saving rows
        // or running the engine.
        if (s.temJustificativa(codigo)) {
            ctx.err << "Já existe Justificativa para o Erro: " << codigo << "\n";
            return ExitRefused;
        }
        if (!s.critica())
            return ExitRefused;
        const ErrorItem *item = s.item(codigo);
        if (!item) {
            ctx.err << "O Erro: " << codigo << " não consta da lista de erros.\n";
            return ExitRefused;
        }
        // The image of the list item tells what the message admits: ImageJustifica belongs to this
        // command, ImageConfirma to runConfirm.
        if (item->image != ImageJustifica) {
            ctx.err << "O Erro: " << codigo << " não pode ser justificado.\n";
            return ExitRefused;
        }
        // The text is tested once the message is known to admit a justification, so a wrong code
        // is reported ahead of a bad text.
        if (texto.trimmed().isEmpty()) {
            ctx.err << "O Erro: " << codigo << " não foi justificado.\n";
            return ExitRefused;
        }
        // Counts the joined text with its outer blanks, in UTF-16 units: 200 pass, 201 do not.
        if (texto.size() > 200) {
            ctx.err << "A justificativa deve ter no máximo 200 caracteres.\n";
            return ExitRefused;
        }
        if (!JustificativaValida(texto, ctx.home)) {
            ctx.err << "A justificativa informada é inválida!!\n";
            return ExitRefused;
        }
        // Stores the message drawn from the caption by MensagemDaLegenda, whereas runConfirm hands
        // over the whole caption.
        GravaJustificativa(s.dm().DbQov, s.ano(), s.empresa(), codigo, texto,
                           MensagemDaLegenda(item->caption));
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

int runConfirm(Context &ctx)
{
    // A wrong number of arguments also yields an empty code, so the one test below covers both
    // mistakes.
    const QString codigo = ctx.args.size() == 2 ? codigoMensagem(ctx.args[1]) : QString();
    if (codigo.isEmpty()) {
        ctx.err << "usage: qov confirm EMPRESA CODE\n";
        return ExitUsage;
    }
    try {
        Sessao s(ctx);
        if (!s.abre(ctx.args[0]))
            return ExitRefused;
        if (!s.critica())
            return ExitRefused;
        // The critique has to run first even for a confirmation, because the fresh list decides
        // whether the message exists and of which kind it is.
        const ErrorItem *item = s.item(codigo);
        if (!item) {
            ctx.err << "O Erro: " << codigo << " não consta da lista de erros.\n";
            return ExitRefused;
        }
        if (item->image != ImageConfirma) {
            ctx.err << "O Erro: " << codigo << " não pode ser confirmado.\n";
            return ExitRefused;
        }
        GravaConfirmacao(s.dm().DbQov, s.ano(), s.empresa(), codigo, item->caption);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

QOV_COMMAND("critique", "critique EMPRESA [--mark] | critique --all [--mark] [--jobs N]",
            runCritique);
QOV_COMMAND("justify", "justify EMPRESA CODE TEXT", runJustify);
QOV_COMMAND("confirm", "confirm EMPRESA CODE", runConfirm);

} // namespace
} // namespace qov::cli
