#pragma once
#include "base/ui/shell_features.h"

namespace qov {

// Sets the hooks of every subsystem built into this program.
void installFeatures(ShellFeatures &features);

} // namespace qov
