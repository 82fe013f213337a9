// qov commands on the data folder and the company rows.
#include "cli/cli.h"

#include "base/settings.h"
#include "data/data_folder.h"
#include "data/dmquestionario.h"
#include "data/formats.h"
#include "data/maintenance.h"
#include "delivery/json_dump.h"
#include "entry/chapter_items.h"

#include <QDir>
#include <QFileInfo>

namespace qov::cli
{

// Runs the commands that prepare, list, dump, repair, read and change the company data under the
// context's home folder. Each command checks its arguments first, then opens the data and turns a
// DbError raised there into a message on the error stream and ExitRefused. Reading and changing
// columns share one lookup, so a column name means the same dataset in both. Changing takes the
// company's writer lock, begins a transaction, opens the company, checks all the assignments,
// applies them and only then writes and commits.
bool travaEmpresa(Context &ctx, CompanyLock &lock)
{
    // Asks for the Writer kind of lock. On failure the lock's own text is the whole explanation
    // the user gets, so a caller just returns ExitRefused.
    if (lock.acquire(CompanyLock::Kind::Writer))
        return true;
    ctx.err << lock.errorText() << "\n";
    return false;
}

namespace
{

void connect(Database &db, const QString &home)
{
    // Folder and password have to be set before connect(). A DbError is not caught here, so
    // callers keep this call inside their try block.
    db.setDirectory(home);
    db.setPassword(settings::tablePassword());
    db.connect();
}

int runInit(Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "usage: qov init\n";
        return ExitUsage;
    }
    try {
        Database db;
        db.setDirectory(ctx.home);
        db.setPassword(settings::tablePassword());
        // The database is handed over with its folder and password set but not connected, unlike
        // in the other commands. The returned names are the tables reported as loaded; an empty
        // list prints just the folder line.
        const QStringList filled = prepareDataFolder(db, settings::referenceFolder());
        ctx.out << "Pasta de dados: " << ctx.home << "\n";
        for (const QString &t : filled)
            ctx.out << "Tabela carregada: " << t << "\n";
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

int runList(Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "usage: qov list\n";
        return ExitUsage;
    }
    try {
        Database db;
        connect(db, ctx.home);
        Statement st(db, "select EMPRESA, SEDE, DVCNPJ, MARCAERRO, RAZAO from InfCad order by EMPRESA");
        while (st.step()) {
            QStringList parts;
            // The bound of 5 matches the five columns of the select, and the output order is the
            // select's order. Adding a column means changing both.
            for (int i = 0; i < 5; ++i)
                parts << st.column(i).toString();
            ctx.out << parts.join(';') << "\n";
        }
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

int runDump(Context &ctx)
{
    QStringList args = ctx.args;
    QString out;
    const int o = args.indexOf("--out");
    // The option and its value are cut out before the words are counted, so "--out DIR InfCad" and
    // "InfCad --out DIR" both leave one word. A second --out stays in the list and fails that
    // count.
    if (o >= 0) {
        if (o + 1 >= args.size()) {
            ctx.err << "usage: qov dump TABLE [--out DIR]\n";
            return ExitUsage;
        }
        out = args[o + 1];
        args.remove(o, 2);
    }
    if (args.size() != 1) {
        ctx.err << "usage: qov dump TABLE [--out DIR]\n";
        return ExitUsage;
    }
    try {
        Database db;
        connect(db, ctx.home);
        // Only a table of the data folder: a bare name, never a path to a file elsewhere.
        const QString &table = args[0];
        const bool bareName = !table.isEmpty() && !table.startsWith('.') && !table.contains('/') &&
                              !table.contains('\\') && !table.contains(':') &&
                              !table.contains(QChar(0));
        if (!bareName || !db.tableExists(table)) {
            ctx.err << "Tabela " << args[0] << " não encontrada\n";
            return ExitRefused;
        }
        // An empty folder means no --out was given, so nothing is created and the path printed
        // below falls back to the home folder. mkpath also succeeds when the folder already
        // exists.
        if (!out.isEmpty() && !QDir().mkpath(out)) {
            ctx.err << "Não foi possível criar a pasta " << out << "\n";
            return ExitRefused;
        }
        GravaTabelaJson(db, args[0], out);
        ctx.out << QDir(out.isEmpty() ? ctx.home : out).filePath(args[0] + ".json") << "\n";
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

int runRepair(Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "usage: qov repair\n";
        return ExitUsage;
    }
    TDmquestionario dm;
    try {
        dm.start(ctx.home);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    // The repair's own answer becomes the exit code; this function adds no message when it is
    // false.
    return ReparaBancoDados(dm) ? ExitOk : ExitRefused;
}

// The dataset of the open company that holds a column of InfCad, InfEmp or InfReg.
Query *datasetOf(TDmquestionario &dm, const QString &column)
{
    // The first match wins, in the order QryCad, QryEmp, QryReg: a name present in both QryCad and
    // QryEmp resolves to QryCad. Calculated fields are passed over, so they count as unknown here
    // and can be neither read nor set by name.
    for (Query *q : {dm.QryCad, dm.QryEmp, dm.QryReg}) {
        if (Field *f = q->findField(column); f && !f->isCalculated())
            return q;
    }
    return nullptr;
}

bool openCompany(Context &ctx, TDmquestionario &dm, const QString &empresa)
{
    // start() may throw DbError, which is left to the caller's try block; false means only that
    // the company was not found.
    dm.start(ctx.home);
    if (!dm.abreEmpresa(empresa)) {
        ctx.err << "Empresa " << empresa << " não cadastrada.\n";
        return false;
    }
    return true;
}

int runGet(Context &ctx)
{
    if (ctx.args.size() < 2) {
        ctx.err << "usage: qov get EMPRESA COLUMN...\n";
        return ExitUsage;
    }
    try {
        TDmquestionario dm;
        if (!openCompany(ctx, dm, ctx.args[0]))
            return ExitRefused;
        // Values are collected first and printed after the loop, so an unknown third column leaves
        // standard output empty instead of showing the first two values.
        QStringList values;
        for (const QString &column : ctx.args.mid(1)) {
            Query *q = datasetOf(dm, column);
            if (!q) {
                ctx.err << "Coluna desconhecida: " << column << "\n";
                return ExitRefused;
            }
            values << q->asString(column);
        }
        for (const QString &v : values)
            ctx.out << v << "\n";
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

int runSet(Context &ctx)
{
    QStringList args = ctx.args;
    // Removed wherever it stands and however often, so that it is not taken for the company or an
    // assignment.
    const bool recalc = args.removeAll("--recalc") > 0;
    if (args.size() < 2) {
        ctx.err << "usage: qov set EMPRESA COLUMN=VALUE... [--recalc]\n";
        return ExitUsage;
    }
    QVector<std::pair<QString, QString>> assignments;
    for (const QString &a : args.mid(1)) {
        const int eq = a.indexOf('=');
        // Refuses a missing "=" (-1) and an empty column name (0). The split is at the first "=",
        // so "RAZAO=A=B" gives column RAZAO and value "A=B"; "RAZAO=" gives an empty value, which
        // is accepted.
        if (eq <= 0) {
            ctx.err << "usage: qov set EMPRESA COLUMN=VALUE... [--recalc]\n";
            return ExitUsage;
        }
        assignments.append({a.left(eq), a.mid(eq + 1)});
    }
    // Taken after the arguments are parsed, so a malformed command never asks for the lock, and
    // before the data is opened. It is declared outside the try block to outlive the data module
    // and its transaction.
    CompanyLock lock(ctx.home, args[0]);
    if (!travaEmpresa(ctx, lock))
        return ExitRefused;
    try {
        TDmquestionario dm;
        // openCompany() does not fit here: the transaction has to begin between start() and
        // abreEmpresa(), so that the rows are read inside it.
        dm.start(ctx.home);
        // The read and the write in one transaction that takes the write locks
        // first: what is written is computed from the rows as they are.
        dm.DbQov.beginTransaction({"InfCad", "InfEmp", "InfReg", "InfJust"}, true);
        if (!dm.abreEmpresa(args[0])) {
            dm.DbQov.rollback();
            ctx.err << "Empresa " << args[0] << " não cadastrada.\n";
            return ExitRefused;
        }
        // Check every assignment before changing anything.
        for (const auto &[column, value] : assignments) {
            Query *q = datasetOf(dm, column);
            if (!q) {
                dm.DbQov.rollback();
                ctx.err << "Coluna desconhecida: " << column << "\n";
                return ExitRefused;
            }
            const Field &f = q->fieldByName(column);
            if (column.compare("EMPRESA", Qt::CaseInsensitive) == 0) {
                ctx.err << "A coluna EMPRESA não pode ser alterada.\n";
                return ExitRefused;
            }
            // Text columns take any value and an empty value skips the number check. Float columns
            // go through parseFloatText; the rest must parse as a whole number, so "12.5" is
            // refused for an integer column.
            if (!value.isEmpty() && f.type() != ColumnType::Text) {
                bool ok = false;
                double number = 0;
                if (f.type() == ColumnType::Float)
                    ok = parseFloatText(value, &number);
                else
                    value.toLongLong(&ok);
                if (!ok) {
                    ctx.err << "Valor não numérico para " << f.name() << ": " << value << "\n";
                    return ExitRefused;
                }
                if (exceedsDigits(f.name(), number)) {
                    ctx.err << "Valor com mais de " << numberDigits(f.name()) << " dígitos para "
                            << f.name() << ": " << value << "\n";
                    return ExitRefused;
                }
            }
        }
        for (const auto &[column, value] : assignments)
            datasetOf(dm, column)->fieldByName(column).setAsString(value);
        // Runs after all the assignments, so the totals use the new values, and before the
        // datasets are written, so the changed totals go out in the same transaction.
        if (recalc)
            dm.recalculaTotais();
        // All values or none. Only the changed columns are written, and a row
        // that changed under the read is an error, never a silent success.
        for (Query *q : {dm.QryCad, dm.QryEmp, dm.QryReg}) {
            if (!dm.GravaDataSet(q)) {
                // Also undoes what the earlier datasets of this loop wrote: a refusal on QryReg
                // takes back the changes to QryCad and QryEmp.
                dm.DbQov.rollback();
                return ExitRefused;
            }
        }
        dm.DbQov.commit();
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

// Each usage text here is repeated in its function's own usage message; change the two together.
QOV_COMMAND("init", "init", runInit);
QOV_COMMAND("list", "list", runList);
QOV_COMMAND("dump", "dump TABLE [--out DIR]", runDump);
QOV_COMMAND("repair", "repair", runRepair);
QOV_COMMAND("get", "get EMPRESA COLUMN...", runGet);
QOV_COMMAND("set", "set EMPRESA COLUMN=VALUE... [--recalc]", runSet);

} // namespace
} // namespace qov::cli
