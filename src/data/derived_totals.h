#pragma once
// The questionnaire's derived totals: each rule writes a target variable from
// terms added and subtracted, whenever one of its terms changes. Writing a
// target is itself a change, so totals that feed other totals cascade.
#include "data/query.h"

#include <QStringList>
#include <QVector>

namespace qov {

struct TotalRule {
    int number;            // the rule's row in the table of totals (1..23)
    QString target;
    QStringList plus;      // terms added
    QStringList minus;     // terms subtracted
    bool regional = false; // an InfReg group total
};

const QVector<TotalRule> &totalRules();
const TotalRule &totalRule(int number);

// Attaches every rule to its terms' change events (company rules on the
// InfEmp dataset, regional rules on the InfReg dataset).
void attachTotals(Query &emp, Query &reg);
// The calculated field VTOTCAP07 = V0036 + V0037 + V0038 (never stored).
void addCalculatedTotals(Query &emp);
// Runs one rule now.
void applyTotal(Query &dataset, const TotalRule &rule);
// Recalculation of all totals after a company's rows were opened or created:
// rules 1-13, 20-23, 18, 19, in that order.
void recalculateAllTotals(Query &emp, Query &reg);

// Display and edit formats of the variables (applied after each open).
void applyEmpFormats(Query &emp);
void applyRegFormats(Query &reg);
int variableNumber(const QString &name); // all digits of the name: V0076B1 -> 761

} // namespace qov
