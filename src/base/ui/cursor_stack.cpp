/*
 * Keeps nested cursor requests in a fixed array and shows the top one through the application's
 * override cursor. Push and Pop change the array first and then call mostra, which reads it.
 */
#include "base/ui/cursor_stack.h"

#include <QCursor>
#include <QGuiApplication>

namespace qov {

TCursorStack::TCursorStack()
{
    m_itens[0] = Qt::ArrowCursor;
}

void TCursorStack::Push(Qt::CursorShape cursor)
{
    // Deeper nesting than the stack holds keeps replacing the top entry.
    if (m_count < kCapacidade)
        ++m_count;
    m_itens[m_count - 1] = cursor;
    mostra();
}

Qt::CursorShape TCursorStack::Pop()
{
    if (m_count > 1)
        --m_count;
    mostra();
    return top();
}

void TCursorStack::mostra() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Back at the bottom entry, every override is removed, including one set outside this stack.
    if (m_count == 1) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(top()));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(top()));
    }
}

TCursorStack &CursorStack()
{
    static TCursorStack stack;
    return stack;
}

} // namespace qov
