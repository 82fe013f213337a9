#pragma once
// The help display of a critique message: the stored help text, the families'
// help formatted for their state, or the fixed detail text of the activity
// codes that the complementary questionnaire answers.
#include <QString>
#include <optional>

namespace qov {

// The help text of a code given as text; nothing for a code outside the ranges
// the help display knows (the memo is then left as it was).
std::optional<QString> TextoAjudaErro(const QString &codeText);

// Fills `memo` with the help text of the code (left unchanged for an unknown range).
void MostraAjudaErro(QString &memo, const QString &codeText);

// The fixed detail text of an activity code (316..337 and 328); empty for others.
QString TextoDetalheCnae(int code);

} // namespace qov
