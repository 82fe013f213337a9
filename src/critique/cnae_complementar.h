#pragma once
// The five tests that tell whether a CNAE class, with the description of the
// company's first activity, needs the complementary questionnaire. The
// activity chapter shows its button by them and the CNAE detail rules report
// by them, so both always agree.
#include <QString>

namespace qov
{

inline constexpr int kTestesComplementares = 5;

// Test `teste` (1..5) on a 4-digit CNAE class and the first activity's
// description as stored (it is trimmed and upper-cased here).
bool testeComplementar(int teste, const QString &cnae, const QString &descricao);
// Whether any of the five tests holds.
bool precisaComplementar(const QString &cnae, const QString &descricao);
// The message code of the questionnaire that test 1 opens for a CNAE class
// (316 ... 341), 0 when the class has none.
int codigoComplementarTeste1(const QString &cnae);
// The message codes of tests 2 to 5: 326, 331, 332, 336.
int codigoComplementar(int teste, const QString &cnae);

} // namespace qov
