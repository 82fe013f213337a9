// qov backup, qov restore, qov import-previous: a company's backup file
// written, brought back, or started from last year's, with the messages of
// the desktop program (information and questions on standard output, errors on
// standard error; a carriage return inside a message starts a new line).
#include "cli/cli.h"

#include "app/messages.h"
#include "backup/backup_restore.h"
#include "data/settings.h"

#include <QFileInfo>

namespace qov::cli
{
namespace
{

class CliMessages : public IMessages
{
public:
    CliMessages(Context &ctx, bool yes) : m_ctx(ctx), m_yes(yes) {}
    void aviso(const QString &text) override { m_ctx.out << linhas(text) << '\n'; }
    void informacao(const QString &text) override { m_ctx.out << linhas(text) << '\n'; }
    bool confirmacao(const QString &text) override
    {
        m_ctx.out << linhas(text) << (m_yes ? " Sim" : " Não") << '\n';
        return m_yes;
    }
    void erro(const QString &text) override
    {
        m_ctx.out.flush();
        m_ctx.err << linhas(text) << '\n';
        m_ctx.err.flush();
    }
    int mostraMensagem(const QString &, const QString &text, int, int) override
    {
        m_ctx.out << linhas(text) << '\n';
        return m_yes ? ResultYes : ResultNo;
    }

private:
    static QString linhas(QString text) { return text.replace(QLatin1Char('\r'), '\n'); }
    Context &m_ctx;
    bool m_yes;
};

// Splits the arguments into positional ones and the answer flags; false on an unknown option.
bool leArgumentos(const QStringList &args, QStringList &posicionais, bool &sim, bool &nao,
                  QString *dir = nullptr)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--yes"))
            sim = true;
        else if (a == QLatin1String("--no"))
            nao = true;
        else if (dir && a == QLatin1String("--dir") && i + 1 < args.size())
            *dir = args.at(++i);
        else if (dir && a.startsWith(QLatin1String("--dir=")))
            *dir = a.mid(6);
        else if (a.startsWith(QLatin1String("--")))
            return false;
        else
            posicionais << a;
    }
    return !(sim && nao);
}

bool conecta(Database &db, Context &ctx)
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

int runBackup(Context &ctx)
{
    QStringList pos;
    bool sim = false, nao = false;
    QString dir;
    if (!leArgumentos(ctx.args, pos, sim, nao, &dir) || nao || pos.size() != 1 || dir.isEmpty()) {
        ctx.err << "usage: qov backup EMPRESA --dir DIR [--yes]\n";
        return ExitUsage;
    }
    Database db;
    if (!conecta(db, ctx))
        return ExitRefused;
    const QString empresa = pos.first();
    try {
        if (!empresaExiste(db, QStringLiteral("InfCad"), empresa)) {
            ctx.err << "Empresa " << empresa << " não cadastrada\n";
            return ExitRefused;
        }
    } catch (const DbError &) {
        ctx.err << "Não foi possível abrir a tabela InfCad\n";
        return ExitRefused;
    }
    CliMessages messages(ctx, sim);
    ScopedMessages scope(&messages);
    TBackup backup(db);
    backup.Empresas << empresa;
    return backup.GeraBackup(QFileInfo(dir).absoluteFilePath()) ? ExitOk : ExitRefused;
}

int runRestore(Context &ctx)
{
    QStringList pos;
    bool sim = false, nao = false;
    if (!leArgumentos(ctx.args, pos, sim, nao) || pos.size() != 1) {
        ctx.err << "usage: qov restore FILE [--yes|--no]\n";
        return ExitUsage;
    }
    Database db;
    if (!conecta(db, ctx))
        return ExitRefused;
    CliMessages messages(ctx, sim);
    ScopedMessages scope(&messages);
    // Every company of the file is chosen; the restore skips those of another year.
    const bool ok = restauraArquivo(db, pos.first(), [](TRestore &r) {
        for (const auto &e : r.empresasDoBackup())
            if (!r.Empresas.contains(e.first))
                r.Empresas << e.first;
        return true;
    });
    return ok ? ExitOk : ExitRefused;
}

int runImportPrevious(Context &ctx)
{
    QStringList pos;
    bool sim = false, nao = false;
    if (!leArgumentos(ctx.args, pos, sim, nao) || pos.size() != 2) {
        ctx.err << "usage: qov import-previous FILE ROOT [--yes|--no]\n";
        return ExitUsage;
    }
    Database db;
    if (!conecta(db, ctx))
        return ExitRefused;
    CliMessages messages(ctx, sim);
    ScopedMessages scope(&messages);
    const QString raiz = pos.at(1);
    const ResultadoImportacao r =
        importaArquivoAnoAnterior(db, pos.first(), [&raiz](TRestore &restore) {
            bool consta = false;
            try {
                for (const auto &e : restore.empresasDoBackup())
                    consta = consta || e.first == raiz;
            } catch (const DbError &) {
                CaixaErro(QStringLiteral("Não foi possível  abrir a tabela BkpRstInfCad"));
                return false;
            }
            if (!consta) {
                CaixaInformacao(QStringLiteral("Empresa não consta da cópia de segurança!!"));
                return false;
            }
            restore.Empresas << raiz;
            return true;
        });
    return r.importou ? ExitOk : ExitRefused;
}

QOV_COMMAND("backup", "backup EMPRESA --dir DIR [--yes]", runBackup);
QOV_COMMAND("restore", "restore FILE [--yes|--no]", runRestore);
QOV_COMMAND("import-previous", "import-previous FILE ROOT [--yes|--no]", runImportPrevious);

} // namespace
} // namespace qov::cli
