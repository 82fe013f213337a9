#pragma once
// One registered company's filled questionnaire as a PDF file, as `qov print`
// writes it: the company's rows opened in the data module for the time of
// the printing, the report's title from a context naming that company.
#include <QString>

namespace qov
{
class TDmquestionario;
}

namespace qov::reports
{

// Opens the company for printing its questionnaire: the reports read its rows
// through the print queries, so of the data module's datasets only the
// registration row is read (it says whether the company exists and gives its
// root). Answers false for a company that is not registered.
bool AbreEmpresaParaImpressao(TDmquestionario &dm, const QString &empresa);

// Answers the failure's text, empty when the file was written whole.
QString GravaQuestionarioDaEmpresaPdf(TDmquestionario &dm, const QString &empresa, quint32 mask,
                                      const QString &arquivo);

} // namespace qov::reports
