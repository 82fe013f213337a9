// qov commands on backup archives: archive add, archive extract, archive list.
#include "cli/cli.h"

#include "backup/zlb_archive.h"

#include <QDir>
#include <QFileInfo>

namespace qov::cli
{
namespace
{

// Runs the add, extract and list subcommands on one TZLBArchive and turns the outcome into an exit
// code. The argument count is settled before an archive is touched; then the chosen branch opens
// or creates the file, does its work and meets the others at closeArchive. A ZlbError raised on
// the way ends as a message on the error stream and ExitRefused.
const char *const Usage = "usage: qov archive add FILE.dat PATH... | extract FILE.dat DIR | "
                          "list FILE.dat\n";

int runArchive(Context &ctx)
{
    const QStringList &a = ctx.args;
    const QString sub = a.value(0);
    // add needs at least one path after the file, while extract and list take an exact count.
    const bool ok = (sub == "add" && a.size() >= 3) || ((sub == "extract") && a.size() == 3) ||
                    (sub == "list" && a.size() == 2);
    if (!ok) {
        ctx.err << Usage;
        return ExitUsage;
    }
    const QString file = QFileInfo(a.at(1)).absoluteFilePath();
    try {
        TZLBArchive archive;
        if (sub == "add") {
            if (QFileInfo::exists(file))
                archive.openArchive(file);
            else
                archive.createArchive(file);
            QStringList members;
            for (const QString &path : a.mid(2))
                members << QFileInfo(path).absoluteFilePath();
            archive.addFiles(members); // the archive is written once
        } else if (sub == "extract") {
            // Set before openArchive, so that the check is already on for both the opening and the
            // extraction.
            archive.setCheckCRC(true);
            archive.openArchive(file);
            archive.extractAll(QDir(a.at(2)).absolutePath());
        } else {
            archive.openArchive(file);
            for (int i = 0; i < archive.entryCount(); ++i) {
                TZLBEntry e;
                archive.getEntry(i, e);
                // The CRC is padded to eight lowercase hex digits: 0x1A2B prints as 00001a2b.
                ctx.out << e.Path << e.FileName << '\t' << e.UncompressedSize << '\t'
                        << e.StoredSize << '\t' << e.DataOffset << '\t'
                        << QStringLiteral("%1").arg(e.CRC, 8, 16, QLatin1Char('0')) << '\t'
                        << int(e.Stored) << '\t' << int(e.Level) << "\n";
            }
        }
        archive.closeArchive();
    } catch (const ZlbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

QOV_COMMAND("archive", "archive add FILE.dat PATH... | extract FILE.dat DIR | list FILE.dat",
            runArchive);

} // namespace
} // namespace qov::cli
