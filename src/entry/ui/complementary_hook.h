#pragma once
// The complementary questionnaire opens from the activity chapter (its button
// and a CNAE change) and from the questionnaire window for one of its message
// codes. The window that shows it registers itself here, so the chapter does
// not depend on the dialog.
#include <QString>
#include <functional>

class QWidget;

namespace qov {

// Runs the complementary tests for the open company's current CNAE and
// activity 1 and shows the dialogs that apply, modally over `parent`. A
// non-empty `code` ("316" ... "341") asks for that message's set only.
using ComplementaryOpener = std::function<void(QWidget *parent, const QString &code)>;

void setComplementaryOpener(ComplementaryOpener opener);
bool hasComplementaryOpener();
// Does nothing while no opener is registered.
void openComplementaryQuestionnaire(QWidget *parent, const QString &code = QString());

} // namespace qov
