#pragma once
// Text normalisation shared by the activity-description rules and the CNAE
// search: accents translated, stop words dropped, only letters and digits kept;
// for comparing, every word in its singular form.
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

// The singular of one normalised word (lower case, no accents), so that the
// regular Portuguese plurals meet their singular: -oes/-aes -> -ao, -ais -> -al,
// -eis -> -el, -ois -> -ol, -uis -> -ul, -res/-zes/-ses lose -es, -ns -> -m,
// a final -s goes; then a final -re/-ze/-se loses its e ("torre" and "torres"
// both give "torr"). Words shorter than four letters and words with digits stay.
QString singularForm(const QString &word);

// The one form in which activity descriptions are compared: normalizeText, then
// every word in its singular form. The CNAE search and its dialogs, the CNAE
// table dialog, the description rules and `qov cnae-search` all compare in it.
// "Transportes rodoviários de cargas" -> "transporte rodoviario de carga".
QString searchText(const QString &text);

} // namespace qov
