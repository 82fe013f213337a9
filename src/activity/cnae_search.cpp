/*
 * Searches a list of CNAE codes and descriptions by code or by words, ranks the lines found and
 * decides whether a typed description needs such a search at all. Data files are read once per
 * path and shared as constant objects through a cache guarded by a mutex. Typed text and list
 * lines are brought to the same normalised form, so matching comes down to substring tests on keys
 * padded with blanks. CnaeSearch keeps the state of one search session over filterCnaeList, and
 * TPesqCNAE runs the rules first, then such a session, and then leaves the choice to a dialog
 * supplied by the caller.
 */
#include "activity/cnae_search.h"

#include "base/normalizer.h"
#include "base/similarity.h"
#include "data/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace qov
{

QString MissingDataFile::message() const
{
    return QStringLiteral("Arquivo inexistente: \r\n") + QDir::toNativeSeparators(m_path);
}

QString searchDataFile(const QString &dataFolder, const QString &name)
{
    return QDir(dataFolder).filePath(name);
}

// Throws MissingDataFile when the file cannot be opened, whatever the cause. Both line endings are
// accepted: "a\r\nb\r\n" gives "a" and "b".
QStringList readDataFileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MissingDataFile(path);
    QStringList lines = fromCp1252(f.readAll()).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Splitting text that ends in a line feed leaves one empty piece at the end. Only that one is
    // dropped; empty lines elsewhere stay, and callers have to cope with them.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

namespace
{

// The key for finding a whole description regardless of accents, case and outer blanks. It is not
// the search form: descriptions are compared in full here, not word by word.
QString descriptionKey(const QString &text)
{
    return removeAccents(text.trimmed()).toLower();
}

} // namespace

CnaeList CnaeList::fromLines(const QStringList &lines)
{
    CnaeList list;
    list.m_records.reserve(lines.size());
    QSet<QString> titled;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        CnaeRecord r;
        // A line is six characters of code, one separator and the description: "1234-5 Some text"
        // gives "1234-5" and "Some text".
        r.idCnae = line.left(6);
        r.descCnae = line.mid(7).trimmed();
        r.plainId = removeAccents(r.idCnae);
        r.plainDesc = removeAccents(r.descCnae);
        const QString key = searchText(r.descCnae);
        // The search form has single blanks between words, so two blanks mean three words. An
        // empty key would count as one word without the test.
        r.words = key.isEmpty() ? 0 : int(key.count(QLatin1Char(' '))) + 1;
        // The blank on each side lets the first and last word match patterns such as " w " just
        // like the words in the middle.
        r.key = QLatin1Char(' ') + key + QLatin1Char(' ');
        // The first line seen with a code counts as the title of its class and later lines with
        // that code do not, so the order of the data file carries meaning.
        r.title = !titled.contains(r.idCnae);
        titled.insert(r.idCnae);
        list.m_records.append(r);
    }
    // The first of equal descriptions wins.
    for (int i = int(list.m_records.size()) - 1; i >= 0; --i)
        list.m_byDescription.insert(descriptionKey(list.m_records[i].descCnae), i);
    return list;
}

int CnaeList::findDescription(const QString &description) const
{
    return m_byDescription.value(descriptionKey(description), -1);
}

namespace
{

// Guards both caches and the load counter.
QMutex s_cacheMutex;
int s_loads = 0;

// Returns the cached object for a path or builds it from the file's lines. The lock is held while
// reading, so two threads asking for the same file read it once. If reading throws, nothing is
// stored and the next call tries again. Entries are not dropped, so a file changed on disk later
// is not noticed.
template <class T, class Make>
std::shared_ptr<const T> cached(QHash<QString, std::shared_ptr<const T>> &cache,
                                const QString &path, Make make)
{
    QMutexLocker lock(&s_cacheMutex);
    // The absolute path makes relative and absolute spellings of one file share an entry.
    const QString key = QFileInfo(path).absoluteFilePath();
    if (auto found = cache.value(key))
        return found;
    auto made = std::make_shared<const T>(make(readDataFileLines(path)));
    ++s_loads;
    cache.insert(key, made);
    return made;
}

} // namespace

