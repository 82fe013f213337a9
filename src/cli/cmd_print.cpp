// qov print: the questionnaire (filled or blank, all chapters or a choice)
// or the error report of a company, as a PDF file. This file is the module
// qov-print.so, which qov loads for this command alone (see print_command.h).
#include "cli/batch_commands.h"
#include "cli/cli.h"
#include "cli/print_command.h"

#include "base/contexto_pesquisa.h"
#include "critique/run.h"
#include "data/db_error.h"
#include "data/dmquestionario.h"
#include "reports/company_pdf.h"
#include "reports/questionnaire_reports.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <thread>

namespace qov::cli
{
namespace
{

const char *const kUsage =
    "usage: qov print EMPRESA --pdf FILE [--chapters 03A,03B,04,05,...,15,OBS,JUST|--all]\n"
    "       qov print --blank --pdf FILE [--chapters ...|--all]\n"
    "       qov print EMPRESA --errors --pdf FILE\n"
    "       qov print --all-companies --dir DIR [--chapters ...|--all]\n";

// Keeps the context's open company for the command's lifetime.
class EmpresaNoContexto
{
public:
    explicit EmpresaNoContexto(const QString &empresa)
    {
        if ((m_plain = dynamic_cast<ContextoPesquisa *>(&contexto())))
            m_plain->setEmpresaAtual(empresa);
    }
    ~EmpresaNoContexto()
    {
        if (m_plain)
            m_plain->setEmpresaAtual(QString());
    }

private:
    ContextoPesquisa *m_plain = nullptr;
};

// Reading the font configuration and caches is the longest step before the
// first page; it runs beside the application's start and the data folder's
// opening, and drawing waits for it (the font database then finds it done).
struct FontWarmup {
    std::thread thread;
    ~FontWarmup()
    {
        if (thread.joinable())
            thread.join();
    }
} g_fontWarmup;

void esperaFontes()
{
    if (g_fontWarmup.thread.joinable())
        g_fontWarmup.thread.join();
}

// Every registered company's questionnaire as "Questionario_<root>.pdf" in DIR.
int imprimeTodas(Context &ctx, const QString &dir, quint32 mask)
{
    if (!QFileInfo(dir).isDir()) {
        ctx.err << "Unidade ou diretório não disponível.\n";
        return ExitRefused;
    }
    try {
        TDmquestionario dm;
        dm.start(ctx.home);
        const QString pasta = QFileInfo(dir).absoluteFilePath();
        esperaFontes();
        office::Lote lote(ctx.home, office::empresasCadastradas(dm.DbQov),
                          office::acaoImpressao(pasta, [&dm, mask](const QString &empresa,
                                                                   const QString &arquivo) {
                              return reports::GravaQuestionarioDaEmpresaPdf(dm, empresa, mask,
                                                                            arquivo);
                          }));
        return executaLote(ctx, lote);
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
}

int runPrint(Context &ctx)
{
    QString empresa, pdf, chapters, dir;
    bool all = false, blank = false, errors = false, hasChapters = false, companies = false;
    QStringList args = ctx.args;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--all-companies") {
            companies = true;
        } else if (a == "--dir" && !args.isEmpty()) {
            dir = args.takeFirst();
        } else if (a == "--pdf" && !args.isEmpty()) {
            pdf = args.takeFirst();
        } else if (a == "--chapters" && !args.isEmpty()) {
            chapters = args.takeFirst();
            hasChapters = true;
        } else if (a == "--all") {
            all = true;
        } else if (a == "--blank") {
            blank = true;
        } else if (a == "--errors") {
            errors = true;
        } else if (!a.startsWith("--") && empresa.isEmpty()) {
            empresa = a;
        } else {
            ctx.err << kUsage;
            return ExitUsage;
        }
    }
    const bool batch = companies && !dir.isEmpty() && pdf.isEmpty() && empresa.isEmpty() &&
                       !blank && !errors;
    if (companies || !dir.isEmpty() ? !batch || (all && hasChapters)
                                    : pdf.isEmpty() || (all && hasChapters) ||
                                          (errors && (blank || all || hasChapters)) ||
                                          (empresa.isEmpty() && !blank)) {
        ctx.err << kUsage;
        return ExitUsage;
    }
    quint32 mask = reports::MaskTodos;
    if (hasChapters) {
        QString unknown;
        mask = reports::maskFromCodes(chapters.split(',', Qt::SkipEmptyParts), &unknown);
        if (mask == 0) {
            ctx.err << "Capítulo desconhecido: " << (unknown.isEmpty() ? chapters : unknown)
                    << "\n";
            return ExitUsage;
        }
    }
    if (batch)
        return imprimeTodas(ctx, dir, mask);
    try {
        TDmquestionario dm;
        dm.start(ctx.home);
        if (!blank &&
            !(errors ? dm.abreEmpresa(empresa) : reports::AbreEmpresaParaImpressao(dm, empresa))) {
            ctx.err << "Empresa não cadastrada: " << empresa << "\n";
            return ExitRefused;
        }
        const QString root = blank ? QString() : dm.QryCad->asString(QStringLiteral("EMPRESA"));
        EmpresaNoContexto aberta(root);
        const reports::PrintContext pc = reports::contextoImpressao();
        if (errors) {
            dm.QryJust->close();
            ExecutaCritica(*dm.QryCad, *dm.QryEmp, *dm.QryReg);
            esperaFontes();
            reports::GravaErrosPdf(dm.DbQov, root, contexto().ListaErros().captions(), pc, pdf);
        } else {
            esperaFontes();
            reports::GravaQuestionarioPdf(dm, root, mask, pc, pdf);
        }
    } catch (const DbError &e) {
        reports::MostraFalhaImpressao(e.message());
        return ExitRefused;
    } catch (const reports::ReportError &e) {
        reports::MostraFalhaImpressao(e.message);
        return ExitRefused;
    }
    return ExitOk;
}

// The offscreen platform's remark about a missing runtime folder is no news
// for a command-line user.
QtMessageHandler g_previousHandler = nullptr;
void withoutRuntimeDirRemark(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}


} // namespace
} // namespace qov::cli

// The reports need the font database, which only a GUI application has; it
// runs on the offscreen platform, with or without a display.
extern "C" __attribute__((visibility("default"))) QCoreApplication *
qovPrintApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing the pages allocates and frees many large blocks; kept in the
    // heap instead of being mapped and unmapped each time, they cost a tenth
    // of the command's time less.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    qov::cli::g_previousHandler = qInstallMessageHandler(qov::cli::withoutRuntimeDirRemark);
    // The locale is set (qov did) before this thread reads the configuration.
    qov::cli::g_fontWarmup.thread = std::thread([] { FcInit(); });
    return new QGuiApplication(argc, argv);
}

extern "C" __attribute__((visibility("default"))) int qovPrintRun(qov::cli::Context &ctx)
{
    return qov::cli::runPrint(ctx);
}
