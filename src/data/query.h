#pragma once
// A dataset: a statement with parameters whose rows are loaded on open. A
// "live" single-table result ("select * from T ...") keeps each row's rowid so
// that edit, insert, delete and post write back to the table.
#include "data/database.h"

#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>

namespace qov {

class Query;

class Field {
public:
    QString name() const { return m_name; }
    ColumnType type() const { return m_type; }
    int size() const { return m_size; }
    bool isCalculated() const { return m_calculated; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;  // empty for null; floats in the general format
    double asFloat() const;    // 0 for null or text that is no number
    qint64 asInteger() const;  // 0 for null
    QString displayText() const; // the display format applied
    QString editText() const;    // the edit format applied

    void setValue(const QVariant &v);
    void setAsString(const QString &text); // empty text stores null
    void setAsFloat(double v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(v); }
    void clear() { setValue(QVariant()); }

    QString displayFormat() const { return m_displayFormat; }
    QString editFormat() const { return m_editFormat; }
    void setDisplayFormat(const QString &f) { m_displayFormat = f; }
    void setEditFormat(const QString &f) { m_editFormat = f; }

private:
    friend class Query;
    Query *m_query = nullptr;
    int m_index = 0;
    QString m_name;
    ColumnType m_type = ColumnType::Text;
    int m_size = 0;
    bool m_calculated = false;
    QString m_displayFormat;
    QString m_editFormat;
};

class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using FieldHandler = std::function<void(Field &)>;
    using Calculation = std::function<QVariant(const Query &)>;

    Query(Database *db, const QString &componentName = QString(), QObject *parent = nullptr);
    ~Query() override;

    Database *database() const { return m_db; }
    QString componentName() const { return m_componentName; }

    // The statement may be replaced only while closed.
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    Params &params() { return m_params; }
    void setParam(const QString &name, const QVariant &value) { m_params.set(name, value); }

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    int execSql(); // runs a statement without result; rows affected
    bool isLive() const { return !m_liveTable.isEmpty(); }
    QString liveTable() const { return m_liveTable; }

    // Navigation
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return m_rows.size(); }
    int recNo() const { return m_current; } // 0-based, -1 when empty
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void moveTo(int row);

    // Fields
    int fieldCount() const { return m_fields.size(); }
    Field &field(int index) { return m_fields[index]; }
    const Field &field(int index) const { return m_fields[index]; }
    Field *findField(const QString &name);
    const Field *findField(const QString &name) const;
    Field &fieldByName(const QString &name); // throws DbError when absent
    const Field &fieldByName(const QString &name) const;
    QString asString(const QString &name) const { return fieldByName(name).asString(); }
    double asFloat(const QString &name) const { return fieldByName(name).asFloat(); }
    qint64 asInteger(const QString &name) const { return fieldByName(name).asInteger(); }
    void setValue(const QString &name, const QVariant &v) { fieldByName(name).setValue(v); }
    QStringList fieldNames() const;

    // A calculated field, unstored, computed whenever the record changes.
    void addCalculatedField(const QString &name, ColumnType type, Calculation calc);
    // Called after a field's value changed (also for values written by handlers).
    void onFieldChange(const QString &name, FieldHandler handler);
    void clearFieldHandlers();
    std::function<void(Query &)> beforeOpen;
    std::function<void(Query &)> afterOpen;
    std::function<void(Query &)> beforePost;

    // States
    State state() const { return m_state; }
    void edit();
    void insert();
    void append() { insert(); }
    void post();   // throws DbError; the row then keeps its values and state
    void cancel();
    void remove(); // deletes the current row

signals:
    void fieldChanged(int index);
    void stateChanged();
    void recordChanged(); // the current record was scrolled to or reloaded

private:
    friend class Field;
    void setFieldValue(int index, const QVariant &v);
    void loadCurrent();
    void calculate();
    void requireLive(const char *operation) const;
    void requireEditing() const;
    QVariant coerce(const Field &f, const QVariant &v) const;
    void clearFields();

    Database *m_db;
    QString m_componentName;
    QString m_sql;
    Params m_params;
    QString m_liveTable;
    State m_state = State::Inactive;
    QVector<Field> m_fields;
    QVector<QVector<QVariant>> m_rows;
    QVector<qint64> m_rowIds;
    QVector<QVariant> m_buffer;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_storedCount = 0; // fields before the calculated ones
    struct CalcDef {
        QString name;
        ColumnType type;
        Calculation calc;
    };
    QVector<CalcDef> m_calcDefs;
    QVector<QVector<FieldHandler>> m_handlers;
    QVector<std::pair<QString, FieldHandler>> m_pendingHandlers;
    int m_insertPosition = -1;
};

} // namespace qov
