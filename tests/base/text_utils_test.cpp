/*
 * Pins exact results of the free text helpers and checks the machine identification string, with
 * no fixture or state shared between tests. The CNPJ cases build up from one check digit, computed
 * from the digits before it, to whole numbers made from the same examples. The formatting and name
 * cases compare complete strings, accents included. The machine cases depend on the host that runs
 * them, so they check form and agreement between the functions, not fixed values.
 */
#include "base/machine_id.h"
#include "base/text_utils.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace qov;

TEST(Cnpj, CheckDigitsUseTheStandardWeights)
{
    // 1*5+2*4+3*3+4*2+5*9+6*8+7*7+8*6+0+0+0+1*2 = 222; 222 mod 11 = 2 -> 9
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("123456780001"), 12), QStringLiteral("9"));
    // The second digit also covers the first: weights 6,5,4,3,2,9,8,7,6,5,4,3,2 give 237,
    // remainder 6, and 11 - 6 = 5.
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("1234567800019"), 13), QStringLiteral("5"));
    // 11.222.333/0001-81: sums 102 (remainder 3 -> 8) and 120 (remainder 10 -> 1)
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("112223330001"), 12), QStringLiteral("8"));
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("1122233300018"), 13), QStringLiteral("1"));
    // remainders 0 and 1 both give "0"
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("000000000000"), 12), QStringLiteral("0"));
    // 6*2 = 12 leaves remainder 1, where 11 - 1 would need two digits.
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("000000000006"), 12), QStringLiteral("0"));
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("000000000005"), 12), QStringLiteral("1"));
    // Fewer digits than the requested length give an empty string, not a digit.
    EXPECT_EQ(DigitoVerificadorCnpj(QStringLiteral("12345"), 12), QString());
}

TEST(Cnpj, Validity)
{
    struct Case {
        const char *cnpj;
        bool valid;
    };
    // Blank text passes, so an unfilled field is no error, but a space or tab beside digits is
    // refused. The pair 59 is the right one swapped.
    const Case cases[] = {
        {"12345678000195", true},
        {"11222333000181", true},
        {"00000000000000", true},
        {"", true},
        {"   ", true},
        {"12345678000194", false},
        {"12345678000159", false},
        {"1234567800019", false},
        {" 12345678000195", false},
        {"1234567800019 5", false},
        {"12345678\t000195", false},
        {"1234567800019A", false},
        {"A2345678000195", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CnpjValido(QString::fromUtf8(c.cnpj)), c.valid) << c.cnpj;
    // Every other pair of check digits for 12345678/0001 is refused.
    int accepted = 0;
    // Padding to two places keeps the number at 14 digits: 5 becomes "05". Without it the low
    // values would fail on length alone.
    for (int dv = 0; dv < 100; ++dv)
        accepted += CnpjValido(QStringLiteral("123456780001%1").arg(dv, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(accepted, 1);
}

TEST(TextUtils, FormatsAndDigitFilters)
{
    EXPECT_EQ(FormataCnpj(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_TRUE(SoDigitos(QString()));
    EXPECT_TRUE(SoDigitos(QStringLiteral("0123456789")));
    EXPECT_FALSE(SoDigitos(QStringLiteral("12 3")));
    EXPECT_FALSE(SoDigitos(QStringLiteral("12.3")));
    EXPECT_FALSE(SoDigitos(QStringLiteral("١٢"))); // digits of other scripts are not '0'..'9'
    EXPECT_EQ(ApenasDigitos(QStringLiteral("12.345-6")), QStringLiteral("123456"));
    EXPECT_EQ(ApenasDigitos(QStringLiteral("abc")), QString());
    EXPECT_EQ(TrocaApostrofo(QStringLiteral("D'AVILA D'OESTE")),
              QStringLiteral("D\u00B4AVILA D\u00B4OESTE"));
}

TEST(TextUtils, NomeProprio)
{
    // A capital follows a space, hyphen, apostrophe, bracket or full stop; other letters become
    // lower case. Apostrophes are also replaced by U+00B4.
    const std::pair<const char *, const char *> cases[] = {
        {"JOÃO DA SILVA-SOUZA", "João Da Silva-Souza"},
        {"D'AVILA (FILIAL)", "D\u00B4Avila (Filial)"},
        {"ÉDSON ÂNGELO", "Édson Ângelo"},
        {"maria da conceição", "Maria Da Conceição"},
        {"S.A. ÍNDIO", "S.A. Índio"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NomeProprio(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(MachineId, DescribesHostAndUser)
{
    EXPECT_EQ(NomeComputador(), QSysInfo::machineHostName().left(260));
    const QString user = NomeUsuario();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_LE(user.size(), 255);
    const QString ip = EnderecoIP();
    // The fallback word is accepted because a host may have no address to report.
    if (ip != QStringLiteral("Desconhecido")) {
        static const QRegularExpression dotted(
            QStringLiteral("^(25[0-5]|2[0-4]\\d|1?\\d?\\d)(\\.(25[0-5]|2[0-4]\\d|1?\\d?\\d)){3}$"));
        EXPECT_TRUE(dotted.match(ip).hasMatch()) << ip.toStdString();
    }
    EXPECT_EQ(IdentificacaoMaquina(),
              QStringLiteral("%1 (%2) - %3").arg(ip, NomeComputador(), user));
}
