// Golden folders: each folder under golden/ holds a company's data (on top of
// the clean company of golden/_base) and the error list expected from a run.
#include "build_paths.h"
#include "critique_fixture.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace qov::test {
namespace {

const QString kGolden = QStringLiteral(QOV_SOURCE_DIR "/tests/critique/golden");

QStringList readLines(const QString &file)
{
    QStringList out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

std::vector<std::string> scenarios()
{
    std::vector<std::string> out;
    for (const QString &d : QDir(kGolden).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!d.startsWith('_'))
            out.push_back(d.toStdString());
    return out;
}

class Golden : public ::testing::TestWithParam<std::string> {
};

TEST_P(Golden, ErrorListMatches)
{
    const QString dir = kGolden + '/' + QString::fromStdString(GetParam());
    ASSERT_TRUE(QFile::exists(dir + "/expected.txt")) << "missing expected.txt";
    // One data folder for every scenario: the tables are emptied in between.
    static CritiqueHome home;
    home.loadScenario(kGolden + "/_base", dir);
    const QString empresa =
        CritiqueHome::readKeyValues(kGolden + "/_base/InfCad.txt").value("EMPRESA");

    QSet<int> codes;
    for (const QString &line : readLines(dir + "/codes.txt"))
        for (const QString &c : line.split(' ', Qt::SkipEmptyParts))
            codes.insert(c.toInt());

    const QStringList got = home.run(empresa, codes.isEmpty() ? nullptr : &codes);
    // QOV_GOLDEN_WRITE=1 rewrites expected.txt from the run (review the diff before committing).
    if (qgetenv("QOV_GOLDEN_WRITE") == "1") {
        QFile out(dir + "/expected.txt");
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write((got.join('\n') + (got.isEmpty() ? "" : "\n")).toUtf8());
    }
    const QStringList expected = readLines(dir + "/expected.txt");
    EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_TRUE(home.recorder.entries.isEmpty()) << home.recorder.texts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Critique, Golden, ::testing::ValuesIn(scenarios()),
                         [](const auto &info) { return info.param; });

} // namespace
} // namespace qov::test
