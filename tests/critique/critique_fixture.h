#pragma once
// A data folder with every table and the data module started on it, where a
// company's rows are written from small text files and the critique is run
// on the data module's datasets.
#include "test_support.h"

#include "data/dmquestionario.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <memory>

namespace qov::test {

class CritiqueHome {
public:
    CritiqueHome();
    ~CritiqueHome();

    QString path() const { return m_home.path(); }
    TDmquestionario &dm() { return *m_dm; }
    Database &db() { return m_dm->DbQov; }
    RecordingMessages recorder;

    // One row; values are text, converted by the column's type (empty = null).
    void insertRow(const QString &table, const QMap<QString, QString> &values);
    // Rows of a CSV file (header of column names).
    void insertCsv(const QString &table, const QString &file);
    static QMap<QString, QString> readKeyValues(const QString &file);

    // Replaces the company rows by those of a golden folder: the base folder's
    // files with the scenario's values on top (key=value files), then the
    // scenario's InfJust and InfComplem rows. The base folder's CNAE and CEP
    // rows are written on the first call.
    void loadScenario(const QString &baseDir, const QString &scenarioDir);

    // Opens the company's three rows in the data module's datasets (totals as
    // stored) and runs the program's engine; with `codes`, every other message
    // is removed from the table first. Answers caption, kind, fields and data.
    QStringList run(const QString &empresa, const QSet<int> *codes = nullptr);

private:
    TempHome m_home;
    std::unique_ptr<ScopedMessages> m_scope;
    std::unique_ptr<TDmquestionario> m_dm;
    bool m_referenceLoaded = false;
};

// The items of the context's error list as "caption\tkind\tfields\tdata".
QStringList errorListLines();

} // namespace qov::test
