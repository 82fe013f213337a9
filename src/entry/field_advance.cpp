/*
 * Decides from the passed snapshot alone; spaces around the text don't count, so "12 " does not
 * fill a length of 3.
 */
#include "entry/field_advance.h"

namespace qov
{

bool shouldAdvanceField(const FieldAdvanceState &state, int length)
{
    if (state.text.trimmed().size() < length)
        return false;
    if (!state.windowVisible || !state.windowEnabled || !state.controlVisible)
        return false;
    return state.datasetState == Query::State::Edit || state.datasetState == Query::State::Insert ||
           state.datasetState == Query::State::Browse;
}

} // namespace qov
