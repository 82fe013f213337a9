#pragma once
// `qov print` draws with Qt Gui (fonts, painter, PDF writer), which every
// other command starts faster without. The drawing part is the module
// qov-print.so, loaded into this process only for `print` (beside qov in a
// build, in <prefix>/lib/qovaria2024 when installed); it runs on the offscreen
// platform, so no display is needed.
#include "cli/cli.h"

class QCoreApplication;

namespace qov::cli {

inline constexpr char kPrintCommandUsage[] =
    "print EMPRESA|--blank --pdf FILE [--chapters 03A,03B,04,...,15,OBS,JUST|--all] | "
    "print EMPRESA --errors --pdf FILE | print --all-companies --dir DIR [--chapters ...]";

inline constexpr char kPrintModuleName[] = "qov-print.so";

// Whether the command line names the print command (options before it skipped).
bool isPrintCommand(int argc, char **argv);

// Loads the module and creates the application the reports draw with (a GUI
// application on the offscreen platform). Answers null when the module cannot
// be loaded; the print command then says why.
QCoreApplication *createPrintApplication(int &argc, char **argv);

} // namespace qov::cli

// What the module exports, found by name once it is loaded.
extern "C" {
using QovPrintApplicationFn = QCoreApplication *(*)(int &argc, char **argv);
using QovPrintRunFn = int (*)(qov::cli::Context &ctx);
}
#define QOV_PRINT_APPLICATION_SYMBOL "qovPrintApplication"
#define QOV_PRINT_RUN_SYMBOL "qovPrintRun"
