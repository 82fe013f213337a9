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

using R = RecusaJustificativa;

const struct {
    const char *text;
    R reason; // Nenhuma: accepted
} kTexts[] = {
    {"abc", R::Curta},                              // fewer than 4 characters
    {"OK", R::Curta},                               // too short, and a generic line
    {"aaa bom", R::Repetida},                       // three equal letters in a row
    {"Faturamento   menor", R::Repetida},           // three blanks in a row
    {" Está correto. ", R::Generica},               // "ESTA CORRETO" once trimmed
    {"Está  correto!", R::Generica},                // ... and with its blanks made single
    {"Conforme  contabilidade.", R::Generica},      // srcjust.dat, blanks and a period around
    {"Conforme contabilidade de 2024", R::Nenhuma}, // not a line of the lists
    {"1000 unidades", R::Nenhuma},                  // a run of equal digits is a number
    {"Estagiários com bolsa-auxílio", R::Nenhuma},
    {"Abcd", R::Nenhuma},
};

TEST(JustificationCheck, RefusesShortRepetitiveAndGenericTexts)
{
    for (const auto &c : kTexts) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MotivoRecusaJustificativa(text, kReference), c.reason) << c.text;
        EXPECT_EQ(JustificativaValida(text, kReference), c.reason == R::Nenhuma) << c.text;
    }
    // Without the lists only length and repetition count.
    EXPECT_TRUE(JustificativaValida(QStringLiteral(" Está correto. "), QStringLiteral("/nowhere")));
    // The refusal keeps its first line and says why on the second.
    EXPECT_EQ(MensagemRecusaJustificativa(R::Curta),
              "A justificativa informada é inválida!!\r\nO texto é curto demais: escreva ao "
              "menos 4 caracteres.");
    EXPECT_EQ(MensagemRecusaJustificativa(R::Repetida),
              "A justificativa informada é inválida!!\r\nO texto repete o mesmo caractere três "
              "vezes seguidas (como \"aaa\").");
    EXPECT_EQ(MensagemRecusaJustificativa(R::Generica),
              "A justificativa informada é inválida!!\r\nO texto é genérico demais (como \"ok\" "
              "ou \"conforme contabilidade\"): explique por que o valor informado está correto.");
    EXPECT_EQ(MensagemRecusaJustificativa(R::Nenhuma), "");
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
        if (c.reason == R::Nenhuma)
            continue;
        EXPECT_EQ(justify(QString::fromUtf8(c.text), &err), 1) << c.text;
        EXPECT_EQ(err, MensagemRecusaJustificativa(c.reason).replace("\r\n", "\n") + "\n")
            << c.text;
    }
    EXPECT_EQ(home.db().scalar("select count(*) from InfJust").toInt(), 0);
    EXPECT_EQ(justify(QStringLiteral("1000 unidades"), &err), 0) << err.toStdString();
    EXPECT_EQ(home.db().scalar("select JUSTERRO from InfJust where CODERRO = '088'").toString(),
              QStringLiteral("1000 unidades"));
}

} // namespace
} // namespace qov::test
