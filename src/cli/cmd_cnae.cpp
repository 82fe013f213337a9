// qov commands of the CNAE search: the word search over the CNAE list, the
// table dialog's "Consultar" over the CNAE table, and the check of an activity
// description as the activity chapter makes it.
#include "cli/cli.h"

#include "activity/cnae_search.h"
#include "base/settings.h"
#include "data/database.h"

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
        "usage: qov cnae-search [--mode inicio|palavra|fim|qualquer] [--code] [--typed] TEXT...\n";
    SearchMode mode = SearchMode::QualquerLugar;
    SearchField field = SearchField::Description;
    bool typed = false; // as typed in the dialog: no synonyms
    QStringList words;
    QStringList args = ctx.args;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--code") {
            field = SearchField::Code;
        } else if (a == "--typed") {
            typed = true;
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
        // The first search of the dialog widens words by their synonyms; with
        // --typed the search runs as the user types it there, without them.
        CnaeSearch search(sharedCnaeList(ctx.home),
                          field == SearchField::Description && !typed ? sharedSynonyms(ctx.home)
                                                                       : nullptr);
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

// "Consultar" of the table dialog: rows of the CNAE table, "9999 9 description",
// the code part of a text starting with a digit, or the classes the index finds.
int runCnaeTable(Context &ctx)
{
    if (ctx.args.isEmpty() || ctx.args.first().startsWith("--")) {
        ctx.err << "usage: qov cnae-table TEXT\n";
        return ExitUsage;
    }
    const QString text = ctx.args.join(' ').trimmed();
    QVector<CnaeClassRow> tabela;
    try {
        Database db;
        db.setDirectory(ctx.home);
        db.setPassword(settings::tablePassword());
        db.connect();
        Statement st(db, QStringLiteral("SELECT CNAE, DVCNAE, DSCCNAE FROM CNAE ORDER BY CNAE"));
        while (st.step())
            tabela.append({st.column(0).toString(), st.column(1).toString(),
                           st.column(2).toString()});
    } catch (const DbError &) {
        ctx.err << "Erro na Abertura da tabela CNAE\n";
        return ExitRefused;
    }
    QVector<int> linhas;
    if (!text.isEmpty() && text.at(0).isDigit()) {
        for (int i = 0; i < tabela.size(); ++i)
            if (tabela.at(i).cnae.contains(text, Qt::CaseInsensitive))
                linhas << i;
    } else {
        std::shared_ptr<const CnaeList> indice;
        try {
            indice = sharedCnaeList(ctx.home);
        } catch (const MissingDataFile &) {
            // Without the index the class titles alone are searched, as in the dialog.
        }
        linhas = findCnaeClasses(indice.get(), tabela, text);
    }
    for (int i : linhas)
        ctx.out << tabela.at(i).cnae << ' ' << tabela.at(i).dv << ' ' << tabela.at(i).desc << "\n";
    if (linhas.isEmpty()) {
        ctx.err << "Nenhum registro encontrado\n";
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

QOV_COMMAND("cnae-search",
            "cnae-search [--mode inicio|palavra|fim|qualquer] [--code] [--typed] TEXT...",
            runCnaeSearch);
QOV_COMMAND("cnae-check", "cnae-check TEXT", runCnaeCheck);
QOV_COMMAND("cnae-table", "cnae-table TEXT", runCnaeTable);

} // namespace qov::cli
