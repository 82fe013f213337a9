/*
 * Holds one process-wide navigation state and classifies message codes by number; a code that does
 * not parse becomes 0 and matches no range.
 */
#include "base/error_focus.h"

namespace qov {

ErrorFocusState &errorFocus()
{
    static ErrorFocusState state;
    return state;
}

bool ehErroComplementar(const QString &codigo)
{
    bool ok = false;
    int c = codigo.trimmed().toInt(&ok);
    if (!ok)
        c = 0;
    return (c >= 316 && c <= 323) || c == 326 || c == 327 || (c >= 329 && c <= 332) ||
           c == 336 || c == 337 || c == 341;
}

} // namespace qov
