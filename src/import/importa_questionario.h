#pragma once
// The questionnaire import: reads a ";"-separated file with one company per
// line, checks every field against the layout table T_DEF_INF, corrects or
// drops what does not fit, and inserts each new company into InfCad, InfEmp and
// InfReg in one transaction per company. Every decision becomes a log line;
// the log window and `qov import` show them as they come.
#include "data/database.h"

#include <QString>
#include <functional>

namespace qov
{

struct ImportCallbacks {
    // One line of the log (a line never contains a line break).
    std::function<void(const QString &line)> log;
    // Bytes of the file processed so far, of the total.
    std::function<void(qint64 done, qint64 total)> progress;
};

struct ImportOptions {
    QString anoReferencia; // empty: the survey year of the application context
    QString nomeMaquina;   // empty: IdentificacaoMaquina of this machine
};

struct ImportResult {
    bool opened = false; // false: the file could not be read (see error)
    QString error;
    int linhas = 0;          // company lines read
    int importadas = 0;      // companies written
    int falhas = 0;          // lines not written for a technical reason (database, disk, lock)
    bool restricoes = false; // some field was corrected or dropped
    bool utf8 = false;       // the file was read as UTF-8
};

ImportResult ImportaQuestionario(Database &db, const QString &fileName,
                                 const ImportCallbacks &callbacks,
                                 const ImportOptions &options = {});

// The file's text: UTF-8 when the bytes are valid UTF-8 with some non-ASCII
// character (a leading byte-order mark dropped), Windows-1252 otherwise.
QString decodeImportText(const QByteArray &bytes, bool *utf8 = nullptr);

} // namespace qov
