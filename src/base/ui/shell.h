#pragma once
// What the feature windows ask of the main window, the shell on the top floor:
// its window as the parent of their dialogs, its commands and fields through
// the window host, the hooks of the other features, its MDI area, its printer
// and the export mode. The main window implements it; the feature windows
// include this interface, never the main window's class.
#include "base/main_window_host.h"

#include <QChar>

class QMdiArea;
class QPrinter;
class QWidget;

namespace qov {

struct ShellFeatures;

class IShell {
public:
    virtual ~IShell() = default;

    // The main window: parent of the feature dialogs.
    virtual QWidget *janelaPrincipal() = 0;
    // The main window seen as the host of the company windows.
    virtual IMainWindowHost &host() = 0;
    // The hooks of every feature built into the program.
    virtual const ShellFeatures &features() const = 0;
    // Where questionnaire windows are shown.
    virtual QMdiArea *areaMdi() const = 0;
    // The printer of "Configurar Impressora" and the print dialog; null when
    // no printer is installed.
    virtual QPrinter *impressoraInstalada() = 0;
    // State the delivery window reads and resets: the export mode ('I' from
    // the menu) and whether the questionnaire window of the selected company
    // was open.
    virtual QChar &modoGravacao() = 0;
    virtual bool &questionarioAberto() = 0;
    // Runs a command of the menus once the current event is over, when its
    // menu item is enabled then.
    virtual void executaQuandoHabilitado(MainCommand command) = 0;
};

// The program's shell; null where no main window exists (qov, most tests).
IShell *shell();
void setShell(IShell *shell);

} // namespace qov
