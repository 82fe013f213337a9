#pragma once
// The company commands of the main window, ready to be called from its menu
// items and toolbar buttons.
#include <QStringList>

class QWidget;

namespace qov
{

class IMainWindowHost;
class TmForm;

// "&Cadastrar CNPJ": the new-company dialog; on success the questionnaire
// window of the new company (already shown), else nullptr.
TmForm *registerNewCompany(QWidget *parent, IMainWindowHost &host);
// "&Abrir CNPJ": the company picker in open mode; the questionnaire window
// of the company opened, else nullptr.
TmForm *openCompanyDialog(QWidget *parent, IMainWindowHost &host);
// The picker for backup (0), restore (1) and previous-year import (3):
// answers the dialog's result; the selected roots go to `companies`.
int pickCompanies(QWidget *parent, IMainWindowHost &host, int mode, QStringList *companies);
// The "&OK" of the company dialog in open mode for a root: the questionnaire
// window, the company's rows and the heading; null when it did not open.
TmForm *openCompany(IMainWindowHost &host, const QString &raiz);
// "&Fechar CNPJ": critique, error mark, saves, closes the questionnaire
// window. Answers whether the company was closed.
bool closeCompany(IMainWindowHost &host);
// The questionnaire window of the open company: the one on screen, or a
// new one created and put on screen.
TmForm *abreJanelaQuestionario(IMainWindowHost &host);

} // namespace qov
