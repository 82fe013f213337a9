#pragma once
// When a fixed-width entry field is full, the focus moves on by itself.
#include "data/query.h"

#include <QString>

namespace qov
{

struct FieldAdvanceState {
    QString text; // the field's current text
    bool windowVisible = false;
    bool windowEnabled = false;
    bool controlVisible = false;
    Query::State datasetState = Query::State::Inactive; // of the field's dataset
};

// True when the trimmed text has at least `length` characters, the window is
// visible and enabled, the control visible, and the dataset is in edit,
// insert or browse state: the window then moves the focus to the next field.
bool shouldAdvanceField(const FieldAdvanceState &state, int length);

} // namespace qov
