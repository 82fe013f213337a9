/*
 * Holds the process's one ErrorFocusState, built on the first call.
 */
#include "app/error_focus.h"

namespace qov {

ErrorFocusState &errorFocus()
{
    static ErrorFocusState state;
    return state;
}

} // namespace qov