std::shared_ptr<const CnaeList> sharedCnaeList(const QString &dataFolder)
{
    static QHash<QString, std::shared_ptr<const CnaeList>> cache;
    return cached(cache, searchDataFile(dataFolder, QStringLiteral("SrcCNAE.dat")),
                  [](const QStringList &lines) { return CnaeList::fromLines(lines); });
}

std::shared_ptr<const QStringList> sharedSynonyms(const QString &dataFolder)
{
    static QHash<QString, std::shared_ptr<const QStringList>> cache;
    return cached(cache, searchDataFile(dataFolder, QStringLiteral("SrcSIN.dat")),
                  [](const QStringList &lines) {
                      // In search form, as the search words are, so a word finds its
                      // group; a member of several words keeps "_" between them.
                      QStringList groups;
                      for (const QString &l : lines) {
                          QStringList members;
                          for (QString m : l.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                              m.replace(QLatin1Char('_'), QLatin1Char(' '));
                              // The underscore becomes a blank before normalising and is put back
                              // afterwards, so a member "Aa_Bb" is stored as "aa_bb" while blanks
                              // go on separating the members of a group.
                              const QString n = searchText(m);
                              if (!n.isEmpty())
                                  members << QString(n).replace(QLatin1Char(' '),
                                                                QLatin1Char('_'));
                          }
                          if (!members.isEmpty())
                              groups << members.join(QLatin1Char(' '));
                      }
                      return groups;
                  });
}

// Counts files read and built successfully, lists and synonyms together; a cache hit does not
// raise it.
int cnaeListLoads()
{
    QMutexLocker lock(&s_cacheMutex);
    return s_loads;
}

QString searchModeName(SearchMode mode)
{
    switch (mode) {
    case SearchMode::InicioPalavra:
        return QStringLiteral("Inicio da palavra");
    case SearchMode::PalavraCompleta:
        return QStringLiteral("Palavra Completa");
    case SearchMode::FimPalavra:
        return QStringLiteral("Fim da Palavra");
    case SearchMode::QualquerLugar:
        break;
    }
    return QStringLiteral("Qualquer lugar");
}

QString searchFieldName(SearchField field)
{
    return field == SearchField::Code ? QStringLiteral("Código CNAE")
                                      : QStringLiteral("Descrição CNAE");
}

