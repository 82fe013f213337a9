/*
 * Checks and formats CNPJ numbers, filters digits and puts names in capitalised form. CnpjValido
 * recomputes both check digits through DigitoVerificadorCnpj and compares them with those given;
 * NomeProprio passes its text through TrocaApostrofo first.
 */
#include "base/text_utils.h"

#include <QLocale>

namespace qov
{

namespace
{
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

QString DigitoVerificadorCnpj(const QString &digits, int n)
{
    if (n <= 0 || digits.size() < n)
        return QString();
    int sum = 0;
    int k = n;
    for (int i = 0; i < n; ++i, --k) {
        const QChar c = digits.at(i);
        if (!isAsciiDigit(c))
            return QString();
        // Weights fall to 2 and then restart at 9: for n = 12 they run 5, 4, 3, 2, 9, 8 down to 2.
        // With "12" and n = 2 the sum is 1*3 + 2*2 = 7, giving the digit 4.
        const int weight = (k + 1 < 10) ? k + 1 : k - 7;
        sum += (c.unicode() - '0') * weight;
    }
    const int r = sum % 11;
    return QString::number(r < 2 ? 0 : 11 - r);
}

bool CnpjValido(const QString &cnpj)
{
    const QString trimmed = cnpj.trimmed();
    // An empty or blank number counts as valid, so a caller that requires one must test for that
    // itself.
    if (trimmed.isEmpty())
        return true;
    for (const QChar c : cnpj) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    if (trimmed.size() < 14)
        return false;
    const QString d1 = DigitoVerificadorCnpj(cnpj.left(12), 12);
    if (d1.isEmpty())
        return false;
    // The second digit also covers the first, so it is computed over the twelve digits plus the
    // calculated d1.
    const QString d2 = DigitoVerificadorCnpj(cnpj.left(12) + d1, 13);
    return !d2.isEmpty() && d1 + d2 == cnpj.mid(12, 2);
}

QString FormataCnpj(const QString &cnpj)
{
    // Nothing is checked: a short text leaves its groups short or empty but keeps the punctuation.
    return cnpj.mid(0, 2) + QLatin1Char('.') + cnpj.mid(2, 3) + QLatin1Char('.') + cnpj.mid(5, 3) +
           QLatin1Char('/') + cnpj.mid(8, 4) + QLatin1Char('-') + cnpj.mid(12, 2);
}

bool SoDigitos(const QString &text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    // An empty text also gives true.
    return true;
}

QString ApenasDigitos(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            out.append(c);
    }
    return out;
}

QString TrocaApostrofo(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), kAcuteAccent);
    return out;
}

QString NomeProprio(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    const QLocale locale;
    // Lowering everything first leaves capitals only where the loop sets them: "ANA-LIA (SUL)"
    // becomes "Ana-Lia (Sul)".
    QString out = locale.toLower(TrocaApostrofo(text));
    for (int i = 0; i < out.size(); ++i) {
        bool upper = (i == 0);
        if (!upper) {
            const QChar prev = out.at(i - 1);
            upper = prev == QLatin1Char(' ') || prev == QLatin1Char('\'') ||
                    prev == QLatin1Char('(') || prev == QLatin1Char('-') ||
                    prev == QLatin1Char('.') || prev == kAcuteAccent;
        }
        if (upper)
            out[i] = out.at(i).toUpper();
    }
    return out;
}

} // namespace qov
