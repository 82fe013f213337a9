// The item labels of chapters 05 to 15 say what the critique messages and
// their help texts say each code holds. The table below gives, for every item
// a text describes, the words that describe it: the item's label must hold all
// of them, and every place a text cites the item must use at least one.
#include "base/contexto_pesquisa.h"
#include "critique/critica.h"
#include "critique/help_texts.h"
#include "critique/message_table.h"
#include "entry/chapter_items.h"

#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace qov
{
namespace
{

struct ItemWords {
    const char *code;
    QStringList words; // "{Y}" and "{Y-1}" stand for the year and the one before
    QStringList alsoCitedAs = {}; // what a text may call it instead ("(-)" reads "deduções")
};

// Totals are described by their chapter's title as well as their own label.
const ItemWords kItemWords[] = {
    {"005", {"total", "31-03"}},
    {"010", {"total", "30-06"}},
    {"015", {"total", "30-09"}},
    {"016", {"assalariado", "31-12"}},
    {"020", {"total", "31-12"}},
    {"021", {"receita", "serviços"}},
    {"021A", {"edição", "impressão"}},
    {"022", {"venda e aluguel de imóveis próprios"}},
    {"023", {"revenda de mercadorias"}},
    {"024", {"produtos de fabricação própria"}},
    {"025", {"agropecuárias", "construção"}},
    {"026", {"PIS/PASEP", "(-)"}, {"deduções"}},
    {"027", {"impostos", "(-)"}, {"deduções"}},
    {"028", {"receita líquida"}},
    {"029", {"aluguéis"}},
    {"030", {"subvenções"}},
    {"033", {"outras receitas operacionais"}},
    {"035", {"total"}},
    // The printed questionnaire captions 035A "Receita Líquida de <year>"; the
    // messages call it the previous year's revenue.
    {"035A", {"receita", "{Y-1}"}},
    {"037", {"exportação de mercadorias"}},
    {"038", {"exportação de serviços"}},
    {"039", {"salários"}},
    {"040", {"participação nos lucros", "honorários"}},
    {"041", {"sócios cooperados"}},
    {"042", {"retiradas", "proprietários e sócios"}},
    {"043", {"previdência social"}},
    {"044", {"FGTS"}},
    {"045", {"previdência privada"}},
    {"046", {"indenizações trabalhistas", "dispensa"}},
    {"047A", {"PIS", "folha de pagamento"}},
    {"048", {"gastos com pessoal"}},
    {"049", {"material", "prestação de serviços", "mercadorias", "reposição", "manutenção"}},
    {"049A", {"serviços industriais", "terceiros"}},
    {"050", {"mercadorias revendidas"}},
    {"051", {"combustíveis"}},
    {"052", {"matérias-primas"}},
    {"053", {"imóveis próprios"}},
    {"054", {"programação", "assinatura"}},
    {"054A", {"locação de filmes"}},
    {"055", {"total", "custos"}},
    {"059", {"profissionais liberais", "autônomos"}},
    {"060", {"pessoas jurídicas"}},
    {"069", {"impostos e taxas"}},
    {"070", {"comunicação"}},
    {"071", {"energia elétrica"}},
    {"074", {"material de expediente"}},
    {"074B", {"direitos autorais", "franquias", "royalties"}},
    {"075", {"direitos de transmissão"}},
    {"075B", {"PIS", "COFINS", "outras receitas"}},
    {"076", {"outras despesas operacionais"}},
    {"077", {"outros custos e despesas operacionais"}},
    {"082", {"despesas financeiras"}},
    {"083", {"depreciação"}},
    {"084", {"despesas não-operacionais"}},
    {"085", {"provisão para imposto de renda", "contribuição social sobre o lucro"}},
    {"086", {"constituição de provisões"}},
    {"087", {"depreciação"}},
    {"093", {"total", "aquisições"}},
    {"099", {"total", "baixas"}},
    {"127", {"total", "pessoal ocupado"}},
    {"155", {"total", "salários"}},
    {"183", {"total", "unidade"}},
    {"211", {"total", "receita bruta"}},
    {"212", {"lucro"}},
    {"213", {"prejuízo"}},
    {"231", {"total", "produção própria"}},
    {"238", {"total", "melhorias"}},
    {"239", {"ativo imobilizado", "{Y-1}"}},
    {"240", {"ativo imobilizado", "{Y}"}},
};

// Lower case, no accents, single blanks: "Previdência  Social" == "previdencia social".
QString fold(const QString &s)
{
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out.simplified();
}

// What the respondent reads beside each item, by code: row, column header and,
// for a total, the chapter title.
QHash<QString, QString> itemLabels(const QString &year)
{
    QHash<QString, QString> labels;
    for (const ChapterDef &d : chapterDefs())
        for (const ChapterItem &it : d.items) {
            if (it.code.isEmpty())
                continue;
            QString label = d.rows.value(it.row).text;
            if (it.column >= 0 && it.column < d.columns.size())
                label += QLatin1Char(' ') + d.columns[it.column].text;
            if (it.total)
                label += QLatin1Char(' ') + d.title.join(QLatin1Char(' '));
            labels.insert(it.code, fold(chapterText(label, year)));
        }
    return labels;
}

struct Citation {
    int message;
    QStringList codes; // one, or the two of "códigos X e Y"
    QString context;   // the words before the citation
};

// "(código 054 do capítulo 09)", "(capítulo 06 código 022)", "(códigos 059 e 060 ...)":
// the description stands right before the parenthesis, after the previous citation.
QVector<Citation> citations(int message, const QString &text)
{
    static const QRegularExpression cite(
        QStringLiteral("\\((?:capítulo \\d\\d )?(códigos?) ([^)]*)\\)"));
    static const QRegularExpression code(QStringLiteral("(?<![\\d-])\\d{3}[A-Z]?\\d?(?![\\d-])"));
    QVector<Citation> out;
    int previousEnd = 0;
    for (auto m = cite.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        const int from = qMax(previousEnd, match.capturedStart() - 160);
        previousEnd = match.capturedEnd();
        QString list = match.captured(2);
        list = list.left(list.indexOf(QStringLiteral(" do capítulo")));
        QStringList codes;
        for (auto c = code.globalMatch(list); c.hasNext();)
            codes << c.next().captured();
        const bool single = match.captured(1) == QStringLiteral("código");
        // A sum over a range or a longer list is described as a whole, not item by item.
        if (single)
            codes = codes.mid(0, 1);
        else if (codes.size() != 2 || list.contains(QLatin1String(" a ")))
            codes.clear();
        if (codes.isEmpty())
            continue;
        out.append({message, codes, fold(text.mid(from, match.capturedStart() - from))});
    }
    return out;
}

TEST(ItemLabelsTest, EveryItemTheMessagesDescribeIsLabelledAsTheyDescribeIt)
{
    const QString year = contexto().AnoReferencia();
    ASSERT_EQ(year.size(), 4);
    const QHash<QString, QString> labels = itemLabels(year);
    QHash<QString, QStringList> words;
    QHash<QString, QStringList> citedAs;
    for (const ItemWords &w : kItemWords) {
        QStringList folded;
        for (const QString &word : w.words)
            folded << fold(chapterText(word, year));
        words.insert(QString::fromLatin1(w.code), folded);
        for (const QString &word : w.alsoCitedAs)
            folded << fold(word);
        citedAs.insert(QString::fromLatin1(w.code), folded);
    }

    // The label holds every word its entry lists.
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        ASSERT_TRUE(labels.contains(it.key())) << it.key().toStdString() << " is no item";
        for (const QString &w : it.value())
            EXPECT_TRUE(labels[it.key()].contains(w))
                << "item " << it.key().toStdString() << " \"" << labels[it.key()].toStdString()
                << "\" lacks \"" << w.toStdString() << '"';
    }

    // Every message and help text that cites an item describes it with the entry's words.
    const TCriticaQOV engine(0);
    int count = 0;
    const MessageDef *defs = messageDefs(&count);
    QSet<QString> cited;
    int checked = 0;
    for (int i = 0; i < count; ++i) {
        const int n = defs[i].codigo;
        for (const QString &text :
             {engine.MensagemErro(n), engine.AjudaErro(n), TextoDetalheCnae(n)})
            for (const Citation &c : citations(n, text)) {
                QStringList known;
                for (const QString &code : c.codes)
                    if (labels.contains(code) && words.contains(code))
                        known << code;
                if (c.codes.size() == 1 && labels.contains(c.codes[0]))
                    EXPECT_EQ(known.size(), 1)
                        << "message " << n << " describes item " << c.codes[0].toStdString()
                        << " as \"" << c.context.toStdString() << "\": no key words";
                if (known.isEmpty())
                    continue;
                bool described = false;
                for (const QString &code : known) {
                    cited.insert(code);
                    for (const QString &w : citedAs[code])
                        described = described || c.context.contains(w);
                }
                ++checked;
                EXPECT_TRUE(described)
                    << "message " << n << " cites " << known.join(' ').toStdString() << " after \""
                    << c.context.toStdString() << "\", none of the item's key words";
            }
    }
    // Each entry stands for a description some text gives.
    for (const ItemWords &w : kItemWords)
        EXPECT_TRUE(cited.contains(QString::fromLatin1(w.code)))
            << w.code << " is cited by no message";
    EXPECT_GE(checked, int(std::size(kItemWords)));
}

} // namespace
} // namespace qov
