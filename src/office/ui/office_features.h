#pragma once
// The office's window in the program: Ferramentas → "Painel das Empresas".

namespace qov
{
struct ShellFeatures;

// Sets the hook that shows the companies panel (one window, kept while the
// program runs; shown again and raised when asked for again).
void installOfficeFeatures(ShellFeatures &features);

} // namespace qov
