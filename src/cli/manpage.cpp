/*
 * Writes the manual page of qov as roff source to a text stream. The sections are fixed literals
 * with their escapes written by hand; only the date, the version and the command list come from
 * the program. Each command's usage passes through roff() on its way out, because it is plain text
 * that may hold hyphens or backslashes.
 */
#include "cli/manpage.h"

#include "base/settings.h"

#include <algorithm>

namespace qov::cli
{

namespace
{
// Text safe for roff: backslashes doubled, hyphens as minus signs, and no
// line starting with a control character.
QString roff(QString text)
{
    // Backslashes must go first: a-b becomes a\-b, while in the other order the new backslash
    // would itself be replaced, giving a\e-b.
    text.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    text.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // The sequence \& prints nothing but takes the first place, so roff no longer sees a request
    // there.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QLatin1String("\\&"));
    return text;
}
} // namespace

// The table comes by value, so sorting it here leaves the caller's order alone.
void writeManPage(QTextStream &to, QVector<Command> commands)
{
    std::sort(commands.begin(), commands.end(),
              [](const Command &a, const Command &b) { return a.name < b.name; });
    to << ".TH QOV 1 \"" << settings::DataVersao << "\" \"Qovaria 2024 " << settings::Versao
       << "\" \"Qovaria 2024\"\n"
       << ".SH NAME\n"
       << "qov \\- questionnaire of the Qovaria 2024 survey on the command line\n"
       << ".SH SYNOPSIS\n"
       << ".B qov\n"
       << "[\\fB\\-\\-home\\fR \\fIDIR\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR...]\n"
       << ".SH DESCRIPTION\n"
       << ".B qov\n"
       << "runs the core of the desktop program\n"
       << ".BR qovinf (1)\n"
       << "without a window: registering, importing and validating companies, printing,\n"
       << "writing delivery files, backing up and restoring, for one company or many.\n"
       << "It works on the same data folder as the desktop program.\n"
       << ".SH OPTIONS\n"
       << ".TP\n"
       << ".BI \\-\\-home \" DIR\"\n"
       << "Use the data folder DIR instead of the program's own.\n"
       << ".TP\n"
       << ".B \\-\\-help\n"
       << "Print the list of commands.\n"
       << ".SH COMMANDS\n";
    // Between .nf and .fi roff keeps line breaks as written; without them the usage lines would
    // run together into one paragraph.
    to << "Each command prints its own usage line when its arguments are wrong.\n"
       << ".PP\n.nf\n";
    for (const Command &c : commands)
        to << "\\fBqov\\fR " << roff(c.usage) << "\n";
    to << ".fi\n";
    // From here on the text is fixed, so a changed exit status, environment variable or path must
    // be carried over by hand.
    to << ".SH EXIT STATUS\n"
       << ".TP\n.B 0\nThe command did its work.\n"
       << ".TP\n.B 1\nThe command was refused or failed; the reason is printed.\n"
       << ".TP\n.B 2\nThe command line was not understood.\n"
       << ".SH ENVIRONMENT\n"
       << ".TP\n.B QOV_HOME\nAnother data folder (as \\fB\\-\\-home\\fR).\n"
       << ".TP\n.B QOV_DB_PASSWORD\nPassword of the encrypted tables.\n"
       << ".TP\n.B QOV_REFERENCE_DIR\nFolder of the reference CSV files.\n"
       << ".TP\n.B QOV_WEB_URL\nBase address of the delivery service's web pages.\n"
       << ".SH FILES\n"
       << ".TP\n.I ~/.local/share/QovInf24/db\n"
       << "The data folder of an installed program: one encrypted file pair per table.\n"
       << ".TP\n.I /usr/share/qovaria2024/docs/help.pdf\n"
       << "The user guide (Portuguese), for printing.\n"
       << ".TP\n.I /usr/share/qovaria2024/docs/HELPQOVINFO24.HTM\n"
       << "The same guide as the help file of qovinf's help window; \\fBqov guide\\fR reads its "
          "sections.\n"
       << ".TP\n.I /usr/share/qovaria2024/docs/Leiaute_Importacao_QOV2024.pdf\n"
       << "The layout of the import file, also as CSV.\n"
       << ".SH SEE ALSO\n"
       << ".BR qovinf (1)\n";
    to.flush();
}

} // namespace qov::cli
