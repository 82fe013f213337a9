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

// Answers the failure's text, empty when the file was written whole.
QString GravaQuestionarioDaEmpresaPdf(TDmquestionario &dm, const QString &empresa, quint32 mask,
                                      const QString &arquivo);

} // namespace qov::reports
