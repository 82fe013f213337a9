#pragma once
// Text normalisation shared by the activity-description rules and the CNAE
// search: accents translated, stop words dropped, only letters and digits kept.
#include <QString>
#include <QStringList>

namespace qov
{

// The 30 words that carry no meaning for a description, in lower case.
const QStringList &stopWords();

// À..Å -> A, Ç -> C, È..Ë -> E, Ì..Ï -> I, Ò..Ö -> O, Ù..Ü -> U and the same in
// lower case; every other character (Ñ and ñ included) stays.
QString removeAccents(const QString &text);

// Accents translated, lower-cased, stop words removed (as whole words), every
// character outside 0-9, A-Z, a-z turned into a blank, blanks collapsed, trimmed.
// "Prestação de serviços da informática" -> "prestacao de servicos informatica".
QString normalizeText(const QString &text);

} // namespace qov
