#pragma once
// Plugs the observations and justifications topics, the justification dialog
// and the complementary questionnaire into the questionnaire window.
#include "base/ui/shell_features.h"

#include <functional>

namespace qov
{

// `registraJanela` is told of the justifications window while it is open
// (nullptr when it closes), so the main window's commands run its pending check.
void installJustificationWindows(std::function<void(IJanelaJustificativa *)> registraJanela);

} // namespace qov
