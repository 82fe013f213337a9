#pragma once
// Pieces shared by the rule groups: value tests, field-name lists and the
// registration and regional rules that run inside other groups.
#include "critique/critica.h"
#include "critique/message_format.h"
#include "critique/reporting.h"

#include <QStringList>
#include <initializer_list>

namespace qov::regras {

inline bool blank(const QString &s)
{
    return TrimTexto(s).isEmpty();
}
// A text read as a number; 0 when empty or no number.
double numero(const QString &text);
// Whether `value` is one of the listed texts.
bool umDe(const QString &value, std::initializer_list<const char *> list);
// Upper-cases the letters a to z only, as the activity word tests do.
QString maiusculasAscii(const QString &s);
// "db005V" 1..4 -> db005V0001 .. db005V0004
QStringList faixaCampos(const char *prefix, int from, int to);
// A variable's field name: prefix + "V" + four digits.
QString campoVariavel(const char *prefix, int number);

// Registration rules evaluated by CriticaValores and CriticaAtividade.
void regra233(TCriticaQOV &e, const RecordView &cad);
void regra292(TCriticaQOV &e, const RecordView &cad);
void regra339(TCriticaQOV &e, const RecordView &cad);
void regra340(TCriticaQOV &e, const RecordView &cad);
void regra345(TCriticaQOV &e, const RecordView &cad);
void regra346(TCriticaQOV &e, const RecordView &cad);
void regra359(TCriticaQOV &e, const RecordView &cad);
void regra360(TCriticaQOV &e, const RecordView &cad);
void regra375(TCriticaQOV &e, const RecordView &cad);
void regra376(TCriticaQOV &e, const RecordView &cad, const RecordView &reg);

// Regional rules evaluated by CriticaValores and CriticaAtividade.
void regras77e78(TCriticaQOV &e, const RecordView &emp, const RecordView &reg);
void regras55e56(TCriticaQOV &e, const RecordView &cad, const RecordView &emp,
                 const RecordView &reg);
void regra87(TCriticaQOV &e, const RecordView &emp, const RecordView &reg);
void familia159(TCriticaQOV &e, const RecordView &cad, const RecordView &reg);
void regras293a296(TCriticaQOV &e, const RecordView &cad, const RecordView &reg);

// OUTFORMASLIG "03" with an 8-character linked root: the company only shares costs.
bool isencaoCompartilhamento(const RecordView &cad);

} // namespace qov::regras
