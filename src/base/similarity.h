#pragma once
#include <QString>

namespace qov
{

// Similarity of two texts in 0..1, accents and case ignored: twice the number
// of characters found in common runs, divided by the sum of both lengths.
// Runs are sought by sliding the texts against each other one offset at a time
// (forward passes, and backward passes with the roles exchanged). The CNAE
// search accepts a description silently at 0.9 or more. 0 when either is empty.
double similarity(const QString &a, const QString &b);

} // namespace qov
