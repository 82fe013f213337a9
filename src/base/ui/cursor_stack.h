#pragma once
// The program's cursor stack: the screen shows the top entry; the bottom entry
// (the normal cursor) is never removed, so popping more often than pushing
// leaves the normal cursor.
#include <Qt>

namespace qov {

class TCursorStack {
public:
    static constexpr int kCapacidade = 21;

    TCursorStack();
    void Push(Qt::CursorShape cursor);
    Qt::CursorShape Pop();
    Qt::CursorShape top() const { return m_itens[m_count - 1]; }
    int count() const { return m_count; }

private:
    void mostra() const;
    Qt::CursorShape m_itens[kCapacidade];
    int m_count = 1;
};

TCursorStack &CursorStack();

// Shows the hourglass for the lifetime of the guard (also when an exception leaves).
class Ampulheta {
public:
    Ampulheta() { CursorStack().Push(Qt::WaitCursor); }
    ~Ampulheta() { CursorStack().Pop(); }
    Ampulheta(const Ampulheta &) = delete;
    Ampulheta &operator=(const Ampulheta &) = delete;
};

} // namespace qov
