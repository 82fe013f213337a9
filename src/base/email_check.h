#pragma once
#include <QString>

namespace qov
{

// Checks an e-mail address (compared in lower case). `report` receives
// "Erros encontrados: " followed by every problem found, in a fixed order;
// the answer is false when any problem was found.
bool checkEmail(const QString &address, QString *report = nullptr);

} // namespace qov
