/*
 * Keeps a fixed table of sums and applies it in two ways: one rule at a time when a term changes,
 * or in bulk for a whole company. Both go through applyTotal(), which recomputes the target from
 * all its terms, so a wrong stored total never carries over. The rest chooses number formats from
 * the digits in field names.
 */
#include "data/derived_totals.h"

namespace qov {

namespace {

// Pads to four digits, so 5 gives V0005; names with a letter suffix or only three digits are
// spelled out in the rules.
QString var(int n) { return QStringLiteral("V%1").arg(n, 4, 10, QLatin1Char('0')); }

// Both ends are included: range(1, 4) gives V0001 to V0004.
QStringList range(int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << var(n);
    return out;
}

// Each rule must sit at position number - 1, because totalRule() indexes by it.
QVector<TotalRule> buildRules()
{
    QVector<TotalRule> r;
    r << TotalRule{1, "V0005", range(1, 4), {}};
    r << TotalRule{2, "V0010", range(6, 9), {}};
    r << TotalRule{3, "V0015", range(11, 14), {}};
    r << TotalRule{4, "V0020", range(16, 19), {}};
    // V0028 is also the first term of rule 6, so a change to V0021 reaches V0035 through it.
    r << TotalRule{5, "V0028", QStringList{"V0021", "V0021A"} + range(22, 25), {"V0026", "V0027"}};
    r << TotalRule{6, "V0035", range(28, 34), {}};
    r << TotalRule{7, "V0048", range(39, 47) << "V0047A", {}};
    r << TotalRule{8, "V0055", QStringList{"V0049", "V0049A"} + range(50, 54) << "V0054A", {}};
    r << TotalRule{9, "V0077",
                   QStringList{"V0056", "V0056A"} + range(57, 74) +
                       QStringList{"V0074A", "V0074B", "V0075", "V0075B", "V0076"},
                   {}};
    r << TotalRule{10, "V0082", range(78, 80) << "V0080A" << "V0081", {}};
    r << TotalRule{11, "V0087", QStringList{"V0083", "V0083A"} + range(84, 86), {}};
    r << TotalRule{12, "V0093", range(88, 90) << "V0090A" << "V0091" << "V0092", {}};
    r << TotalRule{13, "V0099", range(94, 96) << "V0096A" << "V0097" << "V0098", {}};
    r << TotalRule{14, "V214C", {"V0214", "V214A"}, {}};
    r << TotalRule{15, "V219B", {"V0217", "V217A", "V0219"}, {"V219A"}};
    r << TotalRule{16, "V220C", {"V0220", "V220A"}, {}};
    r << TotalRule{17, "V225B", {"V0223", "V223A", "V0225"}, {"V225A"}};
    r << TotalRule{18, "V0231", range(226, 230), {}};
    r << TotalRule{19, "V0238", range(232, 237), {}};
    // Each regional group is 27 consecutive variables followed by its total: V0100 to V0126 add up
    // to V0127.
    r << TotalRule{20, "V0127", range(100, 126), {}, true};
    r << TotalRule{21, "V0155", range(128, 154), {}, true};
    r << TotalRule{22, "V0183", range(156, 182), {}, true};
    r << TotalRule{23, "V0211", range(184, 210), {}, true};
    return r;
}

} // namespace

const QVector<TotalRule> &totalRules()
{
    // Built once and never changed, which keeps the rule references held by the change handlers
    // valid.
    static const QVector<TotalRule> rules = buildRules();
    return rules;
}

const TotalRule &totalRule(int number) { return totalRules()[number - 1]; }

void applyTotal(Query &dataset, const TotalRule &rule)
{
    // An empty operand reads as 0; the regional groups add their 27 values one by one.
    double total = 0;
    for (const QString &t : rule.plus)
        total += dataset.asFloat(t);
    for (const QString &t : rule.minus)
        total -= dataset.asFloat(t);
    // No rule has its own target among its terms, so the cascade of changes ends.
    dataset.setValue(rule.target, total);
}

void attachTotals(Query &emp, Query &reg)
{
    for (const TotalRule &rule : totalRules()) {
        Query &ds = rule.regional ? reg : emp;
        Query *target = &ds;
        const QStringList triggers = rule.plus + rule.minus;
        for (const QString &t : triggers)
            ds.onFieldChange(t, [target, &rule](Field &) { applyTotal(*target, rule); });
    }
}

void addCalculatedTotals(Query &emp)
{
    emp.addCalculatedField("VTOTCAP07", ColumnType::Float, [](const Query &q) -> QVariant {
        const Field *a = q.findField("V0036");
        if (!a)
            return QVariant();
        return q.asFloat("V0036") + q.asFloat("V0037") + q.asFloat("V0038");
    });
}

void recalculateAllTotals(Query &emp, Query &reg)
{
    // Rule 5 must precede rule 6, which reads V0028. Rules 14 to 17 are not run here; their
    // targets follow changes to their terms only.
    static const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 18, 19};
    for (int n : order) {
        const TotalRule &rule = totalRule(n);
        applyTotal(rule.regional ? reg : emp, rule);
    }
}

int variableNumber(const QString &name)
{
    QString digits;
    for (QChar c : name)
        if (c.isDigit())
            digits += c;
    return digits.toInt();
}

void applyEmpFormats(Query &emp)
{
    for (int i = 0; i < emp.fieldCount(); ++i) {
        Field &f = emp.field(i);
        // Without the calculated-field test, VTOTCAP07 would read as number 7 and take the short
        // format below.
        if (f.type() != ColumnType::Float || f.isCalculated() || !f.name().startsWith('V'))
            continue;
        const int n = variableNumber(f.name());
        if (f.name().compare("V035A", Qt::CaseInsensitive) == 0)
            continue;
        // V0076B1 yields 761, outside every range, hence the extra test on the name.
        if (n >= 1 && n <= 20) {
            f.setDisplayFormat("##,##0");
            f.setEditFormat("####0");
        } else if ((n >= 21 && n <= 35) || (n >= 39 && n <= 99) || (n >= 212 && n <= 240) ||
                   f.name().contains("76B", Qt::CaseInsensitive)) {
            f.setDisplayFormat("###,###,###,##0");
            f.setEditFormat("###########0");
        }
    }
}

void applyRegFormats(Query &reg)
{
    for (int i = 0; i < reg.fieldCount(); ++i) {
        Field &f = reg.field(i);
        if (f.type() != ColumnType::Float || !f.name().startsWith('V'))
            continue;
        const int n = variableNumber(f.name());
        if (n >= 100 && n <= 211) {
            f.setDisplayFormat("###,###,###,##0");
            f.setEditFormat("###########0");
        }
    }
}

} // namespace qov
