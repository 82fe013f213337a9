/*
 * Holds the shell pointer without owning it; null until setShell runs.
 */
#include "base/ui/shell.h"

namespace qov {

namespace {
IShell *g_shell = nullptr;
}

IShell *shell()
{
    return g_shell;
}

void setShell(IShell *shell)
{
    g_shell = shell;
}

} // namespace qov
