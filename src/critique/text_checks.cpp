/*
 * Judges CNPJ, CEP, area code and e-mail texts by arithmetic and a constant table, keeping no
 * state that changes between calls. The CEP and area code checks share one table of states and
 * take the 1-based index that ufIndice gives; its 0 for an unknown state makes both answer false.
 * The CNPJ check recomputes the two check digits and compares them with the typed ones. The e-mail
 * check collects messages and accepts a text when none was added.
 */
#include "critique/text_checks.h"

#include "critique/message_format.h"

namespace qov::critique {

namespace {

struct UfInfo {
    const char *sigla;
    // The second CEP range is null for a state that has only one.
    const char *cep1From, *cep1To, *cep2From, *cep2To;
    // Single area codes; a 0 fills an unused place and is skipped by dddValidoUf.
    int ddd[3];
    // An inclusive range of area codes beside the single ones; dddFrom 0 means there is none.
    int dddFrom, dddTo;
};

// Index 1..27 in UF order: CEP prefix ranges and area codes of each state.
const UfInfo kUf[27] = {
    {"RO", "768", "769", nullptr, nullptr, {69, 0, 0}, 0, 0},
    {"AC", "699", "699", nullptr, nullptr, {68, 0, 0}, 0, 0},
    {"AM", "690", "692", "694", "698", {92, 97, 0}, 0, 0},
    {"RR", "693", "693", nullptr, nullptr, {95, 0, 0}, 0, 0},
    {"PA", "660", "688", nullptr, nullptr, {91, 0, 0}, 93, 94},
    {"AP", "689", "689", nullptr, nullptr, {96, 0, 0}, 0, 0},
    {"TO", "770", "779", nullptr, nullptr, {63, 0, 0}, 0, 0},
    {"MA", "650", "659", nullptr, nullptr, {98, 99, 0}, 0, 0},
    {"PI", "640", "649", nullptr, nullptr, {86, 89, 0}, 0, 0},
    {"CE", "600", "639", nullptr, nullptr, {85, 88, 0}, 0, 0},
    {"RN", "590", "599", nullptr, nullptr, {84, 0, 0}, 0, 0},
    {"PB", "580", "589", nullptr, nullptr, {83, 0, 0}, 0, 0},
    {"PE", "500", "569", nullptr, nullptr, {81, 87, 0}, 0, 0},
    {"AL", "570", "579", nullptr, nullptr, {82, 0, 0}, 0, 0},
    {"SE", "490", "499", nullptr, nullptr, {79, 0, 0}, 0, 0},
    {"BA", "400", "489", nullptr, nullptr, {71, 77, 0}, 73, 75},
    {"MG", "300", "399", nullptr, nullptr, {37, 38, 0}, 31, 35},
    {"ES", "290", "299", nullptr, nullptr, {27, 28, 0}, 0, 0},
    {"RJ", "200", "289", nullptr, nullptr, {21, 22, 0}, 24, 24},
    {"SP", "010", "199", nullptr, nullptr, {0, 0, 0}, 11, 19},
    {"PR", "800", "879", nullptr, nullptr, {0, 0, 0}, 41, 46},
    {"SC", "880", "899", nullptr, nullptr, {42, 0, 0}, 47, 49},
    {"RS", "900", "999", nullptr, nullptr, {51, 0, 0}, 53, 55},
    {"MS", "790", "799", nullptr, nullptr, {67, 0, 0}, 0, 0},
    {"MT", "780", "788", nullptr, nullptr, {65, 66, 0}, 0, 0},
    {"GO", "728", "729", "737", "767", {61, 62, 0}, 64, 64},
    {"DF", "700", "727", "730", "736", {61, 0, 0}, 0, 0},
};

// Pads the three-digit prefixes to full bounds, so "768" and "769" span "76800000" to "76999999".
// The comparison is by text and follows numeric order only when `cep` is eight digits without a
// hyphen.
bool inRange(const QString &cep, const char *from, const char *to)
{
    const QString lo = QLatin1String(from) + QLatin1String("00000");
    const QString hi = QLatin1String(to) + QLatin1String("99999");
    return cep >= lo && cep <= hi;
}

// Accepts ASCII digits only, and an empty text fails, so callers may convert the characters by
// subtracting '0' or with toInt.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// The characters must already be digits, since each is converted by subtraction.
QString digitoVerificadorCnpj(const QString &digits, int n)
{
    int sum = 0;
    int k = n;
    for (int i = 0; i < n && i < digits.size(); ++i, --k) {
        // For n = 12 the weights run 5, 4, 3, 2, then 9 down to 2; for n = 13 they start at 6. At
        // k = 12 the weight is 12 - 7 = 5, at k = 8 it is 9.
        const int weight = k + 1 < 10 ? k + 1 : k - 7;
        sum += (digits[i].unicode() - '0') * weight;
    }
    const int r = sum % 11;
    // Remainders 0 and 1 both give digit 0, which keeps the result to one character. A sum of 102
    // leaves 3 and gives 8.
    return QString::number(r < 2 ? 0 : 11 - r);
}

bool cnpjValido(const QString &cnpj)
{
    const QString t = TrimTexto(cnpj);
    if (t.isEmpty())
        return true;
    // Looks at the text as passed, not the trimmed copy, so a space at either end also refuses a
    // CNPJ that is not blank.
    for (QChar c : cnpj)
        if (c.unicode() <= 32)
            return false;
    // The last two characters need no digit test, because they are compared with computed digits
    // below.
    if (t.size() < 14 || !allDigits(t.left(12)))
        return false;
    const QString d1 = digitoVerificadorCnpj(t, 12);
    // Uses the computed first digit instead of the typed one; if those two differ, the comparison
    // fails anyway.
    const QString d2 = digitoVerificadorCnpj(t.left(12) + d1, 13);
    return d1 + d2 == t.mid(12, 2);
}

QString ufSigla(int index)
{
    if (index < 1 || index > 27)
        return QString();
    return QLatin1String(kUf[index - 1].sigla);
}

int ufIndice(const QString &uf)
{
    const QString s = TrimTexto(uf).toUpper();
    for (int i = 0; i < 27; ++i)
        if (s == QLatin1String(kUf[i].sigla))
            return i + 1;
    return 0;
}

bool cepValidoUf(const QString &cep, int ufIndex)
{
    if (ufIndex < 1 || ufIndex > 27 || cep.isEmpty())
        return false;
    const UfInfo &u = kUf[ufIndex - 1];
    if (inRange(cep, u.cep1From, u.cep1To))
        return true;
    // For DF (index 27), "73500000" misses 70000000 to 72799999 but falls in the second range,
    // 73000000 to 73699999.
    return u.cep2From && inRange(cep, u.cep2From, u.cep2To);
}

bool dddValidoUf(const QString &ddd, int ufIndex)
{
    if (ufIndex < 1 || ufIndex > 27 || !allDigits(ddd))
        return false;
    // Leading zeros vanish here, so "011" is looked up as 11. A number too large for int becomes
    // 0, which matches no entry.
    const int d = ddd.toInt();
    const UfInfo &u = kUf[ufIndex - 1];
    for (int single : u.ddd)
        if (single != 0 && d == single)
            return true;
    // For BA, 74 is neither 71 nor 77 but lies within 73 to 75, so it is accepted.
    return u.dddFrom != 0 && d >= u.dddFrom && d <= u.dddTo;
}

bool dddValidoQualquerUf(const QString &ddd)
{
    for (int i = 1; i <= 27; ++i)
        if (dddValidoUf(ddd, i))
            return true;
    return false;
}

bool verificaEmail(const QString &email, QString *report)
{
    static const QString valid =
        QStringLiteral("qwertypoiuasdfglkjhzxcvmnbQWERTPOIUYASDFGLKJHZXCVMNB1234567890_-");
    QString msg = QStringLiteral("Erros encontrados: ");
    // The bare heading is kept to tell at the end whether a problem was appended.
    const QString base = msg;
    const QString e = email.toLower();
    if (TrimTexto(e).isEmpty()) {
        msg += QStringLiteral("\r\n - o e-mail está em branco.");
    } else {
        const int at = e.indexOf(QLatin1Char('@'));
        if (at < 0)
            msg += QStringLiteral(" - não contém o símbolo @ obrigatório.");
        if (at == 0)
            msg += QStringLiteral(" - não contém caracteres antes do @.");
        if (e.contains(QLatin1Char(' ')))
            msg += QStringLiteral(" - não pode conter espaços no e-mail.");
        // Adds one message per offending character, so a text with two plus signs gets two. The at
        // sign, dots and spaces are left to the other tests.
        for (QChar c : e)
            if (c != QLatin1Char('@') && c != QLatin1Char('.') && c != QLatin1Char(' ') &&
                !valid.contains(c))
                msg += QStringLiteral(" - não pode conter caracteres inválidos \"") + c +
                       QStringLiteral("\".");
        if (e.count(QLatin1Char('@')) > 1)
            msg += QStringLiteral(" - não pode conter mais de um símbolo \"@\".");
        // Without a dot this is -1, which is below any at sign position and so reports the missing
        // dot too.
        const int lastDot = e.lastIndexOf(QLatin1Char('.'));
        if (at >= 0 && lastDot < at)
            msg += QStringLiteral(" - não possui o símbolo \".\" após o \"@\"");
        if (lastDot >= 0 && e.size() - lastDot - 1 < 2)
            msg += QStringLiteral(" - deve possuir no mínimo 2 caracteres após o último ponto.");
        if (e.contains(QLatin1String(".@")) || e.contains(QLatin1String("@.")))
            msg += QStringLiteral(" - não pode conter pontos próximos ao \"@\".");
        if (e.contains(QLatin1String("..")))
            msg += QStringLiteral(" - não pode conter pontos seguidos. Ex: \"..\"");
        if (e.startsWith(QLatin1Char('.')))
            msg += QStringLiteral(" - não pode iniciar com pontos.");
        const QString tail = e.right(3);
        if (tail.contains(QLatin1String(".b")) && tail != QLatin1String(".br"))
            msg += QStringLiteral(
                " - se deseja utilizar o domínio \".br\", verifique se está correto.");
    }
    // The report is written on acceptance as well, and then holds just the heading.
    if (report)
        *report = msg;
    return msg == base;
}

} // namespace qov::critique
