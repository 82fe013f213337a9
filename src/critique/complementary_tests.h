#pragma once
// The five complementary tests: which CNAE classes and activity descriptions
// ask for a complementary questionnaire. The CNAE detail rules, the activity
// chapter and the questionnaire itself all decide with this one function.
#include <QString>
#include <array>

namespace qov
{

// The five tests in their order, on the CNAE and the description of activity
// 1 (trimmed here and upper-cased in its letters a to z): for each test the
// message code of the question set it opens, 0 when the test does not hold.
// Test 1 chooses its set by the CNAE; tests 2 to 5 open 326, 331, 332, 336.
std::array<int, 5> TestesComplementares(const QString &cnae, const QString &servico1);

// Whether any of the five tests holds.
bool TemQuestionarioComplementar(const QString &cnae, const QString &servico1);

} // namespace qov
