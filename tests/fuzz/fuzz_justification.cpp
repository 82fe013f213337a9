// Fuzz target of the justification text check: the normalisation and the
// acceptance test of a justification against the shipped lists of generic
// texts. The input is the text, in UTF-8.
#include "fuzz_support.h"

#include "build_paths.h"
#include "critique/justification.h"

using namespace qov;
using namespace qov::fuzz;

namespace
{

QString dataFolder()
{
    return QStringLiteral(QOV_SOURCE_DIR "/data/reference");
}

bool kept(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '(' || u == ')' || u == ',' ||
           u == ':' || u == ' ';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString normal = NormalizaJustificativa(text);
    FUZZ_CHECK(normal.size() == text.size(), "the normalised text changed its length");
    for (QChar c : normal)
        FUZZ_CHECK(kept(c), QStringLiteral("the normalised text holds U+%1")
                                .arg(c.unicode(), 4, 16, QLatin1Char('0')));
    FUZZ_CHECK(NormalizaJustificativa(normal) == normal, "normalising twice changed the text");

    const bool valid = JustificativaValida(text, dataFolder());
    FUZZ_CHECK(JustificativaValida(text, dataFolder()) == valid, "the check is not repeatable");
    if (valid) {
        // Adding blanks around an accepted text does not make it refused.
        FUZZ_CHECK(
            JustificativaValida(QStringLiteral(" ") + text + QStringLiteral(" "), dataFolder()),
            "an accepted text is refused with blanks around it");
    }
    return 0;
}
