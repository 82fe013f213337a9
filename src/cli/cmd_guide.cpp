// qov command of the help: the sections of the program's help file, or one
// section as text, as the help window shows them.
#include "cli/cli.h"

#include "base/help_topics.h"
#include "base/settings.h"

namespace qov::cli
{
namespace
{

int runGuide(Context &ctx)
{
    if (ctx.args.size() > 1) {
        ctx.err << "usage: qov guide [SECTION]\n";
        return ExitUsage;
    }
    const QString year = QString::fromLatin1(settings::AnoReferencia);
    const QString path = help::findFile(settings::documentFolders(), year);
    help::HelpFile file;
    if (path.isEmpty() || !file.load(path)) {
        ctx.err << help::textoArquivoAusente(help::fileName(year)) << "\n";
        return ExitRefused;
    }
    if (ctx.args.isEmpty()) {
        for (const help::HelpFile::Heading &h : file.headings())
            ctx.out << h.anchor << '\t' << QString(2 * (h.level - 1), QLatin1Char(' ')) << h.title
                    << "\n";
        return ExitOk;
    }
    const QString anchor = ctx.args.first();
    if (!file.hasAnchor(anchor)) {
        ctx.err << help::textoSecaoAusente(anchor, help::fileName(year)) << "\n";
        return ExitRefused;
    }
    ctx.out << file.sectionText(anchor) << "\n";
    return ExitOk;
}

} // namespace

QOV_COMMAND("guide", "guide [SECTION]", runGuide);

} // namespace qov::cli