namespace
{

// One word of a search as the index lines are tested against it. The lines'
// keys are words of [a-z0-9] separated by single blanks and padded with one
// blank on each side, so a word boundary is a blank.
struct SearchWord {
    enum Kind { Anywhere, Start, Whole, End, CodeStart, CodeAnywhere, Group };
    Kind kind = Anywhere;
    QString word;               // " w " / " w" / "w " / "w" as the kind needs
    QString whole;              // " w " for the order of the results
    QVector<QStringList> group; // Group: the members, each one or more " w " in order
};

// Looks for each padded word after the one before it; other words may lie between them.
bool containsInOrder(const QString &padded, const QStringList &parts)
{
    int from = 0;
    for (const QString &p : parts) {
        const int at = padded.indexOf(p, from);
        if (at < 0)
            return false;
        // In " a b " the word " a " is found at 0 and has size 3, so the search goes on from 2,
        // the blank that also opens " b ". Going on from 3 would miss neighbouring words.
        from = at + int(p.size()) - 1; // the next word may share the blank
    }
    return true;
}

bool groupMatches(const SearchWord &w, const QString &padded)
{
    for (const QStringList &member : w.group)
        if (containsInOrder(padded, member))
            return true;
    return false;
}

// The blanks already placed in w.word carry the search mode, so one contains() serves all the
// description kinds except a synonym group.
bool matches(const SearchWord &w, const CnaeRecord &r, SearchField field)
{
    if (field == SearchField::Code) {
        if (w.kind == SearchWord::CodeStart)
            return r.plainId.startsWith(w.word);
        return r.plainId.contains(w.word);
    }
    if (w.kind == SearchWord::Group)
        return groupMatches(w, r.key);
    return r.key.contains(w.word);
}

// The word itself, not one of its synonyms, as a whole word of the line.
bool matchesWhole(const SearchWord &w, const CnaeRecord &r)
{
    return r.key.contains(w.whole);
}

QString pad(const QString &s)
{
    return QLatin1Char(' ') + s + QLatin1Char(' ');
}

// A synonym group as its normalised members, each split into its words.
QVector<QStringList> groupMembers(const QString &group)
{
    QVector<QStringList> out;
    for (const QString &member : group.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QStringList parts;
        for (const QString &w : member.split(QLatin1Char('_'), Qt::SkipEmptyParts))
            parts << pad(w);
        if (!parts.isEmpty())
            out << parts;
    }
    return out;
}

// Turns the typed text into tests that a line must all pass. Text without any word gives an empty
// list, which every line satisfies.
QVector<SearchWord> searchWords(const QString &text, SearchField field, SearchMode mode,
                                const QStringList *synonyms)
{
    QVector<SearchWord> out;
    if (field == SearchField::Code) {
        const QStringList pieces = normalizeText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < pieces.size(); ++i) {
            SearchWord w;
            // The first piece must begin the code, while later pieces may stand anywhere in it.
            w.kind = i == 0 ? SearchWord::CodeStart : SearchWord::CodeAnywhere;
            w.word = pieces.at(i);
            out << w;
        }
        return out;
    }
    for (const QString &word : searchText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        SearchWord w;
        w.whole = pad(word);
        // The first group holding the word is used. A typed word has no underscore, so a member of
        // several words cannot bring up its group; it only serves as an alternative once another
        // member has.
        if (synonyms)
            for (const QString &group : *synonyms)
                if (group.split(QLatin1Char(' ')).contains(word)) {
                    w.kind = SearchWord::Group;
                    w.group = groupMembers(group);
                    break;
                }
        // A group replaces the search mode for its word, since its members are compared as whole
        // words.
        if (w.kind != SearchWord::Group) {
            switch (mode) {
            case SearchMode::InicioPalavra:
                w.kind = SearchWord::Start;
                // For "cor" this is " cor", which matches "corte" but not "decor"; the end mode
                // uses "cor " and does the reverse.
                w.word = QLatin1Char(' ') + word;
                break;
            case SearchMode::PalavraCompleta:
                w.kind = SearchWord::Whole;
                w.word = w.whole;
                break;
            case SearchMode::FimPalavra:
                w.kind = SearchWord::End;
                w.word = word + QLatin1Char(' ');
                break;
            case SearchMode::QualquerLugar:
                w.kind = SearchWord::Anywhere;
                w.word = word;
                break;
            }
        }
        out << w;
    }
    return out;
}

} // namespace

// Returns row numbers of the list, best first, with at most one row per code. Every search word
// has to match; the order then favours lines holding the typed words whole, then class titles,
// then shorter descriptions.
QVector<int> filterCnaeList(const CnaeList &list, const QString &text, SearchField field,
                            SearchMode mode, const QStringList *synonyms)
{
    const QVector<SearchWord> words = searchWords(text, field, mode, synonyms);
    struct Hit {
        int group; // 0: every word as a whole word
        int kind;  // 0: the class's own title
        int size;  // words of the line
        int row;
    };
    QVector<Hit> hits;
    const int n = list.size();
    for (int i = 0; i < n; ++i) {
        const CnaeRecord &r = list.at(i);
        bool all = true;
        for (const SearchWord &w : words)
            if (!matches(w, r, field)) {
                all = false;
                break;
            }
        if (!all)
            continue;
        // A line found through a synonym or a part of a word still counts as a match but ranks in
        // the second group. Code searches skip this test, so their hits differ only by title and
        // row.
        bool whole = true;
        if (field == SearchField::Description)
            for (const SearchWord &w : words)
                if (!matchesWhole(w, r)) {
                    whole = false;
                    break;
                }
        hits.append({whole ? 0 : 1, r.title ? 0 : 1,
                     field == SearchField::Description ? r.words : 0, i});
    }
    // The row number as the last key leaves no two hits equal, so the result is the same each time
    // although std::sort is not stable.
    std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
        return std::tie(a.group, a.kind, a.size, a.row) < std::tie(b.group, b.kind, b.size, b.row);
    });
    QVector<int> out;
    out.reserve(hits.size());
    QSet<QString> shown;
    // The hits are already ranked, so the first one met for a code is its best line and the others
    // are dropped.
    for (const Hit &h : hits)
        if (!shown.contains(list.at(h.row).idCnae)) {
            shown.insert(list.at(h.row).idCnae);
            out << h.row;
        }
    return out;
}

