#include "base/normalizer.h"

namespace qov
{

const QStringList &stopWords()
{
    static const QStringList words = {
        QStringLiteral("a"),         QStringLiteral("e"),         QStringLiteral("o"),
        QStringLiteral("c"),         QStringLiteral("c/"),        QStringLiteral("p"),
        QStringLiteral("p/"),        QStringLiteral("ao"),        QStringLiteral("os"),
        QStringLiteral("ou"),        QStringLiteral("aos"),       QStringLiteral("as"),
        QStringLiteral("na"),        QStringLiteral("no"),        QStringLiteral("da"),
        QStringLiteral("exclusive"), QStringLiteral("inclusive"), QStringLiteral("do"),
        QStringLiteral("das"),       QStringLiteral("dos"),       QStringLiteral("como"),
        QStringLiteral("em"),        QStringLiteral("se"),        QStringLiteral("sem"),
        QStringLiteral("por"),       QStringLiteral("para"),      QStringLiteral("etc"),
        QStringLiteral("que"),       QStringLiteral("quando"),    QStringLiteral("nao")};
    return words;
}

QString removeAccents(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const ushort u = c.unicode();
        if (u < 0xC0 || u > 0xFC)
            continue;
        if (u <= 0xC5)
            c = QLatin1Char('A');
        else if (u == 0xC7)
            c = QLatin1Char('C');
        else if (u >= 0xC8 && u <= 0xCB)
            c = QLatin1Char('E');
        else if (u >= 0xCC && u <= 0xCF)
            c = QLatin1Char('I');
        else if (u >= 0xD2 && u <= 0xD6)
            c = QLatin1Char('O');
        else if (u >= 0xD9 && u <= 0xDC)
            c = QLatin1Char('U');
        else if (u >= 0xE0 && u <= 0xE5)
            c = QLatin1Char('a');
        else if (u == 0xE7)
            c = QLatin1Char('c');
        else if (u >= 0xE8 && u <= 0xEB)
            c = QLatin1Char('e');
        else if (u >= 0xEC && u <= 0xEF)
            c = QLatin1Char('i');
        else if (u >= 0xF2 && u <= 0xF6)
            c = QLatin1Char('o');
        else if (u >= 0xF9)
            c = QLatin1Char('u');
    }
    return out;
}

QString normalizeText(const QString &text)
{
    QString s = QLatin1Char(' ') + removeAccents(text).toLower() + QLatin1Char(' ');
    // Removing one word can expose another ("a a b"), so repeat until none is left.
    bool changed = true;
    while (changed) {
        changed = false;
        for (const QString &word : stopWords()) {
            const QString needle = QLatin1Char(' ') + word + QLatin1Char(' ');
            while (s.contains(needle)) {
                s.replace(needle, QStringLiteral(" "));
                changed = true;
            }
        }
    }
    s = s.mid(1, s.size() - 2);
    for (QChar &c : s) {
        const ushort u = c.unicode();
        const bool keep =
            (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!keep)
            c = QLatin1Char(' ');
    }
    return s.simplified();
}

} // namespace qov
