// Fuzz target of the CNAE search input: the text a user types into the search
// dialog or the activity description, through the public search entry points
// over the shipped CNAE list, synonyms and rules.
//
// The first input byte picks the search: bits 0-1 the mode, bit 2 the code
// field instead of the description, bit 3 a later (typed) search instead of
// the dialog's first one. The rest is the text, in UTF-8.
#include "fuzz_support.h"

#include "activity/cnae_search.h"
#include "base/normalizer.h"
#include "base/similarity.h"
#include "build_paths.h"

#include <QSet>

#include <memory>

using namespace qov;
using namespace qov::fuzz;

namespace
{

std::unique_ptr<TPesqCNAE> &pesquisa()
{
    static std::unique_ptr<TPesqCNAE> p;
    return p;
}

// Rows of the list, best match first: each one inside the list, each class once.
void checkRows(const CnaeList &list, const QVector<int> &rows, const char *what)
{
    QSet<QString> classes;
    for (int row : rows) {
        FUZZ_CHECK(row >= 0 && row < list.size(),
                   QStringLiteral("%1: row %2 outside the list").arg(QLatin1String(what)).arg(row));
        FUZZ_CHECK(!classes.contains(list.at(row).idCnae),
                   QStringLiteral("%1: a class twice").arg(QLatin1String(what)));
        classes.insert(list.at(row).idCnae);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialize();
    pesquisa() = std::make_unique<TPesqCNAE>(QStringLiteral(QOV_SOURCE_DIR "/data/reference"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    TPesqCNAE &p = *pesquisa();

    CnaeSearch search(p.list(), p.synonyms());
    search.setMode(SearchMode(selector & 3));
    search.setField(selector & 4 ? SearchField::Code : SearchField::Description);
    const bool typed = selector & 8;
    if (typed)
        search.search(QString()); // the dialog's first search; the text is then typed
    const bool ran = search.search(text);
    FUZZ_CHECK(ran || text.isEmpty(), "a search of a new text did not run");
    checkRows(*p.list(), search.results(), "search");
    FUZZ_CHECK(search.result(int(search.results().size())) == nullptr,
               "a row past the results has a record");
    for (int row = 0; row < search.results().size(); ++row)
        FUZZ_CHECK(search.result(row) != nullptr, "a result row has no record");
    // The same text typed again does not search again.
    if (typed)
        FUZZ_CHECK(!search.search(text), "the same typed text searched twice");

    const TPesqCNAE::Check c = p.check(text);
    checkRows(*p.list(), c.candidates, "check");
    FUZZ_CHECK(c.bestScore >= 0 && c.bestScore <= 1, "a similarity outside 0..1");
    FUZZ_CHECK(c.needsSearch || c.candidates.isEmpty(), "candidates without a search");
    if (removeAccents(text).toLower().size() >= 2)
        FUZZ_CHECK(similarity(text, text) == 1.0, "a text is not wholly similar to itself");
    return 0;
}