// Returns rows of table, not of the index: first the classes found through the index in its
// ranking, then the remaining ones in table order whose own title holds all the words. The index
// may be null.
QVector<int> findCnaeClasses(const CnaeList *index, const QVector<CnaeClassRow> &table,
                             const QString &text)
{
    QHash<QString, int> rowOf;
    for (int i = 0; i < table.size(); ++i)
        rowOf.insert(table.at(i).cnae, i);
    QVector<int> out;
    QSet<int> listed;
    // Ignores -1, which marks an index code that the table lacks, and rows already listed.
    auto add = [&](int row) {
        if (row >= 0 && !listed.contains(row)) {
            listed.insert(row);
            out << row;
        }
    };
    if (index)
        for (int r : filterCnaeList(*index, text, SearchField::Description,
                                    SearchMode::QualquerLugar, nullptr))
            add(rowOf.value(index->at(r).cnae(), -1));
    // A class of the table that the index lacks is still found by its own title.
    const QStringList words = searchText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Without words the loop below would accept every remaining row.
    if (words.isEmpty())
        return out;
    for (int i = 0; i < table.size(); ++i) {
        if (listed.contains(i))
            continue;
        const QString key = searchText(table.at(i).desc);
        bool all = true;
        for (const QString &w : words)
            if (!key.contains(w)) {
                all = false;
                break;
            }
        if (all)
            add(i);
    }
    return out;
}

// A null list is replaced by an empty one, so the searches can use m_list without a test. Null
// synonyms are kept and mean a search without groups.
CnaeSearch::CnaeSearch(std::shared_ptr<const CnaeList> list,
                       std::shared_ptr<const QStringList> synonyms)
    : m_list(list ? std::move(list) : std::make_shared<const CnaeList>()),
      m_synonyms(std::move(synonyms))
{
}

void CnaeSearch::setMode(SearchMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The same text may give other results in the new mode, so the next search with it must run.
    m_repeatIdle = false;
}

void CnaeSearch::setField(SearchField field)
{
    m_field = field;
}

// Returns false, leaving the results as they are, when a manual search repeats the last text. The
// first search is the automatic one: it may use synonyms and is not remembered. Searching "x"
// three times in one mode therefore runs with synonyms, runs again without them, and is then
// refused.
bool CnaeSearch::search(const QString &text)
{
    if (m_repeatIdle && text == m_lastManual)
        return false;
    const bool first = m_first;
    const QStringList *synonyms =
        first && m_field == SearchField::Description && m_synonyms ? m_synonyms.get() : nullptr;
    m_results = filterCnaeList(*m_list, text, m_field, m_mode, synonyms);
    m_first = false;
    if (!first) {
        m_lastManual = text;
        m_repeatIdle = true;
    }
    return true;
}

// Null for a row out of range, which covers an empty result. The pointer leads into the shared
// list, so it must not outlive it.
const CnaeRecord *CnaeSearch::result(int row) const
{
    if (row < 0 || row >= m_results.size())
        return nullptr;
    return &m_list->at(m_results.at(row));
}

