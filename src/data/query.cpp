/*
 * Runs a statement, keeps its whole result in memory and lets one row at a time be edited through
 * a buffer. open() fills m_fields and m_rows; loadCurrent() copies the current row into m_buffer,
 * which Field reads and writes. Edits reach the table only in post(), which compares the buffer
 * with the row as read. Writing works only for a plain select * from one table, where open() adds
 * the row id. edit() or insert() must come before a change and its post(), while close() and
 * cancel() throw unsaved changes away.
 */
#include "data/query.h"

#include "data/formats.h"

#include <sqlcipher/sqlite3.h>

#include <QRegularExpression>

namespace qov {

// ---------------------------------------------------------------- Field

QVariant Field::value() const
{
    // Reads the working buffer rather than m_rows, so unsaved edits are seen. An index beyond the
    // buffer gives an invalid variant, which counts as null.
    const auto &buf = m_query->m_buffer;
    return m_index < buf.size() ? buf[m_index] : QVariant();
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return formatFloatGeneral(v.toDouble());
    return v.toString();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        // Text that is not a number reads as 0 instead of failing, so calculations go on.
        return parseFloatText(v.toString(), &d) ? d : 0;
    }
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

QString Field::displayText() const
{
    if (isNull())
        return QString();
    // The format applies to numeric fields only; null was handled above, so it shows as blank and
    // not as 0.
    if (m_type != ColumnType::Text && !m_displayFormat.isEmpty())
        return formatFloatMask(m_displayFormat, asFloat());
    return asString();
}

QString Field::editText() const
{
    if (isNull())
        return QString();
    if (m_type != ColumnType::Text && !m_editFormat.isEmpty())
        return formatFloatMask(m_editFormat, asFloat());
    return asString();
}

void Field::setValue(const QVariant &v) { m_query->setFieldValue(m_index, v); }

void Field::setAsString(const QString &text)
{
    // Clearing an input stores null, not an empty text or zero. Numeric text that does not parse
    // throws before the buffer is touched.
    if (text.isEmpty()) {
        setValue(QVariant());
        return;
    }
    if (m_type == ColumnType::Float) {
        double d = 0;
        if (!parseFloatText(text, &d))
            throw DbError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
        setValue(d);
    } else if (m_type == ColumnType::Integer) {
        bool ok = false;
        const qint64 i = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
        setValue(i);
    } else {
        setValue(text);
    }
}

// ---------------------------------------------------------------- Query

Query::Query(Database *db, const QString &componentName, QObject *parent)
    : QObject(parent), m_db(db), m_componentName(componentName)
{
    setObjectName(componentName);
}

Query::~Query() = default;

void Query::setSql(const QString &sql)
{
    if (isOpen())
        close();
    m_sql = sql;
}

static QString detectLiveTable(const QString &sql)
{
    // The tail has to start with whitespace, so "from a, b" fails the match at once, while "from a
    // , b" and joins are caught by the second pattern. DotMatchesEverythingOption lets the tail
    // span line breaks: a select on InfCad with its Where on the next line yields InfCad.
    static const QRegularExpression re(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+\"?([A-Za-z_][A-Za-z0-9_]*)\"?(\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression join(QStringLiteral("\\bjoin\\b|^\\s*,"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch() || join.match(m.captured(2)).hasMatch())
        return QString();
    return m.captured(1);
}

void Query::clearFields()
{
    m_fields.clear();
    m_rows.clear();
    m_rowIds.clear();
    m_buffer.clear();
    // Only the handlers bound to field positions go; m_pendingHandlers keeps them by name so that
    // open() can bind them again.
    m_handlers.clear();
    m_current = -1;
    m_eof = m_bof = true;
}

void Query::open()
{
    // Does nothing on an open dataset, so new parameters need a close() first. A DbError from the
    // statement leaves the state Inactive, since m_state changes only after the rows are read.
    if (isOpen())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    clearFields();
    m_liveTable = detectLiveTable(m_sql);
    QString sql = m_sql;
    if (!m_liveTable.isEmpty()) {
        // "select *" becomes "select rowid, *" so rows can be written back.
        static const QRegularExpression star(QStringLiteral("^\\s*select\\s+\\*"),
                                             QRegularExpression::CaseInsensitiveOption);
        sql.replace(star, QStringLiteral("select _rowid_, *"));
    }
    Statement st(*m_db, sql);
    st.bind(m_params);
    // Skips the added row id, so field i is result column i + 1 for a live table and column i
    // otherwise.
    const int first = m_liveTable.isEmpty() ? 0 : 1;
    const int count = st.columnCount();
    const TableDef *def = nullptr;
    TableDef liveDef;
    if (!m_liveTable.isEmpty()) {
        try {
            liveDef = schema::tableFor(m_liveTable);
            def = &liveDef;
        } catch (const DbError &) {
            def = nullptr;
        }
    }
    for (int i = first; i < count; ++i) {
        Field f;
        f.m_query = this;
        f.m_index = i - first;
        f.m_name = st.columnName(i);
        const char *decl = sqlite3_column_decltype(st.get(), i);
        const QString declType = decl ? QString::fromLatin1(decl).toUpper() : QString();
        // The schema's definition wins over the declared type and also brings the spelling of the
        // name and the size limit that coerce() applies.
        if (const ColumnDef *c = def ? def->column(f.m_name) : nullptr) {
            f.m_name = c->name;
            f.m_type = c->type;
            f.m_size = c->size;
        } else if (declType.contains("REAL") || declType.contains("FLOA") ||
                   declType.contains("DOUB")) {
            f.m_type = ColumnType::Float;
        } else if (declType.contains("INT")) {
            f.m_type = ColumnType::Integer;
        }
        m_fields.append(f);
    }
    bool typesFromData = def == nullptr;
    while (st.step()) {
        QVector<QVariant> row(count - first);
        for (int i = first; i < count; ++i)
            row[i - first] = st.column(i);
        if (first)
            m_rowIds.append(st.column(0).toLongLong());
        if (typesFromData) {
            // An expression column has no declared type: take it from the first row.
            for (int i = 0; i < row.size(); ++i) {
                if (sqlite3_column_decltype(st.get(), i + first))
                    continue;
                if (row[i].typeId() == QMetaType::Double)
                    m_fields[i].m_type = ColumnType::Float;
                else if (row[i].typeId() == QMetaType::LongLong)
                    m_fields[i].m_type = ColumnType::Integer;
            }
            // Done once: a null in the first row leaves that field with its default type.
            typesFromData = false;
        }
        m_rows.append(row);
    }
    // Stored fields come first and calculated ones follow, so post() can cut the buffer at
    // m_storedCount and calculate() can find its slots from it.
    m_storedCount = m_fields.size();
    for (const CalcDef &c : m_calcDefs) {
        Field f;
        f.m_query = this;
        f.m_index = m_fields.size();
        f.m_name = c.name;
        f.m_type = c.type;
        f.m_calculated = true;
        m_fields.append(f);
    }
    m_handlers.resize(m_fields.size());
    for (const auto &h : m_pendingHandlers)
        if (Field *f = findField(h.first))
            m_handlers[f->m_index].append(h.second);
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    loadCurrent();
    if (afterOpen)
        afterOpen(*this);
    emit stateChanged();
}

void Query::close()
{
    if (m_state == State::Inactive)
        return;
    clearFields();
    m_state = State::Inactive;
    emit stateChanged();
}

int Query::execSql()
{
    if (isOpen())
        close();
    Statement st(*m_db, m_sql);
    st.bind(m_params);
    while (st.step()) {
    }
    // sqlite3_changes() counts the rows of the last completed INSERT, UPDATE or DELETE on the
    // connection, so the result means something only for such SQL.
    return sqlite3_changes(m_db->handle());
}

void Query::loadCurrent()
{
    // Position -1 leaves the stored fields null, which is how an empty result reads.
    m_buffer = QVector<QVariant>(m_fields.size());
    if (m_current >= 0 && m_current < m_rows.size()) {
        const auto &row = m_rows[m_current];
        for (int i = 0; i < row.size(); ++i)
            m_buffer[i] = row[i];
    }
    m_eof = m_current < 0 || m_current >= m_rows.size();
    m_bof = m_current <= 0;
    calculate();
    emit recordChanged();
}

void Query::calculate()
{
    // Runs in order of definition, so a calculation can use the result of one defined earlier. The
    // bounds test covers a definition added while open, which has no field until the next open().
    for (int i = 0; i < m_calcDefs.size(); ++i) {
        const int idx = m_storedCount + i;
        if (idx < m_buffer.size())
            m_buffer[idx] = m_calcDefs[i].calc(*this);
    }
}

void Query::first()
{
    // Moving replaces the buffer, so pending changes are posted first; if post() throws, the
    // position does not change.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = m_rows.isEmpty() ? -1 : 0;
    loadCurrent();
}

void Query::next()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_current + 1 < m_rows.size()) {
        ++m_current;
        loadCurrent();
    } else {
        // The last row stays current and only the flag changes: with three rows, the third next()
        // after first() sets m_eof and leaves m_current at 2.
        m_eof = true;
    }
}

