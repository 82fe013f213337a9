#pragma once

namespace qov {
// Starts the desktop program: formats, single instance, splash, main window.
int runDesktopProgram(int argc, char **argv);
} // namespace qov
