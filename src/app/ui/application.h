#pragma once

class QTranslator;

namespace qov
{

// Loads Qt's Brazilian Portuguese translations, so standard dialogs and
// buttons speak Portuguese; answers the installed translator (owned by the
// application), or nullptr when the translations are not installed.
QTranslator *instalaTraducoesQt();

// Before the application exists: when the environment names no locale (or
// only "C"), LANG becomes "pt_BR.UTF-8", so that Qt's standard dialogs show
// Portuguese dates and names.
void localeBrasileiroPadrao();

// Starts the desktop program: formats, single instance, splash, main window,
// data module, CNAE lookup window, then the event loop.
int runDesktopProgram(int argc, char **argv);

// The start sequence on an application object that already exists; answers
// the event loop's exit code (0 at once when another copy runs).
//
// Environment: QOV_MESSAGES=console prints the program's messages on standard
// error instead of showing boxes (automation); QOV_STARTUP_PROBE=1 prints the
// time to the main window on standard error, QOV_STARTUP_PROBE=exit also ends
// the program right after.
int executaPrograma();

} // namespace qov
