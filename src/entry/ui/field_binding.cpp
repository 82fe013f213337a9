/*
 * Ties line edits to dataset fields in both directions. Typing goes through write into the
 * dataset, whose signals come back through onFieldChanged or refresh and end in setText. Each edit
 * shows the field's edit text while it has the focus and the display text otherwise. A binding's
 * id is its position in m_bindings; m_byField and the typing handlers keep these ids, so bindings
 * must not be removed or reordered.
 */
#include "entry/ui/field_binding.h"

#include "base/messages.h"
#include "data/formats.h"
#include "data/query.h"

#include <QEvent>
#include <QLineEdit>

#include <cmath>

namespace qov
{

FieldBinder::FieldBinder(Query *dataset, QObject *parent) : QObject(parent), m_dataset(dataset)
{
    m_connections << connect(dataset, &Query::fieldChanged, this, &FieldBinder::onFieldChanged);
    m_connections << connect(dataset, &Query::recordChanged, this, &FieldBinder::refresh);
    m_connections << connect(dataset, &Query::stateChanged, this, &FieldBinder::refresh);
}

FieldBinder::~FieldBinder()
{
    unbind();
}

void FieldBinder::unbind()
{
    // The connections are dropped and the list emptied, which makes repeated calls harmless.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    for (const Binding &b : m_bindings)
        if (b.edit)
            b.edit->removeEventFilter(this);
}

bool FieldBinder::bind(QLineEdit *edit, const QString &fieldName, int width)
{
    // The fields are looked up by name in the open dataset, so binding earlier fails.
    if (!m_dataset->isOpen())
        return false;
    int index = -1;
    for (int i = 0; i < m_dataset->fieldCount(); ++i)
        if (m_dataset->field(i).name().compare(fieldName, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    if (index < 0)
        return false;
    const Field *f = &m_dataset->field(index);
    const int id = m_bindings.size();
    m_bindings.append({edit, index, width > 0 ? width : f->size(), f->isCalculated()});
    // Sized to the whole field count at once. Each entry is a list, because several edits may show
    // the same field.
    if (m_byField.size() <= index)
        m_byField.resize(m_dataset->fieldCount());
    m_byField[index].append(id);
    if (f->isCalculated())
        m_calculated.append(id);
    edit->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so showing a value doesn't write
    // it back.
    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString &t) { write(id, t); });
    show(m_bindings[id]);
    return true;
}

void FieldBinder::refresh()
{
    for (const Binding &b : m_bindings)
        show(b);
}

void FieldBinder::show(const Binding &b)
{
    if (b.edit && m_dataset->isOpen())
        setText(b, b.edit->hasFocus());
}

void FieldBinder::setText(const Binding &b, bool editing)
{
    const Field &f = m_dataset->field(b.field);
    QString text = editing ? f.editText() : f.displayText();
    // An amount the dataset leaves in the default format (the previous year's
    // net revenue) reads on screen like every other amount: "1.234.567".
    if (!editing && f.type() == ColumnType::Float && f.displayFormat().isEmpty() && !f.isNull() &&
        std::abs(f.asFloat()) >= 1000 && f.asFloat() == std::floor(f.asFloat()))
        text = formatFloatMask(QStringLiteral("###,###,###,##0"), f.asFloat());
    // The typing limit holds while editing; the display form may be longer.
    const int limit = editing && b.width > 0 ? b.width : 32767;
    // The limit must be set before the text, because QLineEdit cuts whatever exceeds it. With a
    // limit of 10 and a text of 14 characters, 14 is used so that nothing is lost.
    if (b.edit->maxLength() != limit)
        b.edit->setMaxLength(qMax(limit, int(text.size())));
    // Setting an equal text again would move the cursor and drop the selection.
    if (b.edit->text() != text)
        b.edit->setText(text);
}

void FieldBinder::onFieldChanged(int index)
{
    if (index < m_byField.size())
        for (int id : m_byField[index])
            if (id != m_writing)
                show(m_bindings[id]);
    // Calculated fields may depend on any other field, so all of them are shown again after each
    // change.
    for (int id : m_calculated)
        show(m_bindings[id]);
}

void FieldBinder::write(int id, const QString &text)
{
    Binding &b = m_bindings[id];
    if (!m_dataset->isOpen())
        return;
    m_writing = id;
    try {
        // A record being browsed must enter edit state before a field can take the new text.
        if (m_dataset->state() == Query::State::Browse)
            m_dataset->edit();
        m_dataset->field(b.field).setAsString(text);
    } catch (const DbError &e) {
        CaixaErro(e.message());
    }
    // This is also reached after a caught DbError; otherwise that edit would stay shut out of
    // later field changes.
    m_writing = -1;
}

int FieldBinder::bindingOf(QObject *edit) const
{
    for (int i = 0; i < m_bindings.size(); ++i)
        if (m_bindings[i].edit == edit)
            return i;
    return -1;
}

bool FieldBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const int id = bindingOf(watched);
        if (id >= 0) {
            // The edit text while typing, the display text otherwise; filters run
            // before the edit's own handler, so hasFocus() is set explicitly.
            const Binding &b = m_bindings[id];
            if (b.edit && m_dataset->isOpen())
                setText(b, event->type() == QEvent::FocusIn);
        }
    }
    // The event is passed on in every case, as the edit needs its own focus handling.
    return false;
}

} // namespace qov
