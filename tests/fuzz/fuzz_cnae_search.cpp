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

void checkRows(const QVector<int> &rows, int listSize, const char *what)
{
    for (int i = 0; i < rows.size(); ++i) {
        FUZZ_CHECK(
            rows[i] >= 0 && rows[i] < listSize,
            QStringLiteral("%1: row %2 outside the list").arg(QLatin1String(what)).arg(rows[i]));
        FUZZ_CHECK(i == 0 || rows[i] > rows[i - 1],
                   QStringLiteral("%1: a row twice or out of order").arg(QLatin1String(what)));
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
    const int listSize = p.list()->size();

    CnaeSearch search(p.list(), p.synonyms());
    search.setMode(SearchMode(selector & 3));
    search.setField(selector & 4 ? SearchField::Code : SearchField::Description);
    const bool typed = selector & 8;
    if (typed)
        search.search(QString()); // the dialog's first search; the text is then typed
    const bool ran = search.search(text);
    FUZZ_CHECK(ran || text.isEmpty(), "a search of a new text did not run");
    checkRows(search.results(), listSize, "search");
    FUZZ_CHECK(search.result(int(search.results().size())) == nullptr,
               "a row past the results has a record");
    for (int row = 0; row < search.results().size(); ++row)
        FUZZ_CHECK(search.result(row) != nullptr, "a result row has no record");
    // The same text typed again does not search again.
    if (typed)
        FUZZ_CHECK(!search.search(text), "the same typed text searched twice");

    const TPesqCNAE::Check c = p.check(text);
    checkRows(c.candidates, listSize, "check");
    FUZZ_CHECK(c.bestScore >= 0 && c.bestScore <= 1, "a similarity outside 0..1");
    FUZZ_CHECK(c.needsSearch || c.candidates.isEmpty(), "candidates without a search");
    if (removeAccents(text).toLower().size() >= 2)
        FUZZ_CHECK(similarity(text, text) == 1.0, "a text is not wholly similar to itself");
    return 0;
}
