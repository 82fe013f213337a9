// The complementary questionnaire's core: the question sets as one table,
// which sets the five tests open, and the answers as TQuestionComplem loads
// and saves them, also through `qov complem`.
#include "build_paths.h"
#include "test_support.h"

#include "justification/complementary.h"

#include <QFile>
#include <QTextStream>

using namespace qov;
using namespace qov::test;

namespace
{

const QString kAno = QStringLiteral("2024");
const QString kEmpresa = QStringLiteral("11222333");

// Flattens every set into lines that can be compared with a text fixture: a header with code,
// height and width, two titles, the message, then each question followed by its items. An asterisk
// after the item id marks an item that asks for a description.
QStringList setsAsText()
{
    QStringList out;
    for (const ConjuntoComplementar &c : ConjuntosComplementares()) {
        out << QStringLiteral("[%1] %2x%3").arg(c.codigo).arg(c.altura).arg(c.largura);
        out << QStringLiteral("T1 ") + QString::fromUtf8(c.titulo1);
        out << QStringLiteral("T2 ") + QString::fromUtf8(c.titulo2);
        out << QStringLiteral("M ") + QString::fromUtf8(c.mensagem);
        for (const QuestaoComplementar &q : c.questoes) {
            out << QStringLiteral("Q%1 ").arg(QLatin1String(q.id)) + QString::fromUtf8(q.pergunta);
            for (const ItemComplementar &i : q.itens)
                out << QLatin1String(i.id) + QLatin1String(i.pedeDescricao ? "* " : " ") +
                           QString::fromUtf8(i.legenda);
        }
    }
    return out;
}

TEST(ComplementarySets, EverySetMatchesTheCaptionsFixture)
{
    QFile f(QStringLiteral(QOV_SOURCE_DIR "/tests/justification/complementary_sets.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList expected;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Lines starting with # are the fixture's own comments. Blank lines are kept and count as
        // expected lines.
        if (!line.startsWith(QLatin1Char('#')))
            expected << line;
    }
    const QStringList actual = setsAsText();
    // The sizes must agree before the loop, which indexes both lists by the same number; a
    // mismatch stops the test here.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i;

    // Item ids run 1, 2, ... and every caption but set 326's starts with its number.
    for (const ConjuntoComplementar &c : ConjuntosComplementares())
        for (const QuestaoComplementar &q : c.questoes)
            for (int i = 0; i < q.itens.size(); ++i) {
                // Ids restart at 1 for each question and are stored without padding, while the
                // captions pad to two digits: item 1 goes with "01 - ".
                EXPECT_EQ(QString::fromLatin1(q.itens[i].id), QString::number(i + 1)) << c.codigo;
                if (c.codigo != 326)
                    EXPECT_TRUE(QString::fromUtf8(q.itens[i].legenda)
                                    .startsWith(QStringLiteral("%1 - ").arg(i + 1, 2, 10,
                                                                            QLatin1Char('0'))))
                        << c.codigo << " item " << i + 1;
            }
    // The result is dereferenced at once, so set 341 has to exist. An unknown code and a text that
    // is no number both give a null pointer.
    EXPECT_EQ(ConjuntoComplementarDe(QStringLiteral("341"))->codigo, 341);
    EXPECT_EQ(ConjuntoComplementarDe(QStringLiteral("320")), nullptr);
    EXPECT_EQ(ConjuntoComplementarDe(QStringLiteral("x")), nullptr);
}

TEST(ComplementarySets, TheTestsOpenTheirSetsInOrder)
{
    const struct {
        const char *cnae;
        const char *servico;
        // Order matters in this comparison: {330, 326} means that the test opening 330 comes
        // before the one for press words.
        QVector<int> codes;
    } cases[] = {
        {"7711", "LOCACAO DE AUTOMOVEIS", {318}},
        {"0210", "", {327}},
        {"4930", "TRANSPORTE DE CARGAS", {322}},
        {"4930", "transporte de jornais", {326}}, // test 1 only without press words
        {"7311", "AGENCIA DE PUBLICIDADE EM JORNAIS", {330, 326}},
        {"5250", "AGENCIA DE CARGA", {331}},
        {"5250", "agência de carga", {}}, // the Ê stays as typed
        {"7739", "ALUGUEL DE GUINDASTES", {332}},
        {"6201", "DESENVOLVIMENTO DE SOFTWARE", {336}},
        {"6201", "CONSULTORIA", {}},
        {"", "TRANSPORTE DE JORNAIS", {}},
    };
    for (const auto &c : cases) {
        QVector<int> codes;
        for (const ConjuntoComplementar *s :
             ConjuntosAplicaveis(QLatin1String(c.cnae), QString::fromUtf8(c.servico)))
            codes << s->codigo;
        EXPECT_EQ(codes, c.codes) << c.cnae << " " << c.servico;
    }
}

class ComplementaryAnswers : public DbTest
{
protected:
    // Gives one text per stored answer, in the order in which the query returns them: set, CNAE,
    // question, item, description. An answer without a description therefore ends in a bar.
    QStringList rows(const QString &empresa = kEmpresa)
    {
        QStringList out;
        for (const RespostaComplementar &r : RespostasComplementares(*db, kAno, empresa))
            out << QStringList{r.codigo, r.cnae, r.questao, r.item, r.descricao}.join('|');
        return out;
    }
    // Writes an answer directly, bypassing TQuestionComplem, so that tests can create rows which
    // its own saving would remove. The year must equal kAno for rows() to see them, and the
    // question is always 1.
    void store(const QString &empresa, const QString &code, const QString &cnae,
               const QString &item)
    {
        db->execute("insert into InfComplem (ANOPESQ, EMPRESA, CODERRO, ITEM, CNAE, QUESTAO) "
                    "values ('2024', :e, :c, :i, :n, '1')",
                    {{"e", empresa}, {"c", code}, {"i", item}, {"n", cnae}});
    }
    // The code must name an existing set, since the lookup result is dereferenced without a check.
    TQuestionComplem questionnaire(int code, const QString &cnae)
    {
        return TQuestionComplem(*ConjuntoComplementarDe(code), cnae, kAno, kEmpresa);
    }
};

TEST_F(ComplementaryAnswers, SaveAndLoadRoundTrip)
{
    TQuestionComplem q = questionnaire(316, "7732");
    // Item 5 of set 316 asks for a description, so validation fails first for a missing text and
    // then for one of 201 characters, one over the limit.
    q.selecionaItem("1", "5");
    EXPECT_TRUE(q.pedeDescricao());
    EXPECT_EQ(q.validaRespostas(), QString::fromUtf8("Informe a descrição do item escolhido."));
    q.setDescricao(QString(201, 'x'));
    EXPECT_EQ(q.validaRespostas(),
              QString::fromUtf8("A descrição deve ter no máximo 200 caracteres."));
    // The blanks around the text are gone once it is stored, as the row below shows.
    q.setDescricao(" Locação de formas metálicas ");
    EXPECT_TRUE(q.validaRespostas().isEmpty());
    q.SaveData(db.get());
    EXPECT_EQ(rows(), QStringList{"316|7732|1|5|Locação de formas metálicas"});

    TQuestionComplem loaded = questionnaire(316, "7732");
    // The second argument lists the sets that are open for this CNAE. Loading restores the item
    // and the description from the row saved above.
    loaded.LoadData(*db, {316});
    EXPECT_EQ(loaded.itemSelecionado("1"), QString("5"));
    EXPECT_EQ(loaded.descricao(), QString::fromUtf8("Locação de formas metálicas"));

    // Another choice replaces the answer; a choice without a description stores none.
    loaded.selecionaItem("1", "2");
    EXPECT_FALSE(loaded.pedeDescricao());
    loaded.SaveData(db.get());
    EXPECT_EQ(rows(), QStringList{"316|7732|1|2|"});
    TQuestionComplem again = questionnaire(316, "7732");
    again.LoadData(*db, {316});
    EXPECT_EQ(again.itemSelecionado("1"), QString("2"));
    EXPECT_TRUE(again.descricao().isEmpty());

    // Without a database, saving throws before anything is changed; the row from the previous save
    // is still there afterwards.
    EXPECT_EQ(errorOf<DbError>([&] { again.SaveData(nullptr); }),
              QString::fromUtf8("[TQuestionComplem.SaveData] Erro Interno - DataSet não "
                                "informado"));
    EXPECT_EQ(rows(), QStringList{"316|7732|1|2|"});
}

TEST_F(ComplementaryAnswers, TwoSetsOfOneCnaeKeepEachOthersAnswers)
{
    // CNAE 7311 with a press word opens 330 and then 326.
    TQuestionComplem first = questionnaire(330, "7311");
    // Both open sets are passed, not just this questionnaire's own. Loading deletes answers of the
    // same CNAE whose set is not in the list, so naming 330 alone would cost the answer to 326.
    first.LoadData(*db, {330, 326});
    first.selecionaItem("1", "1");
    first.SaveData(db.get());
    TQuestionComplem second = questionnaire(326, "7311");
    second.LoadData(*db, {330, 326});
    second.selecionaItem("1", "12");
    second.setDescricao("Jornalista independente");
    second.SaveData(db.get());
    // Saving 326 has left the row of 330 in place: a save replaces the answer of its own set and
    // spares the other one of the same CNAE.
    EXPECT_EQ(rows(), (QStringList{"326|7311|1|12|Jornalista independente", "330|7311|1|1|"}));

    TQuestionComplem reopened = questionnaire(330, "7311");
    reopened.LoadData(*db, {330, 326});
    EXPECT_EQ(reopened.itemSelecionado("1"), QString("1"));
    // Reopening the first set must not remove the second one's answer, so both rows remain.
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(ComplementaryAnswers, StaleAnswersAreDeleted)
{
    // 4930 first described as cargo (322), now as newspapers (326).
    store(kEmpresa, "322", "4930", "5");
    store(kEmpresa, "318", "7711", "1"); // a former CNAE's answer
    store("99999999", "322", "4930", "2");
    TQuestionComplem q = questionnaire(326, "4930");
    // Loading also writes. The 322 row has CNAE 4930 but is not in the list {326}, so it is
    // deleted, while the 318 row of CNAE 7711 survives until the save.
    q.LoadData(*db, {326});
    EXPECT_TRUE(q.itemSelecionado("1").isEmpty());
    EXPECT_EQ(rows(), QStringList{"318|7711|1|1|"});
    // Saving drops the former CNAE's answers too; other companies keep theirs.
    q.selecionaItem("1", "4");
    q.SaveData(db.get());
    EXPECT_EQ(rows(), QStringList{"326|4930|1|4|"});
    EXPECT_EQ(rows("99999999"), QStringList{"322|4930|1|2|"});
}

TEST_F(ComplementaryAnswers, ChangingTheCnaeClearsTheAnswers)
{
    // Two sets are stored for the company to show that the deletion is not limited to one; the
    // third row belongs to another company and must stay.
    store(kEmpresa, "318", "7711", "1");
    store(kEmpresa, "326", "7711", "3");
    store("99999999", "318", "7711", "2");
    ApagaRespostasComplementares(*db, kAno, kEmpresa);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(rows("99999999").size(), 1);
    // A questionnaire under the new CNAE starts with no item selected, because nothing of the old
    // answers is left to load.
    TQuestionComplem q = questionnaire(319, "7719");
    q.LoadData(*db, {319});
    EXPECT_TRUE(q.itemSelecionado("1").isEmpty());
}

TEST_F(ComplementaryAnswers, QovComplemListsAndStores)
{
    // This CNAE and service text open two sets, 330 and 326, and the stored answer belongs to the
    // first.
    db->execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, CNAE, SERVICO1) values "
                "('2024', '11222333', '0001', '81', '7311', 'AGENCIA DE PUBLICIDADE EM JORNAIS')");
    store(kEmpresa, "330", "7311", "2");
    // The test gives up its own hold on the database before the command works with the same data.
    db->releaseAll();

    QString out, err;
    ASSERT_EQ(runQov(home.path(), {"complem", "11222333"}, &out, &err), 0) << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // Set 330 (test 1) before 326 (test 2), each with its question and items.
    ASSERT_EQ(lines.size(), 1 + 1 + 3 + 1 + 1 + 12 + 1);
    // The 20 lines split as follows: 0 is the title of set 330, 1 its question, 2 to 4 its items;
    // 5 is the title of 326, 6 its question, 7 to 18 its twelve items; 19 is the stored answer.
    // The indexes below depend on this.
    EXPECT_TRUE(lines[0].startsWith("330\tAtividade de Publicidade, requer complementação"));
    EXPECT_EQ(lines[1],
              QString::fromUtf8("330\t1\tFavor responder questão abaixo, conforme a predominância "
                                "da Receita"));
    EXPECT_EQ(lines[2], QString::fromUtf8("330\t1\t1\t01 - Agência de Publicidade: Criação e "
                                          "produção de campanhas de publicidade (CNAE correta = "
                                          "7311-4)"));
    EXPECT_TRUE(lines[5].startsWith("326\t"));
    EXPECT_TRUE(lines[18].startsWith("326\t1\t12\tOutros (favor especificar)"));
    EXPECT_TRUE(lines[18].endsWith(QString::fromUtf8("\t(Descrição)")));
    // Stored answers come after the sets and use semicolons instead of tabs: set, question, item,
    // description. The last field is empty here.
    EXPECT_EQ(lines.last(), QString("330;1;2;"));

    // Exit code 1 stands for a request that is well formed but refused, and 2 for a wrong number
    // of arguments, as when a set is given without an item. An existing set is still refused if
    // the company's activity does not open it: 316 fails differently from 999.
    const struct {
        QStringList args;
        int code;
        const char *err;
    } refused[] = {
        {{"complem", "11222333", "999", "1"}, 1, "Questionário complementar inexistente: 999\n"},
        {{"complem", "11222333", "316", "1"},
         1,
         "O questionário complementar 316 não se aplica à CNAE e à atividade principal da "
         "empresa.\n"},
        {{"complem", "11222333", "326", "13"},
         1,
         "Item inexistente no questionário complementar 326: 13\n"},
        {{"complem", "11222333", "326", "12"}, 1, "Informe a descrição do item escolhido.\n"},
        {{"complem", "11222333", "326", "3", "Revistas"},
         1,
         "O item 3 do questionário complementar 326 não pede descrição.\n"},
        {{"complem", "99999999"}, 1, "Empresa não cadastrada: 99999999\n"},
        {{"complem", "11222333", "326"},
         2,
         "usage: qov complem EMPRESA [CODE ITEM [DESCRIPTION]]\n"},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(runQov(home.path(), c.args, &out, &err), c.code)
            << c.args.join(' ').toStdString();
        EXPECT_EQ(err, QString::fromUtf8(c.err)) << c.args.join(' ').toStdString();
    }
    // Words after the item are joined with blanks into one description, so it needs no quoting on
    // the command line.
    ASSERT_EQ(runQov(home.path(),
                     {"complem", "11222333", "326", "12", "Jornalista", "independente"}, &out,
                     &err),
              0)
        << err.toStdString();
    // The item may be typed with its leading zero, as the captions show it; "03" is stored as 3.
    ASSERT_EQ(runQov(home.path(), {"complem", "11222333", "330", "03"}, &out, &err), 0)
        << err.toStdString();
    // The answer 2 stored at the start has been replaced by 3, and the answer to 326 saved just
    // before is untouched.
    EXPECT_EQ(rows(), (QStringList{"326|7311|1|12|Jornalista independente", "330|7311|1|3|"}));
}

} // namespace