void Query::prior()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_current > 0) {
        --m_current;
        loadCurrent();
    } else {
        m_bof = true;
    }
}

void Query::last()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = m_rows.size() - 1;
    loadCurrent();
}

void Query::moveTo(int row)
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Clamped to the rows there are: with three rows, 9 becomes 2; with none, the result is -1.
    m_current = qBound(-1, row, m_rows.size() - 1);
    loadCurrent();
}

Field *Query::findField(const QString &name)
{
    // Case is ignored and the first match wins. The pointer is good only until close() or the next
    // opening, which rebuild m_fields.
    for (Field &f : m_fields)
        if (f.m_name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const Field *Query::findField(const QString &name) const
{
    return const_cast<Query *>(this)->findField(name);
}

Field &Query::fieldByName(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    throw DbError(QStringLiteral("%1: Campo '%2' não encontrado").arg(m_componentName, name));
}

const Field &Query::fieldByName(const QString &name) const
{
    return const_cast<Query *>(this)->fieldByName(name);
}

QStringList Query::fieldNames() const
{
    QStringList out;
    for (const Field &f : m_fields)
        out << f.m_name;
    return out;
}

void Query::addCalculatedField(const QString &name, ColumnType type, Calculation calc)
{
    m_calcDefs.append({name, type, std::move(calc)});
}

void Query::onFieldChange(const QString &name, FieldHandler handler)
{
    m_pendingHandlers.append({name, handler});
    if (Field *f = findField(name))
        m_handlers[f->m_index].append(handler);
}

void Query::clearFieldHandlers()
{
    m_pendingHandlers.clear();
    for (auto &h : m_handlers)
        h.clear();
}

void Query::requireLive(const char *operation) const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("%1: operação não permitida em um dataset fechado")
                          .arg(m_componentName));
    if (m_liveTable.isEmpty())
        throw DbError(QStringLiteral("%1: o resultado não pode ser alterado (%2)")
                          .arg(m_componentName, QLatin1String(operation)));
}