namespace
{
// The text starts as the default on first use; a replacement then holds for the whole process, not
// for one object.
QString &instrucaoAtual()
{
    static QString text = defaultCnaeInstruction();
    return text;
}
} // namespace

QString defaultCnaeInstruction()
{
    return QStringLiteral(
        "<p>Descrever a atividade da empresa de forma mais detalhada possível. Evitando "
        "termos genéricos como por ex: serviços, prestação de serviços, manutenção, outros "
        "serviços prestados as empresas, assessoria, locação de equipamentos, transporte, "
        "informática, representação comercial, telecomunicação....</p>"
        "<p><b>A descrição deve possibilitar a identificação mais precisa da atividade que a "
        "empresa desenvolve.</b></p>");
}

void TPesqCNAE::setInstrucao(const QString &html)
{
    instrucaoAtual() = html;
}

QString TPesqCNAE::instrucao()
{
    return instrucaoAtual();
}

// The rules and the list are required, so a missing file makes the constructor throw. Missing
// synonyms only leave their message in m_synonymsProblem, and searches go on without groups.
TPesqCNAE::TPesqCNAE(const QString &dataFolder)
{
    m_validator.setRules(
        readDataFileLines(searchDataFile(dataFolder, QStringLiteral("SrcReg.dat"))));
    // The callback keeps this object's address and is how a matching rule reports back to
    // needsSearch.
    m_validator.setOnRuleMatched([this](const QString &, const QString &) { m_pesquisa = true; });
    m_list = sharedCnaeList(dataFolder);
    try {
        m_synonyms = sharedSynonyms(dataFolder);
    } catch (const MissingDataFile &e) {
        m_synonymsProblem = e.message();
    }
}

bool TPesqCNAE::needsSearch(const QString &description)
{
    // The flag is only ever raised by the callback, so it is cleared before each validation;
    // otherwise one match would hold for all later descriptions.
    m_pesquisa = false;
    m_validator.validate(description);
    return m_pesquisa;
}

// Gives the outcome of the rules and the automatic search without opening a dialog. The rule texts
// and candidates are filled only when a rule matched, and the score only when there is a
// candidate.
TPesqCNAE::Check TPesqCNAE::check(const QString &description)
{
    Check c;
    c.needsSearch = needsSearch(description);
    if (!c.needsSearch)
        return c;
    c.ruleText1 = m_validator.ruleText1();
    c.ruleText2 = m_validator.ruleText2();
    CnaeSearch search(m_list, m_synonyms);
    search.setMode(SearchMode::QualquerLugar);
    search.search(description);
    c.candidates = search.results();
    if (const CnaeRecord *best = search.result(0))
        c.bestScore = similarity(best->descCnae, description);
    return c;
}

// SemPesquisa covers two cases: no rule matched, or the best line is close enough to the
// description to accept it without asking. Otherwise the dialog decides, and without one the
// result is Cancelada.
int TPesqCNAE::validate(const QString &description, const Dialog &dialog)
{
    if (!needsSearch(description))
        return SemPesquisa;
    CnaeSearch search(m_list, m_synonyms);
    search.setMode(SearchMode::QualquerLugar);
    search.search(description);
    if (const CnaeRecord *best = search.result(0))
        if (similarity(best->descCnae, description) >= kAceitaSemPerguntar)
            return SemPesquisa;
    // Stays -1 if the dialog sets no row, and result(-1) is null, so that ends as Cancelada.
    int row = -1;
    const int result = dialog ? dialog(search, description, &row) : int(Cancelada);
    if (result == Escolhida) {
        const CnaeRecord *chosen = search.result(row);
        if (!chosen)
            return Cancelada; // OK without a row cannot choose anything
        // The chosen values change only here; after any other outcome they keep what an earlier
        // choice left. A code "1234-5" is split into "1234" and "5".
        m_descricao = chosen->descCnae;
        m_cnae = chosen->idCnae.left(4);
        m_dv = chosen->idCnae.right(1);
        return Escolhida;
    }
    return Cancelada;
}

} // namespace qov
