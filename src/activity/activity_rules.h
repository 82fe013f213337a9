#pragma once
// The rules of the activity chapter that need no window: the percentage
// checks, which activity gives the company's CNAE, the checks of the year of
// the change of activity and the deletion of the complementary answers.
#include <QString>

namespace qov
{

class Database;

// A percentage as typed; an empty or unreadable text counts as 0.
int percentValue(const QString &text);

// The message for three typed percentages, empty when they are acceptable:
// one above 100, or (otherwise) a sum above 100.
QString percentageError(const QString &p1, const QString &p2, const QString &p3);

// The activity (1, 2 or 3) whose CNAE becomes the company's, 0 when the CNAE
// stays as it is; ties go to the later activity.
int mainActivity(int p1, int p2, int p3);

// The year of the change of activity while it is typed: the message when it
// is already greater than the reference year, else empty.
QString changeYearTypingError(const QString &year, const QString &referenceYear);
// The same year when its field is left: four digits, not after the reference
// year, not before the reference year minus 3. Empty when it is acceptable.
QString changeYearExitError(const QString &year, const QString &referenceYear);

} // namespace qov
