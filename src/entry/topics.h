#pragma once
// The questionnaire's 22 topics: outline caption and chapter code.
#include <QString>
#include <QVector>

namespace qov {

struct Topic {
    QString caption;
    QString code; // chapter code ("03A", "005"); empty for section panels and the last two
};

const QVector<Topic> &topicos(); // index 0 is topic 1

// 1-based index of the last topic whose code equals `code` (case-insensitive), 0 if none.
int TopicoDoCapitulo(const QString &code);

// The help section of a topic: its chapter's, or the instructions,
// observations and justifications of the topics without a chapter.
QString secaoAjudaDoTopico(int topico);

// The chapter code of a field name: characters 3 to 5 ("db03ARazao" -> "03A").
inline QString capituloDoCampo(const QString &fieldName) { return fieldName.mid(2, 3); }

} // namespace qov
