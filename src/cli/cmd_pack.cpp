// qov commands on delivery files: pack, unpack, verify.
#include "cli/cli.h"

#include "delivery/packer.h"

#include <QDir>
#include <QFileInfo>

namespace qov::cli
{
namespace
{

// "qov pack FILE.pck --dir DIR [--header LINE]... MEMBER..."
int runPack(Context &ctx)
{
    // The first bare word is the package and the later ones are its members, wherever the options
    // stand: "a.pck x.txt --dir d y.txt" packs x.txt and y.txt. Header lines and members keep the
    // order given.
    QString file;
    QString dir;
    QStringList header;
    QStringList members;
    bool bad = false;
    QStringList args = ctx.args;
    while (!args.isEmpty() && !bad) {
        const QString a = args.takeFirst();
        // An option takes the next word whatever it looks like. As the last word it has no value,
        // so it falls through to the "--" branch and ends in the usage message.
        if (a == "--dir" && !args.isEmpty())
            dir = args.takeFirst();
        else if (a == "--header" && !args.isEmpty())
            header << args.takeFirst();
        else if (a.startsWith("--"))
            bad = true;
        else if (file.isEmpty())
            file = a;
        else
            members << a;
    }
    if (bad || file.isEmpty() || dir.isEmpty() || members.isEmpty()) {
        ctx.err << "usage: qov pack FILE.pck --dir DIR [--header LINE]... MEMBER...\n";
        return ExitUsage;
    }
    try {
        TPacker packer;
        // Base folder and package path are made absolute separately, both against the current
        // directory: the package is not placed relative to --dir.
        packer.setBaseDirectory(QDir(dir).absolutePath());
        packer.setFileName(QFileInfo(file).absoluteFilePath());
        packer.setHeader(header);
        packer.setFiles(members);
        packer.pack();
    } catch (const PackError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

// "qov unpack FILE.pck --dir DIR": every member but the header.
int runUnpack(Context &ctx)
{
    const QStringList &a = ctx.args;
    // The size is tested first, which keeps at(1) within range. The order is fixed: package,
    // "--dir", folder.
    if (a.size() != 3 || a.at(1) != "--dir") {
        ctx.err << "usage: qov unpack FILE.pck --dir DIR\n";
        return ExitUsage;
    }
    try {
        TPacker packer;
        packer.setBaseDirectory(QDir(a.at(2)).absolutePath());
        packer.setFileName(QFileInfo(a.at(0)).absoluteFilePath());
        packer.unpackAll();
    } catch (const PackError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

// "qov verify FILE.pck": the trailer check, the header lines, then every member.
int runVerify(Context &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: qov verify FILE.pck\n";
        return ExitUsage;
    }
    TPacker packer;
    const QFileInfo info(ctx.args.first());
    packer.setBaseDirectory(info.absolutePath());
    packer.setFileName(info.absoluteFilePath());
    // Declared outside the try block because the result is needed again after the listing, to
    // choose the message and the exit code.
    TPackCheck check = pcInvalid;
    try {
        check = packer.checkTrailer();
    } catch (const PackError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    ctx.out << packCheckName(check) << "\n";
    // Only a missing file stops here. Other failed checks still go on to print the header and as
    // many members as can be read.
    if (check == pcMissing)
        return ExitRefused;
    for (const QString &line : packer.header())
        ctx.out << line << "\n";
    try {
        packer.open();
        for (int i = 0; i < packer.itemCount(); ++i) {
            TPackItem item;
            packer.getItem(i, item);
            // Path and name are joined with no separator added; tabs divide the name, the size and
            // the ratio, which is printed as an integer.
            ctx.out << item.Path << item.FileName << '\t' << item.Size << '\t' << int(item.Ratio)
                    << "\n";
        }
    } catch (const PackError &e) {
        // A foreign or damaged file may not open as an archive at all: its check says enough.
        if (check == pcOk)
            ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    // A complete listing is not enough for success: a file whose members all read well still gives
    // ExitRefused if its trailer check was not pcOk.
    return check == pcOk ? ExitOk : ExitRefused;
}

QOV_COMMAND("pack", "pack FILE.pck --dir DIR [--header LINE]... MEMBER...", runPack);
QOV_COMMAND("unpack", "unpack FILE.pck --dir DIR", runUnpack);
QOV_COMMAND("verify", "verify FILE.pck", runVerify);

} // namespace
} // namespace qov::cli
