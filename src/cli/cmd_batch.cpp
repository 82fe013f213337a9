// qov critique --all and qov backup --all: the office's batch procedures on
// every registered company of the data folder.
#include "cli/andamento.h"
#include "cli/batch_commands.h"

#include "data/dmquestionario.h"
#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <ctime>

namespace qov::cli
{

// Runs critique or backup over the registered companies, giving one "company;ok;detail" or
// "company;refused;detail" line for each result. runCritiqueAll works either in this process,
// through executaLote, or through criticaEmProcessos, which starts the same program again with
// --part. Those children come back into runCritiqueAll, take their share and print the same lines,
// which the parent counts and searches for ";ok;", so the line format is a contract between the
// two sides. runBackupAll connects with conectaPastaDados and then uses executaLote.
bool conectaPastaDados(Database &db, Context &ctx)
{
    try {
        db.setDirectory(ctx.home);
        db.setPassword(settings::tablePassword());
        db.connect();
        if (!db.tableExists(QStringLiteral("InfCad"))) {
            ctx.err << "Não foi possível abrir a tabela InfCad\n";
            return false;
        }
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return false;
    }
    return true;
}

void zonaLidaUmaVez()
{
    // Without TZ the C library looks at /etc/localtime again at every
    // conversion to local time (the date of each archive member when it is
    // written and read back, a file's time): a batch makes about a hundred
    // for each company. ":/etc/localtime" names the very same zone, and the
    // library reads it once.
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

int executaLote(Context &ctx, office::Lote &lote)
{
    Andamento andamento(ctx.err);
    andamento.mostra(0, lote.total());
    lote.executa([&](const office::Lote &l, const office::ResultadoEmpresa &r) {
        ctx.out << r.empresa << (r.ok ? ";ok;" : ";refused;") << r.detalhe << "\n";
        ctx.out.flush();
        andamento.mostra(l.feitas(), l.total());
        return true;
    });
    andamento.termina();
    if (!lote.falhaAoEncerrar().isEmpty()) {
        ctx.err << lote.falhaAoEncerrar() << "\n";
        return ExitRefused;
    }
    return lote.sucessos() == lote.total() ? ExitOk : ExitRefused;
}

namespace
{

const char *const kUsoCritica = "usage: qov critique EMPRESA [--mark] | qov critique --all [--mark] "
                                "[--jobs N]\n";

// --jobs N: N processes of this program, each taking every Nth company; their
// lines are passed on as they come.
int criticaEmProcessos(Context &ctx, bool marca, int processos, int total)
{
    QVector<QProcess *> filhos;
    for (int k = 0; k < processos; ++k) {
        auto *p = new QProcess;
        // Only standard output is piped to this process and parsed; what a child writes to
        // standard error goes straight to this program's own.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Parts count from zero: three processes get 0/3, 1/3 and 2/3.
        QStringList args{QStringLiteral("--home"), ctx.home, QStringLiteral("critique"),
                         QStringLiteral("--all"), QStringLiteral("--part"),
                         QStringLiteral("%1/%2").arg(k).arg(processos)};
        if (marca)
            args << QStringLiteral("--mark");
        p->start(QCoreApplication::applicationFilePath(), args);
        filhos << p;
    }
    Andamento andamento(ctx.err);
    int feitas = 0;
    bool todas = true;
    for (bool algum = true; algum;) {
        algum = false;
        for (QProcess *p : filhos) {
            // A child that has ended still counts while it has unread bytes, so its last lines are
            // not lost.
            if (p->state() != QProcess::NotRunning || p->bytesAvailable() > 0)
                algum = true;
            // The short wait also lets QProcess fetch output and notice the exit, since this loop
            // does not return to an event loop.
            p->waitForReadyRead(20);
            while (p->canReadLine()) {
                const QByteArray linha = p->readLine();
                ctx.out << QString::fromUtf8(linha);
                todas = todas && linha.contains(";ok;");
                ++feitas;
            }
        }
        ctx.out.flush();
        andamento.mostra(feitas, total);
    }
    andamento.termina();
    for (QProcess *p : filhos) {
        // ExitRefused is a normal end here, as the refusals already showed in the lines; a crash
        // or another exit code makes the whole run fail.
        todas = todas && p->exitStatus() == QProcess::NormalExit &&
                (p->exitCode() == ExitOk || p->exitCode() == ExitRefused);
        delete p;
    }
    // The count catches a child that ended without reporting all its companies: with 9 lines for
    // 10 companies the answer is ExitRefused.
    return todas && feitas == total ? ExitOk : ExitRefused;
}

} // namespace

int runCritiqueAll(Context &ctx, const QStringList &argumentos)
{
    bool marca = false;
    int processos = 1, parte = -1, partes = 0;
    QStringList args = argumentos;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        bool ok = true;
        if (a == QLatin1String("--mark")) {
            marca = true;
        } else if (a == QLatin1String("--jobs") && !args.isEmpty()) {
            processos = args.takeFirst().toInt(&ok);
            ok = ok && processos >= 1 && processos <= 64;
        } else if (a == QLatin1String("--part") && !args.isEmpty()) {
            const QStringList p = args.takeFirst().split(QLatin1Char('/'));
            bool ok2 = p.size() == 2;
            parte = ok2 ? p[0].toInt(&ok) : -1;
            partes = ok2 ? p[1].toInt(&ok2) : 0;
            // The part index is below the number of parts: 2/3 is accepted, 3/3 is not.
            ok = ok && ok2 && partes >= 1 && parte >= 0 && parte < partes;
        } else {
            ok = false;
        }
        if (!ok) {
            ctx.err << kUsoCritica;
            return ExitUsage;
        }
    }
    try {
        TDmquestionario dm;
        dm.start(ctx.home);
        QStringList empresas = office::empresasCadastradas(dm.DbQov);
        if (processos > 1 && empresas.size() > 1) {
            const int total = empresas.size();
            // The parent has the list it needs and gives up its connection before the children
            // open the same folder.
            dm.DbQov.disconnect();
            // No more processes than companies: 8 jobs for 3 companies start 3.
            return criticaEmProcessos(ctx, marca, qMin(processos, total), total);
        }
        if (partes > 0) {
            QStringList minhas;
            // Takes every partes-th company from parte on: part 1 of 3 over seven companies gets
            // indexes 1 and 4. The shares cover the list without overlap only if each process
            // reads it in the same order.
            for (int i = parte; i < empresas.size(); i += partes)
                minhas << empresas[i];
            empresas = minhas;
        }
        office::Lote lote(ctx.home, empresas, office::acaoCritica(dm, marca));
        if (partes > 0) {
            // A part's lines go to the process that started it; no progress of its own.
            lote.executa([&](const office::Lote &, const office::ResultadoEmpresa &r) {
                ctx.out << r.empresa << (r.ok ? ";ok;" : ";refused;") << r.detalhe << "\n";
                ctx.out.flush();
                return true;
            });
            return lote.sucessos() == lote.total() ? ExitOk : ExitRefused;
        }
        return executaLote(ctx, lote);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
}

int runBackupAll(Context &ctx, const QString &dir, bool yes)
{
    Database db;
    if (!conectaPastaDados(db, ctx))
        return ExitRefused;
    try {
        office::Lote lote(ctx.home, office::empresasCadastradas(db),
                          office::acaoBackup(db, QFileInfo(dir).absoluteFilePath(), yes));
        return executaLote(ctx, lote);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
}

} // namespace qov::cli
