#pragma once
// `qov print` runs in a program of its own, qov-print: drawing text needs Qt
// Gui with its font and graphics libraries, and every other command starts
// faster without loading them.

namespace qov::cli {

inline constexpr char kPrintCommandUsage[] =
    "print EMPRESA|--blank --pdf FILE [--chapters 03A,03B,04,...,15,OBS,JUST|--all] | "
    "print EMPRESA --errors --pdf FILE | print --all-companies --dir DIR [--chapters ...]";

inline constexpr char kPrintProgramName[] = "qov-print";

} // namespace qov::cli
