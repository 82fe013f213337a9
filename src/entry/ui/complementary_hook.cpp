/*
 * Keeps one program-wide callback in a function-local static, created on first use; registering
 * again replaces it, and an empty function unregisters it.
 */
#include "entry/ui/complementary_hook.h"

namespace qov {

namespace {
ComplementaryOpener &opener()
{
    static ComplementaryOpener registered;
    return registered;
}
} // namespace

void setComplementaryOpener(ComplementaryOpener o) { opener() = std::move(o); }

bool hasComplementaryOpener() { return static_cast<bool>(opener()); }

void openComplementaryQuestionnaire(QWidget *parent, const QString &code)
{
    if (opener())
        opener()(parent, code);
}

} // namespace qov
