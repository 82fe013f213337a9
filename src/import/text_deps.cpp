/*
 * These routines check and tidy single text fields: a company number against its two check digits,
 * postal and area codes against a state table, and capitalisation of names; one more builds a
 * label for the current machine. The state checks share a one-based index into the table, which
 * ufIndex produces and the CEP and DDD checks take. An unknown state gives 0, and both checks
 * refuse 0, so the result can be passed on untested. Nothing here keeps state between calls.
 */
#include "import/text_deps.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace qov::importtext
{

namespace
{

// CEP bounds are the first three digits, both ends inclusive, and a negative lower bound means the
// range is absent. Area codes may be listed singly, given as a range, or both.
struct Uf {
    const char *sigla;
    int cep1From, cep1To, cep2From, cep2To;
    std::initializer_list<int> ddds;
    int dddFrom, dddTo;
};

// Row order fixes the index ufIndex returns, so moving a row renumbers the states. AM needs two
// CEP ranges because RR holds 693 in between.
const Uf kUfs[] = {
    {"RO", 768, 769, -1, -1, {69}, -1, -1},       {"AC", 699, 699, -1, -1, {68}, -1, -1},
    {"AM", 690, 692, 694, 698, {92, 97}, -1, -1}, {"RR", 693, 693, -1, -1, {95}, -1, -1},
    {"PA", 660, 688, -1, -1, {91}, 93, 94},       {"AP", 689, 689, -1, -1, {96}, -1, -1},
    {"TO", 770, 779, -1, -1, {63}, -1, -1},       {"MA", 650, 659, -1, -1, {98, 99}, -1, -1},
    {"PI", 640, 649, -1, -1, {86, 89}, -1, -1},   {"CE", 600, 639, -1, -1, {85, 88}, -1, -1},
    {"RN", 590, 599, -1, -1, {84}, -1, -1},       {"PB", 580, 589, -1, -1, {83}, -1, -1},
    {"PE", 500, 569, -1, -1, {81, 87}, -1, -1},   {"AL", 570, 579, -1, -1, {82}, -1, -1},
    {"SE", 490, 499, -1, -1, {79}, -1, -1},       {"BA", 400, 489, -1, -1, {71, 77}, 73, 75},
    {"MG", 300, 399, -1, -1, {37, 38}, 31, 35},   {"ES", 290, 299, -1, -1, {27, 28}, -1, -1},
    {"RJ", 200, 289, -1, -1, {21, 22}, 24, 24},   {"SP", 10, 199, -1, -1, {}, 11, 19},
    {"PR", 800, 879, -1, -1, {}, 41, 46},         {"SC", 880, 899, -1, -1, {42}, 47, 49},
    {"RS", 900, 999, -1, -1, {51}, 53, 55},       {"MS", 790, 799, -1, -1, {67}, -1, -1},
    {"MT", 780, 788, -1, -1, {65, 66}, -1, -1},   {"GO", 728, 729, 737, 767, {61, 62}, 64, 64},
    {"DF", 700, 727, 730, 736, {61}, -1, -1},
};
// Must equal the number of rows above, since it bounds each lookup.
constexpr int kUfCount = 27;

// Accepts ASCII digits only. An empty string passes, so callers check the length themselves.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool inCepRange(const QString &cep, int from, int to)
{
    if (from < 0)
        return false;
    // Padding to three digits makes both bounds eight characters, so text order equals numeric
    // order: 10 to 199 becomes 01000000 to 19999999.
    const QString low = QStringLiteral("%1").arg(from, 3, 10, QLatin1Char('0')) + "00000";
    const QString high = QStringLiteral("%1").arg(to, 3, 10, QLatin1Char('0')) + "99999";
    return cep >= low && cep <= high;
}

} // namespace

QString DigitoVerificadorCnpj(const QString &digits, int n)
{
    if (digits.size() < n || !allDigits(digits.left(n)))
        return QString();
    int sum = 0;
    int k = n;
    for (int i = 0; i < n; ++i, --k) {
        // Weights fall to 2 and start again at 9: for n = 12 they run 5, 4, 3, 2, 9, 8, 7, 6, 5,
        // 4, 3, 2.
        const int weight = k + 1 < 10 ? k + 1 : k - 7;
        sum += (digits[i].unicode() - '0') * weight;
    }
    const int r = sum % 11;
    // A remainder of 3 gives 8; 0 and 1 give 0, because 11 and 10 would not fit one digit.
    return QString::number(r < 2 ? 0 : 11 - r);
}

bool CnpjValido(const QString &cnpj)
{
    // Blank counts as valid, so a required number needs its own check for presence.
    if (cnpj.trimmed().isEmpty())
        return true;
    for (QChar c : cnpj)
        if (c.unicode() <= ' ')
            return false;
    if (cnpj.size() < 14)
        return false;
    const QString d1 = DigitoVerificadorCnpj(cnpj.left(12), 12);
    // The second digit covers the computed first one. If that came back empty, the input is too
    // short for 13 and this is empty too.
    const QString d2 = DigitoVerificadorCnpj(cnpj.left(12) + d1, 13);
    return !d1.isEmpty() && !d2.isEmpty() && d1 + d2 == cnpj.mid(12, 2);
}

QString NomeProprio(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    // Apostrophes become acute accents before the loop, which treats the accent as a word start:
    // D'AVILA turns into D´Avila.
    QString out = QLocale().toLower(QString(text).replace(QLatin1Char('\''), QChar(0x00B4)));
    for (int i = 0; i < out.size(); ++i) {
        const QChar prev = i ? out.at(i - 1) : QChar();
        if (i == 0 || prev == QLatin1Char(' ') || prev == QLatin1Char('\'') ||
            prev == QLatin1Char('(') || prev == QLatin1Char('-') || prev == QLatin1Char('.') ||
            prev == QChar(0x00B4))
            out[i] = out.at(i).toUpper();
    }
    return out;
}

int ufIndex(const QString &sigla)
{
    const QString key = sigla.trimmed().toUpper();
    for (int i = 0; i < kUfCount; ++i)
        if (key == QLatin1String(kUfs[i].sigla))
            return i + 1;
    return 0;
}

// Expects eight bare digits: a hyphen or surrounding space fails, as nothing is trimmed here.
bool cepValidForUf(const QString &cep, int index)
{
    if (index < 1 || index > kUfCount || cep.size() != 8 || !allDigits(cep))
        return false;
    const Uf &uf = kUfs[index - 1];
    return inCepRange(cep, uf.cep1From, uf.cep1To) || inCepRange(cep, uf.cep2From, uf.cep2To);
}

bool dddValidForUf(const QString &ddd, int index)
{
    const QString code = ddd.trimmed();
    if (index < 1 || index > kUfCount || code.size() != 2 || !allDigits(code))
        return false;
    const int value = code.toInt();
    const Uf &uf = kUfs[index - 1];
    for (int d : uf.ddds)
        if (d == value)
            return true;
    // Reached when no single code matched. For BA, 71 matches the list, 74 falls in the range 73
    // to 75, and 72 is refused.
    return uf.dddFrom >= 0 && value >= uf.dddFrom && value <= uf.dddTo;
}

bool dddValidForAnyUf(const QString &ddd)
{
    for (int i = 1; i <= kUfCount; ++i)
        if (dddValidForUf(ddd, i))
            return true;
    return false;
}

QString IdentificacaoMaquina()
{
    QString ip = QStringLiteral("Desconhecido");
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    // The first IPv4 address wins; without one the placeholder text stays.
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            ip = a.toString();
            break;
        }
    QString user;
    // getpwuid returns null when the user has no account entry, which leaves the name empty for
    // the fallback below.
    if (const passwd *pw = getpwuid(getuid()))
        user = QString::fromLocal8Bit(pw->pw_name).left(255);
    if (user.isEmpty())
        user = QStringLiteral("Desconhecido");
    return QStringLiteral("%1 (%2) - %3").arg(ip, QSysInfo::machineHostName(), user);
}

} // namespace qov::importtext
