#pragma once
// The CNAE search: the list of CNAE descriptions ("SrcCNAE.dat"), the synonym
// groups ("SrcSIN.dat") and the word search over the list with regular
// expressions, and the search object TPesqCNAE that decides from the rules of
// "SrcReg.dat" whether a free-text activity description needs a search.
// No widgets: the dialog only shows what this finds.
#include "base/valid_text.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace qov
{

// A data file of the search that does not exist.
class MissingDataFile
{
public:
    explicit MissingDataFile(const QString &path) : m_path(path) {}
    QString path() const { return m_path; }
    // "Arquivo inexistente: " CR LF + path
    QString message() const;

private:
    QString m_path;
};

// Path of a search data file ("SrcCNAE.dat") in a data folder.
QString searchDataFile(const QString &dataFolder, const QString &name);
// The lines of a data file (Windows-1252, CR LF or LF); throws MissingDataFile.
QStringList readDataFileLines(const QString &path);

// One line of the CNAE list: the id "9999-9" and the description, with the
// forms the search compares: the id without accents and the description in
// search form (searchText) with one blank on each side, so that a word
// boundary is a blank. A class's first line is its official title.
struct CnaeRecord {
    QString idCnae;
    QString descCnae;
    QString plainId;
    QString plainDesc; // accents removed
    QString key;       // " " + searchText(descCnae) + " "
    bool title = false;
    int words = 0; // words of the key
    QString cnae() const { return idCnae.left(4); }
    QString dv() const { return idCnae.right(1); }
};

class CnaeList
{
public:
    // Characters 1-6 the id, character 7 a separator, the rest the description.
    static CnaeList fromLines(const QStringList &lines);
    const QVector<CnaeRecord> &records() const { return m_records; }
    int size() const { return int(m_records.size()); }
    const CnaeRecord &at(int i) const { return m_records.at(i); }
    // The first record whose description equals `description` (accents and
    // case ignored, blanks trimmed); -1 when none.
    int findDescription(const QString &description) const;

private:
    QVector<CnaeRecord> m_records;
    QHash<QString, int> m_byDescription;
};

// The CNAE list and the synonym groups of a data folder, read once per process
// and shared by every window. Throws MissingDataFile (nothing is kept then, so
// a later call tries again).
std::shared_ptr<const CnaeList> sharedCnaeList(const QString &dataFolder);
std::shared_ptr<const QStringList> sharedSynonyms(const QString &dataFolder);
// How many times a list was read from disk in this process (for tests).
int cnaeListLoads();

enum class SearchMode { InicioPalavra, PalavraCompleta, FimPalavra, QualquerLugar };
enum class SearchField { Code, Description };

// "Inicio da palavra", "Palavra Completa", "Fim da Palavra", "Qualquer lugar".
QString searchModeName(SearchMode mode);
// "Código CNAE", "Descrição CNAE".
QString searchFieldName(SearchField field);

// One search over the list. Which lines pass: the code field holds the
// normalised text at its start (each further piece anywhere); the description
// holds every word of the text in search form (searchText), placed as the mode
// says (word start, whole word, word end, anywhere), or, when `synonyms` are
// given and the word is a member of a group, any member of its group as a whole
// word (a member of several words, joined by "_", as those words in order).
// The order, best match first: the lines holding every word itself as a whole
// word, then the rest; within each, a class's title before its other lines,
// shorter lines before longer ones, then list order. A class appears once, with
// its best line. Answers the rows of those lines.
QVector<int> filterCnaeList(const CnaeList &list, const QString &text, SearchField field,
                            SearchMode mode, const QStringList *synonyms);

// A row of the CNAE table (class, check digit, official description).
struct CnaeClassRow {
    QString cnae, dv, desc;
};
// The table dialog's search for words: the classes whose index lines (titles,
// subclass titles, everyday wordings) hold every word anywhere, best match
// first as filterCnaeList orders them, then the classes of `table` that the
// index lacks but whose own description holds every word. Answers rows of `table`.
QVector<int> findCnaeClasses(const CnaeList *index, const QVector<CnaeClassRow> &table,
                             const QString &text);

// The state of one search dialog: its mode, its field, the first search (with
// synonyms) and the repeated manual ones, and what passed the filter.
class CnaeSearch
{
public:
    CnaeSearch(std::shared_ptr<const CnaeList> list, std::shared_ptr<const QStringList> synonyms);

    SearchMode mode() const { return m_mode; }
    // A changed mode makes the next search run even for the same text.
    void setMode(SearchMode mode);
    SearchField field() const { return m_field; }
    void setField(SearchField field);
    bool isFirstSearch() const { return m_first; }

    // Runs a search (filterCnaeList): the first one of the dialog uses the
    // synonyms; a later (manual) one with the text of the previous manual
    // search does nothing and answers false.
    bool search(const QString &text);

    const CnaeList &list() const { return *m_list; }
    const QVector<int> &results() const { return m_results; }
    const CnaeRecord *result(int row) const;

private:
    std::shared_ptr<const CnaeList> m_list;
    std::shared_ptr<const QStringList> m_synonyms;
    SearchMode m_mode = SearchMode::QualquerLugar;
    SearchField m_field = SearchField::Description;
    bool m_first = true;
    QString m_lastManual;
    // Whether a typed search of m_lastManual does nothing: not before the
    // first typed search, nor after a change of mode.
    bool m_repeatIdle = false;
    QVector<int> m_results;
};

// The search object: validates an activity description against the rules
// and, when a rule asks for it, searches the CNAE list for it.
class TPesqCNAE
{
public:
    // 0: no search needed, or the best match accepted as it is; 1: the user
    // chose a description; 2: the user cancelled.
    enum Result { SemPesquisa = 0, Escolhida = 1, Cancelada = 2 };
    // Shows the search for `text` with its first search done; answers 1 (OK)
    // with the chosen row of the search's results, or 2.
    using Dialog = std::function<int(CnaeSearch &search, const QString &text, int *chosenRow)>;

    // Reads the rules ("SrcReg.dat"), the CNAE list and the synonyms of the
    // data folder; throws MissingDataFile when the rules or the list are missing
    // (a missing synonym file only leaves the search without synonyms).
    explicit TPesqCNAE(const QString &dataFolder);

    static constexpr double kAceitaSemPerguntar = 0.9;

    // What a description needs, without any dialog.
    struct Check {
        bool needsSearch = false;
        QString ruleText1, ruleText2; // of the rule that matched
        QVector<int> candidates;      // the first search's results
        double bestScore = 0;         // similarity of the first candidate
        bool accepted() const
        {
            return needsSearch && !candidates.isEmpty() && bestScore >= kAceitaSemPerguntar;
        }
    };
    Check check(const QString &description);

    // Whether a rule covers the whole description (the search is needed).
    bool needsSearch(const QString &description);
    int validate(const QString &description, const Dialog &dialog);

    // The last choice (after result 1).
    QString descricao() const { return m_descricao; }
    QString cnae() const { return m_cnae; }
    QString dv() const { return m_dv; }

    std::shared_ptr<const CnaeList> list() const { return m_list; }
    std::shared_ptr<const QStringList> synonyms() const { return m_synonyms; }
    // The message of a missing synonym file, empty when it was there.
    QString synonymsProblem() const { return m_synonymsProblem; }

    // The instruction of the dialog's opening panel (rich text), set once at start.
    static void setInstrucao(const QString &html);
    static QString instrucao();

private:
    TValidText m_validator;
    bool m_pesquisa = false;
    std::shared_ptr<const CnaeList> m_list;
    std::shared_ptr<const QStringList> m_synonyms;
    QString m_synonymsProblem;
    QString m_descricao, m_cnae, m_dv;
};

// The two paragraphs of the search dialog's opening panel as rich text.
QString defaultCnaeInstruction();

} // namespace qov