void Query::requireEditing() const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("%1: dataset não está em modo de edição ou inserção")
                          .arg(m_componentName));
}

QVariant Query::coerce(const Field &f, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (f.m_type) {
    case ColumnType::Float: {
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().isEmpty())
                return QVariant();
            double d = 0;
            if (!parseFloatText(v.toString(), &d))
                throw DbError(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
            return d;
        }
        return v.toDouble();
    }
    case ColumnType::Integer:
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            return QVariant();
        return v.toLongLong();
    default: {
        QString s = v.typeId() == QMetaType::Double ? formatFloatGeneral(v.toDouble()) : v.toString();
        // Text longer than the column is cut without an error: ABCDEF in a field of size 4 becomes
        // ABCD. Empty text becomes null.
        if (f.m_size > 0 && s.size() > f.m_size)
            s.truncate(f.m_size);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    }
}

void Query::setFieldValue(int index, const QVariant &v)
{
    Field &f = m_fields[index];
    // Calculated fields can be set outside edit state and raise no change events; post() does not
    // write them to the table.
    if (!f.m_calculated) {
        requireEditing();
    }
    const QVariant value = coerce(f, v);
    const QVariant old = m_buffer.value(index);
    m_buffer[index] = value;
    if (f.m_calculated)
        return;
    // An equal value stops here, which lets handlers that set each other's fields come to rest
    // once the values settle. Calculated fields are refreshed before the handlers run, so these
    // read current totals.
    const bool changed = old.isNull() != value.isNull() || old != value;
    if (!changed)
        return;
    calculate();
    for (const FieldHandler &h : m_handlers[index])
        h(m_fields[index]);
    emit fieldChanged(index);
}

void Query::edit()
{
    requireLive("edit");
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // There is no row to edit, so a new one is started; callers can tell by the Insert state.
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    m_state = State::Edit;
    emit stateChanged();
}

void Query::insert()
{
    requireLive("insert");
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_state = State::Insert;
    // Taken after the post() above, which may move m_current; cancel() returns here.
    m_insertPosition = m_current;
    m_buffer = QVector<QVariant>(m_fields.size());
    calculate();
    emit stateChanged();
    emit recordChanged();
}

