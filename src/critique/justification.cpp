/*
 * Judges the text a user gives to justify a critique message, words the refusal, and writes
 * justification and confirmation rows to the database. The refusal reason is worked out in one
 * place, and the yes/no check is only a comparison with its "none" value, so the two cannot
 * disagree. Both sides of the comparison with the generic lists go through the same normalisation,
 * which lets the list files be written with any case, accents or spacing. The writing functions
 * store what they are given without running the checks, so a caller that wants them must run them
 * first. A confirmation is stored through the same insert as a justification, with a text built
 * here.
 */
#include "critique/justification.h"

#include "critique/focus_lists.h"
#include "critique/message_format.h"
#include "data/cp1252.h"
#include "data/database.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace qov
{

namespace
{

// Looks the character up in one string and takes the letter at the same position in the other, so
// both strings must keep the same length and order: "Ç" is at index 6 of the first and index 6 of
// the second is "C". A letter added to one string needs its base letter at the same place in the
// other. Characters that are not found come back unchanged.
QChar semAcento(QChar c)
{
    static const QString com =
        QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöùúûüý");
    static const QString sem =
        QStringLiteral("AAAAAACEEEEIIIINOOOOOUUUUYaaaaaaceeeeiiiinooooouuuuy");
    const int i = com.indexOf(c);
    return i >= 0 ? sem[i] : c;
}

// A file that cannot be opened gives an empty list, so a missing list refuses nothing. The file is
// read as raw bytes, so lines ending in CR LF keep their CR; formaComparavel later turns it into a
// blank and drops it.
QStringList linhasArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    // UTF-8 is tried first because accented text in code page 1252 is rarely valid UTF-8: the
    // single byte E3 for "ã" followed by a plain "o" is a decoding error. The reverse order would
    // not work, as UTF-8 bytes read as 1252 give wrong letters with no reliable error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = fromCp1252(data);
    return text.split(QLatin1Char('\n'));
}

// The normalised text without surrounding blanks and with each run of blanks
// as one, so that "Está  correto." compares equal to the list line "ESTA CORRETO".
QString formaComparavel(const QString &text)
{
    // The blanks are collapsed after the normalisation because that step makes new ones out of
    // punctuation: "ok, sim!!" becomes "OK, SIM  " and then "OK, SIM".
    return NormalizaJustificativa(text).simplified();
}

} // namespace

// Gives exactly one output character for each input character, so the length does not change and
// runs of blanks stay as they are; formaComparavel is the one that collapses them.
QString NormalizaJustificativa(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The accent has to go before the test below, which accepts only unaccented letters: "é"
        // becomes "e" and then "E", whereas without this step it would become a blank and split
        // the word.
        c = semAcento(c);
        const ushort u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= '0' && u <= '9') || u == '(' || u == ')' || u == ',' || u == ':';
        out += keep ? c.toUpper() : QLatin1Char(' ');
    }
    return out;
}

// Runs the checks from cheapest to dearest and returns the first that fails, so the list files are
// read only for a text that passes the first two. They are read again on each such call, and a
// changed list takes effect at once.
RecusaJustificativa MotivoRecusaJustificativa(const QString &text, const QString &dataFolder)
{
    // Length and repetition are judged on the trimmed text, so "  ok  " counts as 2 characters and
    // blanks at the ends cannot make up the minimum.
    const QString t = TrimTexto(text);
    if (t.size() < 4)
        return RecusaJustificativa::Curta;
    // Starts at 2 because each step looks back two places; the length check above ensures these
    // exist. Digits are exempt so that amounts such as "1000" pass. The comparison is exact, so
    // "aaa" is refused and "aAa" is not, and three blanks in a row inside the text count as a
    // repetition.
    for (int i = 2; i < t.size(); ++i)
        if (t[i] == t[i - 1] && t[i] == t[i - 2] && !t[i].isDigit())
            return RecusaJustificativa::Repetida;
    const QString normal = formaComparavel(t);
    for (const char *lista : {"srcjcomum.dat", "srcjust.dat"}) {
        for (const QString &linha :
             linhasArquivo(QDir(dataFolder).filePath(QLatin1String(lista)))) {
            const QString l = formaComparavel(linha);
            // The whole line must be equal, so a longer text that merely contains a generic phrase
            // is not refused by it. Blank lines, such as the one the split leaves after a final
            // line break, are skipped.
            if (!l.isEmpty() && l == normal)
                return RecusaJustificativa::Generica;
        }
    }
    return RecusaJustificativa::Nenhuma;
}

bool JustificativaValida(const QString &text, const QString &dataFolder)
{
    return MotivoRecusaJustificativa(text, dataFolder) == RecusaJustificativa::Nenhuma;
}

// Every refusal starts with the same first line, and the case adds a second one after CR LF.
// Nenhuma gives an empty string, so a caller can tell that there is nothing to show.
QString MensagemRecusaJustificativa(RecusaJustificativa motivo)
{
    QString texto = QStringLiteral("A justificativa informada é inválida!!");
    switch (motivo) {
    case RecusaJustificativa::Nenhuma:
        return QString();
    case RecusaJustificativa::Curta:
        return texto + QStringLiteral("\r\nO texto é curto demais: escreva ao menos 4 caracteres.");
    case RecusaJustificativa::Repetida:
        return texto +
               QStringLiteral(
                   "\r\nO texto repete o mesmo caractere três vezes seguidas (como \"aaa\").");
    case RecusaJustificativa::Generica:
        return texto + QStringLiteral("\r\nO texto é genérico demais (como \"ok\" ou \"conforme "
                                      "contabilidade\"): explique por que o valor informado está "
                                      "correto.");
    }
    // Reached only with a value outside the enumeration; the general sentence is then shown
    // without advice.
    return texto;
}

// Relies on a prefix of exactly six characters, that is a code of three digits: " 227: Receita"
// gives "Receita". With an unpadded code the cut would eat the start of the message. A caption of
// six characters or fewer gives an empty string, and a longer message is cut at 250 characters.
QString MensagemDaLegenda(const QString &caption)
{
    return caption.mid(6, 250);
}

// Always inserts and never updates an existing row. The values travel as named parameters, so
// quotes in the user's text need no escaping; each name in the list must match its placeholder in
// the statement, without the colon.
void GravaJustificativa(Database &db, const QString &ano, const QString &empresa,
                        const QString &codigo, const QString &texto, const QString &mensagem)
{
    db.execute(QStringLiteral("INSERT INTO INFJUST(ANOPESQ,EMPRESA,CODERRO,JUSTERRO,MsgErro) "
                              "VALUES(:PANOPESQ,:PEMPRESA,:PCODERRO,:PJUSTERRO,:pMsgErro)"),
               {{QStringLiteral("PANOPESQ"), ano},
                {QStringLiteral("PEMPRESA"), empresa},
                {QStringLiteral("PCODERRO"), codigo},
                {QStringLiteral("PJUSTERRO"), texto},
                {QStringLiteral("pMsgErro"), mensagem}});
}

// Takes the full list caption as `legenda` and strips its prefix itself, unlike
// GravaJustificativa, which expects the bare message. For code "227" the stored text is
// "Confirmação automática do erro :227".
void GravaConfirmacao(Database &db, const QString &ano, const QString &empresa,
                      const QString &codigo, const QString &legenda)
{
    ConfirmaErro().adiciona(codigo, QStringLiteral("T"));
    GravaJustificativa(db, ano, empresa, codigo,
                       QStringLiteral("Confirmação automática do erro :") + codigo,
                       MensagemDaLegenda(legenda));
}

} // namespace qov
