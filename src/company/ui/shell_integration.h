#pragma once
// Plugs the company commands and the questionnaire window into the main
// window: the hooks of "&Cadastrar CNPJ", "&Abrir CNPJ" and "&Fechar CNPJ".

namespace qov
{

class IShell;
struct ShellFeatures;

// New questionnaire windows go into the main window's MDI area, maximised,
// without a close button of their own.
void usaAreaMdi(IShell &shell);

// Sets the company hooks and puts new questionnaire windows into the main
// window's MDI area, maximised, without a close button of their own.
void installCompanyFeatures(ShellFeatures &features);

} // namespace qov
