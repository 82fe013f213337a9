// qov export: the delivery file of one company, or of every company.
#include "cli/batch_commands.h"
#include "cli/cli.h"

#include "base/messages.h"
#include "base/settings.h"
#include "delivery/grava_questionario.h"
#include "office/lote.h"
#include "office/situacao_empresas.h"

#include <QDir>
#include <QFileInfo>

namespace qov::cli
{
namespace
{

// Prints the export's messages on standard error like the console boxes do,
// answers its questions with --yes, and keeps the first message of each
// company: the reason of a refusal.
class ExportConsole : public ConsoleMessages
{
public:
    // A carriage return alone would make a terminal write over the line.
    static QString linhas(QString text)
    {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace('\r', '\n');
        return text;
    }

    QString primeira;
    bool gerado = false; // the next warning is the success text
    QString sucesso;

    void aviso(const QString &text) override
    {
        if (gerado) {
            sucesso = text;
            return;
        }
        guarda(text);
        ConsoleMessages::aviso(linhas(text));
    }
    void erro(const QString &text) override
    {
        guarda(text);
        ConsoleMessages::erro(linhas(text));
    }
    bool confirmacao(const QString &text) override
    {
        const bool sim = ConsoleMessages::confirmacao(linhas(text));
        if (!sim)
            guarda(text);
        return sim;
    }
    void reinicia()
    {
        primeira.clear();
        sucesso.clear();
        gerado = false;
    }

private:
    void guarda(const QString &text)
    {
        if (primeira.isEmpty())
            primeira = text;
    }
};

QString umaLinha(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return text;
}

// Exports one company; answers whether its file was written.
bool exporta(Database &db, ExportConsole &console, const QString &empresa, const QString &pasta,
             QString *arquivo, int *kb, QString *motivo)
{
    console.reinicia();
    const LinhaCadastro cad = leLinhaCadastro(db, empresa);
    if (cad.isEmpty()) {
        *motivo = QStringLiteral("CNPJ não cadastrado: ") + empresa;
        return false;
    }
    ExportaQuestionario exportacao(db, QString::fromLatin1(settings::AnoReferencia));
    exportacao.descrevePendencias = [&db](const QString &e) {
        return office::descricaoPendencias(db, e);
    };
    exportacao.aoGerar = [&](const QString &alvo, int tamanho) {
        *arquivo = alvo;
        *kb = tamanho;
        console.gerado = true;
    };
    const bool ok = exportacao.confereEmpresa(cad) &&
                    exportacao.GravaQuestionario(cad, [&pasta] { return pasta; });
    if (!ok) {
        *motivo = umaLinha(console.primeira);
        return false;
    }
    // The overview shows the file and when it was written.
    office::registraArquivoEntrega(db, empresa, *arquivo);
    return true;
}

// "qov export EMPRESA --dir DIR [--yes]" and "qov export --all --dir DIR [--yes]"
int runExport(Context &ctx)
{
    QString empresa;
    QString pasta;
    bool todas = false;
    bool sim = false;
    bool bad = false;
    QStringList args = ctx.args;
    while (!args.isEmpty() && !bad) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--dir") && !args.isEmpty())
            pasta = args.takeFirst();
        else if (a == QLatin1String("--all"))
            todas = true;
        else if (a == QLatin1String("--yes"))
            sim = true;
        else if (a.startsWith(QLatin1String("--")) || !empresa.isEmpty())
            bad = true;
        else
            empresa = a;
    }
    if (bad || pasta.isEmpty() || todas == !empresa.isEmpty()) {
        ctx.err << "usage: qov export EMPRESA --dir DIR [--yes] | qov export --all --dir DIR "
                   "[--yes]\n";
        return ExitUsage;
    }
    // A folder that does not exist stays as given, so the export reports it.
    const QString alvo = QFileInfo(pasta).isDir() ? QDir(pasta).absolutePath() : pasta;

    ExportConsole console;
    console.answerYes = sim;
    ScopedMessages scope(&console);
    try {
        Database db;
        db.setDirectory(ctx.home);
        db.setPassword(settings::tablePassword());
        db.connect();
        if (!todas) {
            QString arquivo, motivo;
            int kb = 0;
            const bool ok = exporta(db, console, empresa, alvo, &arquivo, &kb, &motivo);
            if (!ok) {
                if (!motivo.isEmpty() && console.primeira.isEmpty())
                    ctx.err << motivo << "\n";
                return ExitRefused;
            }
            ctx.out << console.sucesso << "\n"
                    << "ATENÇÃO!!! Pacote gerado: " << QDir::toNativeSeparators(arquivo) << "  ("
                    << kb << " KB)\n";
            return ExitOk;
        }
        zonaLidaUmaVez();
        // The office overview's batch export, the same procedure company by company.
        office::Lote lote(ctx.home, office::empresasCadastradas(db),
                          office::acaoExportacao(db, alvo, sim));
        return executaLote(ctx, lote);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
}

QOV_COMMAND("export", "export EMPRESA --dir DIR [--yes] | export --all --dir DIR [--yes]",
            runExport);

} // namespace
} // namespace qov::cli
