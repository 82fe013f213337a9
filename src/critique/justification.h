#pragma once
// Justifications and confirmations of critique messages: the checks a
// justification text must pass and the InfJust rows that store them.
#include <QString>

namespace qov
{

class Database;

// Accented letters to their base letter (Ñ to N, Ç to C), every character other
// than letters, digits, "(", ")", "," and ":" to a blank, upper case.
QString NormalizaJustificativa(const QString &text);

// A justification is refused when it has fewer than 4 characters, three equal
// characters in a row that are not digits, or equals a line of the lists of
// generic justifications "srcjcomum.dat" / "srcjust.dat" of `dataFolder` once
// both are normalised, trimmed and their runs of blanks made single.
bool JustificativaValida(const QString &text, const QString &dataFolder);

// Why a justification is refused, in the order the checks run.
enum class RecusaJustificativa { Nenhuma, Curta, Repetida, Generica };
RecusaJustificativa MotivoRecusaJustificativa(const QString &text, const QString &dataFolder);

// The refusal box's text: "A justificativa informada é inválida!!" and, on a
// second line, what to change.
QString MensagemRecusaJustificativa(RecusaJustificativa motivo);

// Characters 7 to 256 of an error-list caption: the message after " NNN: ".
QString MensagemDaLegenda(const QString &caption);

// Inserts the justification row of a message (throws DbError).
void GravaJustificativa(Database &db, const QString &ano, const QString &empresa,
                        const QString &codigo, const QString &texto, const QString &mensagem);

// Stores the confirmation of a message: the code is marked "T" in TConfirmaErro
// and a row with the automatic confirmation text is inserted (throws DbError).
void GravaConfirmacao(Database &db, const QString &ano, const QString &empresa,
                      const QString &codigo, const QString &legenda);

} // namespace qov
