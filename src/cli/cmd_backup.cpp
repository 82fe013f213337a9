// qov backup, qov restore, qov import-previous: a company's backup file
// written, brought back, or started from last year's, with the messages of
// the desktop program (information and questions on standard output, errors on
// standard error; a carriage return inside a message starts a new line).
#include "cli/batch_commands.h"
#include "cli/cli.h"

#include "backup/backup_restore.h"
#include "base/messages.h"
#include "base/settings.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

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
        m_recusou = m_recusou || !m_yes;
        return m_yes;
    }
    void erro(const QString &text) override
    {
        m_mostrouErro = true;
        m_ctx.out.flush();
        m_ctx.err << linhas(text) << '\n';
        m_ctx.err.flush();
    }
    int mostraMensagem(const QString &, const QString &text, int, int) override
    {
        m_ctx.out << linhas(text) << '\n';
        return m_yes ? ResultYes : ResultNo;
    }

    bool mostrouErro() const { return m_mostrouErro; }
    bool recusou() const { return m_recusou; }

private:
    static QString linhas(QString text) { return text.replace(QLatin1Char('\r'), '\n'); }
    Context &m_ctx;
    bool m_yes;
    bool m_mostrouErro = false;
    bool m_recusou = false;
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

int runBackup(Context &ctx)
{
    QStringList pos;
    bool sim = false, nao = false;
    QString dir;
    QStringList args = ctx.args;
    const bool todas = args.removeAll(QStringLiteral("--all")) > 0;
    if (!leArgumentos(args, pos, sim, nao, &dir) || nao || pos.size() != (todas ? 0 : 1) ||
        dir.isEmpty()) {
        ctx.err << "usage: qov backup EMPRESA --dir DIR [--yes] | qov backup --all --dir DIR "
                   "[--yes]\n";
        return ExitUsage;
    }
    if (todas) {
        zonaLidaUmaVez();
        return runBackupAll(ctx, dir, sim);
    }
    Database db;
    if (!conectaPastaDados(db, ctx))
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

// restore and import-previous: `posicionais` positional arguments (the file
// first) and --yes/--no, the folder's tables open and the program's messages on
// the console while `trabalho` runs; it answers whether something was written.
// A run that ends without writing and without an error says so on standard
// error too (`nada`: "Nada foi restaurado").
int comArquivoDeBackup(Context &ctx, int posicionais, const char *uso, const char *nada,
                       const std::function<bool(Database &, const QStringList &)> &trabalho)
{
    QStringList pos;
    bool sim = false, nao = false;
    if (!leArgumentos(ctx.args, pos, sim, nao) || pos.size() != posicionais) {
        ctx.err << uso;
        return ExitUsage;
    }
    Database db;
    if (!conectaPastaDados(db, ctx))
        return ExitRefused;
    CliMessages messages(ctx, sim);
    ScopedMessages scope(&messages);
    if (trabalho(db, pos))
        return ExitOk;
    if (!messages.mostrouErro()) {
        ctx.out.flush();
        ctx.err << QString::fromUtf8(nada)
                << (messages.recusou()
                        ? QStringLiteral(": a substituição dos dados já existentes foi recusada.")
                        : QStringLiteral("."))
                << "\n";
    }
    return ExitRefused;
}

// A restore from the command line takes every company of the file; the
// restore itself skips those of another year.
bool escolheTodas(TRestore &restore)
{
    for (const auto &e : restore.empresasDoBackup())
        if (!restore.Empresas.contains(e.first))
            restore.Empresas << e.first;
    return true;
}

int runRestore(Context &ctx)
{
    auto restaura = [](Database &db, const QStringList &pos) {
        return restauraArquivo(db, pos.first(), escolheTodas);
    };
    return comArquivoDeBackup(ctx, 1, "usage: qov restore FILE [--yes|--no]\n",
                              "Nada foi restaurado", restaura);
}

// The previous-year import takes the one root named, which the file must hold.
bool escolheRaiz(TRestore &restore, const QString &raiz)
{
    bool consta = false;
    try {
        for (const auto &e : restore.empresasDoBackup())
            consta = consta || e.first == raiz;
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Não foi possível  abrir a tabela BkpRstInfCad"));
        return false;
    }
    if (!consta) {
        CaixaErro(QStringLiteral("Empresa não consta da cópia de segurança!!"));
        return false;
    }
    restore.Empresas << raiz;
    return true;
}

int runImportPrevious(Context &ctx)
{
    // A root is the CNPJ's first eight digits; anything else is named as such,
    // not looked for in the file.
    QStringList pos;
    bool sim = false, nao = false;
    if (leArgumentos(ctx.args, pos, sim, nao) && pos.size() == 2) {
        static const QRegularExpression raizValida(QStringLiteral("^[0-9]{8}$"));
        if (!raizValida.match(pos.at(1)).hasMatch()) {
            ctx.err << "Raiz de CNPJ inválida: \"" << pos.at(1)
                    << "\". Informe os 8 primeiros dígitos do CNPJ da empresa.\n";
            return ExitUsage;
        }
    }
    auto importa = [](Database &db, const QStringList &pos) {
        const QString raiz = pos.at(1);
        const auto escolhe = [&raiz](TRestore &restore) { return escolheRaiz(restore, raiz); };
        return importaArquivoAnoAnterior(db, pos.first(), escolhe).importou;
    };
    return comArquivoDeBackup(ctx, 2, "usage: qov import-previous FILE ROOT [--yes|--no]\n",
                              "Nada foi importado", importa);
}

QOV_COMMAND("backup", "backup EMPRESA --dir DIR [--yes] | backup --all --dir DIR [--yes]",
            runBackup);
QOV_COMMAND("restore", "restore FILE [--yes|--no]", runRestore);
QOV_COMMAND("import-previous", "import-previous FILE ROOT [--yes|--no]", runImportPrevious);

} // namespace
} // namespace qov::cli
