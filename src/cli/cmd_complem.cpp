// qov complem: the complementary questionnaire of a company on the command
// line - the question sets its CNAE and activity ask for with the stored
// answers, or one answer stored as the dialog stores it.
#include "cli/cli.h"

#include "critique/message_format.h"
#include "critique/reporting.h"
#include "data/dmquestionario.h"
#include "justification/complementary.h"

namespace qov::cli
{
namespace
{

// Lists a company's complementary question sets with the stored answers, or stores one answer.
// Given the company alone, runComplem prints the sets that fit its CNAE and SERVICO1, then the
// answers. Given a code and an item, it goes through a chain of checks, each with its own message,
// and reaches SaveData only when all have passed. The company is locked before it is read when an
// answer is to be stored.
const char *const kUsage = "usage: qov complem EMPRESA [CODE ITEM [DESCRIPTION]]\n";

// Each line starts with the set's code, and the number of tab-separated columns tells its level:
// two for the set, three for a question, four for an item, with a fifth when the item asks for a
// description.
void imprimeConjunto(QTextStream &out, const ConjuntoComplementar &c)
{
    const QString codigo = FormataCodigo(c.codigo);
    const QString titulo =
        (QString::fromUtf8(c.titulo1) + QLatin1Char(' ') + QString::fromUtf8(c.titulo2))
            .simplified();
    out << codigo << '\t' << titulo << '\n';
    for (const QuestaoComplementar &q : c.questoes) {
        out << codigo << '\t' << q.id << '\t' << QString::fromUtf8(q.pergunta).trimmed() << '\n';
        for (const ItemComplementar &i : q.itens) {
            out << codigo << '\t' << q.id << '\t' << i.id << '\t' << QString::fromUtf8(i.legenda);
            if (i.pedeDescricao)
                out << "\t(Descrição)";
            out << '\n';
        }
    }
}

int runComplem(Context &ctx)
{
    const QStringList &args = ctx.args;
    // Two arguments would be a code without an item, which fits neither form.
    if (args.isEmpty() || args.size() == 2) {
        ctx.err << kUsage;
        return ExitUsage;
    }
    // Storing an answer writes the company: as a writer, from the read on.
    CompanyLock lock(ctx.home, args[0]);
    if (args.size() >= 3 && !travaEmpresa(ctx, lock))
        return ExitRefused;
    // Declared after the lock and so destroyed before it, on every return path.
    TDmquestionario dm;
    try {
        dm.start(ctx.home);
        if (!dm.abreEmpresa(args[0])) {
            ctx.err << "Empresa não cadastrada: " << args[0] << "\n";
            return ExitRefused;
        }
        const QString ano = dm.QryCad->asString(QStringLiteral("ANOPESQ"));
        const QString empresa = dm.QryCad->asString(QStringLiteral("EMPRESA"));
        const QString cnae = TrimTexto(dm.QryCad->asString(QStringLiteral("CNAE")));
        const QVector<const ConjuntoComplementar *> aplicaveis =
            ConjuntosAplicaveis(cnae, dm.QryCad->asString(QStringLiteral("SERVICO1")));
        // Used twice: to refuse a set that does not apply, and to tell LoadData which sets do.
        QVector<int> codigos;
        for (const ConjuntoComplementar *c : aplicaveis)
            codigos << c->codigo;

        if (args.size() == 1) {
            for (const ConjuntoComplementar *c : aplicaveis)
                imprimeConjunto(ctx.out, *c);
            for (const RespostaComplementar &r : RespostasComplementares(dm.DbQov, ano, empresa))
                ctx.out << r.codigo << ';' << r.questao << ';' << r.item << ';' << r.descricao
                        << '\n';
            return ExitOk;
        }

        const ConjuntoComplementar *conjunto = ConjuntoComplementarDe(args[1]);
        if (!conjunto) {
            ctx.err << "Questionário complementar inexistente: " << args[1] << "\n";
            return ExitRefused;
        }
        const QString codigo = FormataCodigo(conjunto->codigo);
        if (!codigos.contains(conjunto->codigo)) {
            ctx.err << "O questionário complementar " << codigo
                    << " não se aplica à CNAE e à atividade principal da empresa.\n";
            return ExitRefused;
        }
        TQuestionComplem questionario(*conjunto, cnae, ano, empresa);
        // The command line has no argument for the question, so the item is looked up in the set's
        // first one.
        const QString questao = QString::fromLatin1(conjunto->questoes.first().id);
        // The captions number the items "01", "02", ...: either form names the item.
        bool numero = false;
        // "03" becomes "3" before the lookup; zero or a text that is not a number is looked up as
        // typed.
        const int n = args[2].toInt(&numero);
        const ItemComplementar *item =
            questionario.item(questao, numero && n > 0 ? QString::number(n) : args[2]);
        if (!item) {
            ctx.err << "Item inexistente no questionário complementar " << codigo << ": " << args[2]
                    << "\n";
            return ExitRefused;
        }
        // The description may be given unquoted, as the remaining words are joined by spaces; with
        // none it is empty.
        const QString descricao = args.mid(3).join(QLatin1Char(' '));
        if (!item->pedeDescricao && !TrimTexto(descricao).isEmpty()) {
            ctx.err << "O item " << args[2] << " do questionário complementar " << codigo
                    << " não pede descrição.\n";
            return ExitRefused;
        }
        // The stored answers are loaded first and the new choice is set over them, so
        // validaRespostas judges the state that would be saved.
        questionario.LoadData(dm.DbQov, codigos);
        questionario.selecionaItem(questao, QString::fromLatin1(item->id));
        questionario.setDescricao(descricao);
        const QString problema = questionario.validaRespostas();
        if (!problema.isEmpty()) {
            ctx.err << problema << "\n";
            return ExitRefused;
        }
        questionario.SaveData(&dm.DbQov);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

QOV_COMMAND("complem", "complem EMPRESA [CODE ITEM [DESCRIPTION]]", runComplem);

} // namespace
} // namespace qov::cli
