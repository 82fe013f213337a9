#pragma once
// The calculator command: starts the first of the usual desktop calculators
// found on the executable search path, as a separate process.
#include <QString>
#include <QStringList>

namespace qov {

// The calculators looked for, in order.
const QStringList &calculadorasConhecidas();

// The first known calculator in `searchPath` (full path), empty when none.
QString localizaCalculadora(const QStringList &searchPath);

enum class ResultadoCalculadora { Iniciada, SemCaminho, NaoEncontrada, FalhaAoIniciar };

// Looks in the PATH of the process and starts the calculator found (no shell,
// no arguments). Answers what happened; the window shows the matching message.
ResultadoCalculadora iniciaCalculadora(QString *programa = nullptr);

} // namespace qov
