// qov commands of the CNAE search: the word search over the CNAE list and the
// check of an activity description as the activity chapter makes it.
#include "cli/cli.h"

#include "activity/cnae_search.h"

namespace qov::cli
{
namespace
{

void printRecord(QTextStream &out, const CnaeRecord &r)
{
    out << r.idCnae << ' ' << r.descCnae << "\n";
}

int runCnaeSearch(Context &ctx)
{
    const char *usage =
        "usage: qov cnae-search [--mode inicio|palavra|fim|qualquer] [--code] TEXT...\n";
    SearchMode mode = SearchMode::QualquerLugar;
    SearchField field = SearchField::Description;
    QStringList words;
    QStringList args = ctx.args;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--code") {
            field = SearchField::Code;
        } else if (a == "--mode" || a.startsWith("--mode=")) {
            QString m;
            if (a == "--mode") {
                if (args.isEmpty()) {
                    ctx.err << usage;
                    return ExitUsage;
                }
                m = args.takeFirst();
            } else {
                m = a.mid(7);
            }
            if (m == "inicio")
                mode = SearchMode::InicioPalavra;
            else if (m == "palavra")
                mode = SearchMode::PalavraCompleta;
            else if (m == "fim")
                mode = SearchMode::FimPalavra;
            else if (m == "qualquer")
                mode = SearchMode::QualquerLugar;
            else {
                ctx.err << usage;
                return ExitUsage;
            }
        } else if (a.startsWith("--") && words.isEmpty()) {
            ctx.err << usage;
            return ExitUsage;
        } else {
            words << a;
        }
    }
    if (words.isEmpty()) {
        ctx.err << usage;
        return ExitUsage;
    }
    try {
        CnaeSearch search(sharedCnaeList(ctx.home),
                          field == SearchField::Description ? sharedSynonyms(ctx.home) : nullptr);
        search.setField(field);
        search.setMode(mode);
        search.search(words.join(' '));
        for (int row = 0; row < search.results().size(); ++row)
            printRecord(ctx.out, *search.result(row));
        if (search.results().isEmpty()) {
            ctx.err << "Nenhum registro encontrado !\n";
            return ExitRefused;
        }
    } catch (const MissingDataFile &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

int runCnaeCheck(Context &ctx)
{
    if (ctx.args.isEmpty() || ctx.args.first().startsWith("--")) {
        ctx.err << "usage: qov cnae-check TEXT\n";
        return ExitUsage;
    }
    const QString text = ctx.args.join(' ');
    try {
        TPesqCNAE pesquisa(ctx.home);
        if (!pesquisa.synonymsProblem().isEmpty())
            ctx.err << pesquisa.synonymsProblem() << "\n";
        const TPesqCNAE::Check c = pesquisa.check(text);
        if (!c.needsSearch) {
            ctx.out << "0\n";
        } else if (c.accepted()) {
            ctx.out << "0 " << QString::number(c.bestScore, 'f', 3) << ' ';
            printRecord(ctx.out, pesquisa.list()->at(c.candidates.first()));
        } else {
            ctx.out << "search\n";
            for (int i : c.candidates)
                printRecord(ctx.out, pesquisa.list()->at(i));
        }
    } catch (const MissingDataFile &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

} // namespace

QOV_COMMAND("cnae-search", "cnae-search [--mode inicio|palavra|fim|qualquer] [--code] TEXT...",
            runCnaeSearch);
QOV_COMMAND("cnae-check", "cnae-check TEXT", runCnaeCheck);

} // namespace qov::cli
