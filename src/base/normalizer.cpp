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
    // A stop word goes where it stands between blanks (or at either end), as
    // often as it occurs and also when stop words follow each other ("a a b"):
    // that is every blank-separated piece that is a stop word, so the text is
    // taken piece by piece. The index of the CNAE search is normalised line by
    // line when it is read, so this runs once per line and must be quick.
    const QString lower = removeAccents(text).toLower();
    QString out;
    out.reserve(lower.size());
    const QStringList &stops = stopWords();
    qsizetype from = 0;
    while (from <= lower.size()) {
        qsizetype to = lower.indexOf(QLatin1Char(' '), from);
        if (to < 0)
            to = lower.size();
        const QStringView piece = QStringView(lower).mid(from, to - from);
        bool stop = false;
        if (!piece.isEmpty() && piece.size() <= 9)
            for (const QString &w : stops)
                if (piece == w) {
                    stop = true;
                    break;
                }
        if (!stop) {
            for (QChar c : piece) {
                const ushort u = c.unicode();
                const bool keep =
                    (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
                out += keep ? c : QLatin1Char(' ');
            }
            out += QLatin1Char(' ');
        }
        from = to + 1;
    }
    return out.simplified();
}

namespace
{

bool endsWith(const QString &w, const char *tail)
{
    return w.endsWith(QLatin1String(tail));
}

} // namespace

QString singularForm(const QString &word)
{
    if (word.size() < 4)
        return word;
    for (QChar c : word)
        if (c.unicode() < 'a' || c.unicode() > 'z')
            return word;
    QString w = word;
    // caminhões, pães -> caminhão, pão; jornais -> jornal; papéis -> papel; faróis -> farol;
    // azuis -> azul (accents are gone already).
    static const char *const pairs[][2] = {{"oes", "ao"}, {"aes", "ao"}, {"ais", "al"},
                                           {"eis", "el"}, {"ois", "ol"}, {"uis", "ul"}};
    for (const auto &p : pairs)
        if (endsWith(w, p[0])) {
            w.chop(3);
            return w + QLatin1String(p[1]);
        }
    // motores, luzes, meses -> motor, luz, mes
    if (endsWith(w, "res") || endsWith(w, "zes") || endsWith(w, "ses")) {
        w.chop(2);
        return w;
    }
    // viagens -> viagem
    if (endsWith(w, "ns")) {
        w.chop(2);
        return w + QLatin1Char('m');
    }
    if (w.endsWith(QLatin1Char('s')) && !endsWith(w, "ss"))
        w.chop(1);
    // torre, classe, deslize meet torres, classes, deslizes above.
    if (w.size() >= 4 && (endsWith(w, "re") || endsWith(w, "ze") || endsWith(w, "se")))
        w.chop(1);
    return w;
}

QString searchText(const QString &text)
{
    QStringList words = normalizeText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &w : words)
        w = singularForm(w);
    return words.join(QLatin1Char(' '));
}

} // namespace qov