void Query::post()
{
    requireEditing();
    // The hook may still change fields, as the buffer is read after it. State and rows change only
    // once the SQL has succeeded, so a failed post keeps the typed values and can be repeated.
    if (beforePost)
        beforePost(*this);
    const auto quoted = [](const QString &name) {
        return '"' + QString(name).replace('"', "\"\"") + '"';
    };
    const QString table = '"' + m_liveTable + '"';
    QVector<QVariant> row = m_buffer.mid(0, m_storedCount);
    QStringList cols;
    Params p;
    int n = 0;
    if (m_state == State::Insert) {
        QStringList marks;
        for (int i = 0; i < m_storedCount; ++i) {
            cols << quoted(m_fields[i].m_name);
            marks << QStringLiteral("?%1").arg(++n);
            p.setAt(n, m_buffer[i]);
        }
        m_db->execute("INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" +
                          marks.join(", ") + ")",
                      p);
        const qint64 rowid = m_db->lastInsertRowId();
        const int pos = m_rows.size();
        // The new row goes to the end of the list whatever the ORDER BY says; only a reopen sorts
        // it in.
        m_rows.append(row);
        m_rowIds.append(rowid);
        m_current = pos;
    } else {
        // Only the columns this dataset changed are written, so a value another
        // program stored meanwhile in any other column stays; an unchanged row
        // writes nothing at all.
        // The row must still be the one that was read: its row id, its company
        // and the old values of the changed columns. A row that another program
        // deleted or replaced meanwhile (a restore writes new rows) is not
        // written blindly, and the failure says so.
        const QVector<QVariant> &before = m_rows[m_current];
        QStringList guard;
        QVector<int> guarded;
        for (int i = 0; i < m_storedCount; ++i) {
            const QVariant &old = before.value(i);
            const QVariant &now = m_buffer[i];
            const bool key = m_fields[i].m_name.compare(QLatin1String("EMPRESA"),
                                                        Qt::CaseInsensitive) == 0;
            if (old.isNull() == now.isNull() && (now.isNull() || old == now)) {
                if (key)
                    guarded << i;
                continue;
            }
            cols << quoted(m_fields[i].m_name) + QStringLiteral(" = ?%1").arg(++n);
            p.setAt(n, now);
            guarded << i;
        }
        if (!cols.isEmpty()) {
            // With EMPRESA as the first column, one field going from 5 to 7 and row id 12, the
            // statement sets that field to ?1 where _rowid_ = ?2, EMPRESA IS ?3 and the field IS
            // ?4, bound to 7, 12, the company and 5. IS is used because = is not true between two
            // nulls.
            guard << QStringLiteral("_rowid_ = ?%1").arg(++n);
            p.setAt(n, m_rowIds[m_current]);
            for (int i : guarded) {
                guard << quoted(m_fields[i].m_name) + QStringLiteral(" IS ?%1").arg(++n);
                p.setAt(n, before.value(i));
            }
            const int written = m_db->execute("UPDATE " + table + " SET " + cols.join(", ") +
                                                  QStringLiteral(" WHERE ") +
                                                  guard.join(QStringLiteral(" AND ")),
                                              p);
            if (written != 1)
                throw DbError(QStringLiteral("O registro da tabela %1 foi excluído ou substituído "
                                             "por outro programa depois de lido; nada foi gravado. "
                                             "Feche a empresa e abra-a de novo.")
                                  .arg(m_liveTable),
                              m_liveTable);
        }
        // The next edit must be compared with what the table now holds.
        m_rows[m_current] = row;
    }
    m_state = State::Browse;
    m_eof = false;
    m_bof = m_current <= 0;
    emit stateChanged();
}

void Query::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // An abandoned insert goes back to the row that was current before it; loadCurrent() then
    // refills the buffer from m_rows.
    if (m_state == State::Insert)
        m_current = m_insertPosition;
    m_state = State::Browse;
    loadCurrent();
    emit stateChanged();
}

void Query::remove()
{
    requireLive("delete");
    // An unposted row exists only in the buffer, so there is nothing to delete from the table.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0 || m_current >= m_rows.size())
        throw DbError(QStringLiteral("%1: nenhum registro para excluir").arg(m_componentName));
    Params p;
    p.setAt(1, m_rowIds[m_current]);
    m_db->execute("DELETE FROM \"" + m_liveTable + "\" WHERE _rowid_ = ?1", p);
    m_rows.removeAt(m_current);
    m_rowIds.removeAt(m_current);
    // The following row moves up into the gap. Deleting the last of three rows takes m_current
    // from 2 to 1, and deleting the only row takes it to -1.
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    m_state = State::Browse;
    loadCurrent();
    emit stateChanged();
}

} // namespace qov
