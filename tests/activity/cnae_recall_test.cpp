// The shipped CNAE index finds what respondents type: for the everyday
// descriptions of tests/activity/cnae_recall_cases.txt the expected class is
// among the first 10 lines, both in a dialog's first search (with synonyms)
// and in a search typed in the dialog (without them).
#include "build_paths.h"
#include "test_support.h"

#include "activity/cnae_search.h"
#include "base/settings.h"
#include "data/reference_data.h"

#include <QFile>

namespace qov::test
{
namespace
{

struct RecallCase {
    QString cnae;
    QString text;
};

QVector<RecallCase> recallCases()
{
    QVector<RecallCase> out;
    QFile f(QStringLiteral(QOV_SOURCE_DIR "/tests/activity/cnae_recall_cases.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        out.append({line.left(4), line.mid(5).trimmed()});
    }
    return out;
}

TEST(CnaeRecall, EverydayDescriptionsFindTheirClassAmongTheFirstTenLines)
{
    const QVector<RecallCase> cases = recallCases();
    ASSERT_GE(cases.size(), 60);
    TempHome home;
    copyReferenceDataFiles(settings::referenceFolder(), home.path());
    const auto list = sharedCnaeList(home.path());
    const auto synonyms = sharedSynonyms(home.path());
    constexpr double kTarget = 0.95;
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed in the dialog" : "first search");
        int found = 0;
        QStringList missed;
        for (const RecallCase &c : cases) {
            CnaeSearch search(list, synonyms);
            if (typed)
                search.search(QStringLiteral("-")); // the dialog's first search is behind
            search.search(c.text);
            bool hit = false;
            for (int row = 0; row < qMin(10, int(search.results().size())) && !hit; ++row)
                hit = search.result(row)->cnae() == c.cnae;
            if (hit)
                ++found;
            else
                missed << c.cnae + QLatin1Char(' ') + c.text;
        }
        const double recall = double(found) / cases.size();
        EXPECT_GE(recall, kTarget) << found << " of " << cases.size() << "; missed:\n"
                                   << missed.join(QLatin1Char('\n')).toStdString();
        RecordProperty(typed ? "recall_typed" : "recall_first", QString::number(recall, 'f', 3).toStdString());
    }
}

} // namespace
} // namespace qov::test
