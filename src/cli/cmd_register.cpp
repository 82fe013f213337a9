// qov register: registers a company by its head office's CNPJ, as the
// new-company dialog does.
#include "cli/cli.h"

#include "base/text_utils.h"
#include "company/company_registry.h"
#include "data/dmquestionario.h"

namespace qov::cli
{
namespace
{

const char *const kUsage = "usage: qov register CNPJ14 [--razao TEXT]\n";

// Takes one positional argument, the CNPJ, in any order with --razao; a second one matches no
// branch and ends in the usage line.
int runRegister(Context &ctx)
{
    QString cnpj;
    QString razao;
    QStringList args = ctx.args;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // A --razao with nothing after it fails this test and the two below, so it also gets the
        // usage line.
        if (a == QLatin1String("--razao") && !args.isEmpty()) {
            razao = args.takeFirst().trimmed();
        } else if (a.startsWith(QLatin1String("--razao="))) {
            razao = a.mid(8).trimmed();
        } else if (!a.startsWith(QLatin1String("--")) && cnpj.isNull()) {
            cnpj = a;
        } else {
            ctx.err << kUsage;
            return ExitUsage;
        }
    }
    // As in the dialog's fields, only the digits of what was given count.
    const QString digits = ApenasDigitos(cnpj);
    // More than 14 digits must stop here, because the left and mid calls below would silently drop
    // the excess. Fewer digits go on and are refused by verificaNovoCnpj as incomplete.
    if (cnpj.isNull() || digits.size() > 14 || razao.size() > 55) {
        ctx.err << kUsage;
        return ExitUsage;
    }
    TDmquestionario dm;
    try {
        dm.start(ctx.home);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    if (!dm.DbQov.tableExists(QStringLiteral("InfCad"))) {
        ctx.err << "Não foi possível abrir a tabela InfCad\n";
        return ExitRefused;
    }
    // 12345678000195 splits into raiz 12345678, sufixo 0001 and dv 95.
    const QString raiz = digits.left(8);
    const QString sufixo = digits.mid(8, 4);
    const QString dv = digits.mid(12, 2);
    // criaEmpresa repeats this check but reports through CaixaErro; asking first puts the reason
    // on ctx.err.
    const VerificacaoCnpj v = verificaNovoCnpj(dm, raiz, sufixo, dv);
    if (!v.aceito()) {
        ctx.err << v.mensagem << "\n";
        return ExitRefused;
    }
    if (!criaEmpresa(dm, raiz, sufixo, dv, razao))
        return ExitRefused;
    ctx.out << "CNPJ cadastrado: " << FormataCnpj(digits) << "\n";
    return ExitOk;
}

QOV_COMMAND("register", "register CNPJ14 [--razao TEXT]", runRegister);

} // namespace
} // namespace qov::cli
