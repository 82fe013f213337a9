// The justification check: the texts refused as too short, repetitive or
// generic, the same for the dialog's routine and for `qov justify`.
#include "build_paths.h"
#include "critique_fixture.h"

#include "critique/justification.h"

#include <QFile>
#include <QProcess>

namespace qov::test
{
namespace
{

const QString kGolden = QStringLiteral(QOV_SOURCE_DIR "/tests/critique/golden");
const QString kReference = QStringLiteral(QOV_SOURCE_DIR "/data/reference");

const struct {
    const char *text;
    bool valid;
} kTexts[] = {
    {"abc", false},                           // fewer than 4 characters
    {"OK", false},                            // too short, and a generic line
    {"aaa bom", false},                       // three equal letters in a row
    {"Faturamento   menor", false},           // three blanks in a row
    {" Está correto. ", false},               // "ESTA CORRETO" once trimmed
    {"Está  correto!", false},                // ... and with its blanks made single
    {"Conforme  contabilidade.", false},      // srcjust.dat, blanks and a period around
    {"Conforme contabilidade de 2024", true}, // not a line of the lists
    {"1000 unidades", true},                  // a run of equal digits is a number
    {"Estagiários com bolsa-auxílio", true},
    {"Abcd", true},
};

TEST(JustificationCheck, RefusesShortRepetitiveAndGenericTexts)
{
    for (const auto &c : kTexts)
        EXPECT_EQ(JustificativaValida(QString::fromUtf8(c.text), kReference), c.valid) << c.text;
    // Without the lists only length and repetition count.
    EXPECT_TRUE(JustificativaValida(QStringLiteral(" Está correto. "), QStringLiteral("/nowhere")));
}

TEST(JustificationCheck, QovJustifyRefusesTheSameTexts)
{
    CritiqueHome home;
    home.loadScenario(kGolden + "/_base", kGolden + "/clean");
    for (const char *lista : {"srcjcomum.dat", "srcjust.dat"})
        ASSERT_TRUE(QFile::copy(kReference + "/" + lista, home.path() + "/" + lista));
    // Message 088, a justifiable one.
    home.db().execute("update InfEmp set V0039 = 9000");
    home.db().execute("update InfReg set V0147 = 9000, V0155 = 9000");

    auto justify = [&](const QString &text, QString *err) {
        QProcess p;
        p.start(builtProgram("qov"), {"--home", home.path(), "justify", "11222333", "088", text});
        p.waitForFinished(60000);
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    QString err;
    for (const auto &c : kTexts) {
        if (c.valid)
            continue;
        EXPECT_EQ(justify(QString::fromUtf8(c.text), &err), 1) << c.text;
        EXPECT_EQ(err, QString::fromUtf8("A justificativa informada é inválida!!\n")) << c.text;
    }
    EXPECT_EQ(home.db().scalar("select count(*) from InfJust").toInt(), 0);
    EXPECT_EQ(justify(QStringLiteral("1000 unidades"), &err), 0) << err.toStdString();
    EXPECT_EQ(home.db().scalar("select JUSTERRO from InfJust where CODERRO = '088'").toString(),
              QStringLiteral("1000 unidades"));
}

} // namespace
} // namespace qov::test
