#pragma once
// Ties entry fields to the fields of a dataset in both directions: typing
// writes the dataset field at once (so its change handlers, the derived
// totals, run on every keystroke) and every change of a dataset field is
// shown in its edits, in the display format, or the edit format while the
// edit has the focus.
#include <QObject>
#include <QPointer>
#include <QVector>

class QLineEdit;

namespace qov
{

class Query;

class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(Query *dataset, QObject *parent = nullptr);
    ~FieldBinder() override;

    Query *dataset() const { return m_dataset; }
    // Binds an edit to a field; false when the dataset has no such field.
    // `width` limits what may be typed (0: the field's own size); the
    // display form, with its separators, may be longer.
    bool bind(QLineEdit *edit, const QString &fieldName, int width = 0);
    // Stops following the dataset (the chapter is being closed).
    void unbind();
    // Shows every bound field's current value.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QPointer<QLineEdit> edit;
        int field = -1;
        int width = 0;
        bool calculated = false;
    };
    void onFieldChanged(int index);
    void write(int binding, const QString &text);
    void show(const Binding &b);
    void setText(const Binding &b, bool editing);
    int bindingOf(QObject *edit) const;

    Query *m_dataset;
    QVector<Binding> m_bindings;
    QVector<QVector<int>> m_byField; // field index -> bindings
    QVector<int> m_calculated;       // bindings of calculated fields
    int m_writing = -1;              // the binding whose typing is being written
    QVector<QMetaObject::Connection> m_connections;
};

} // namespace qov
