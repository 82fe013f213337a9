#pragma once
// The lock message: the activity chapter posts it to the main window (and the
// main window on to the questionnaire window) while an operation on its fields
// is pending. WParam 1 unlocks, any other value locks; the text names the
// pending operation and is copied when the event is made.
#include <QCoreApplication>
#include <QEvent>
#include <QString>

namespace qov {

inline const QEvent::Type WM_BLOQUEIO = static_cast<QEvent::Type>(QEvent::User + 200);

class BloqueioEvent : public QEvent {
public:
    BloqueioEvent(int wParam, const QString &operacao)
        : QEvent(WM_BLOQUEIO), m_wParam(wParam), m_operacao(operacao)
    {
    }
    int wParam() const { return m_wParam; }
    bool desbloqueia() const { return m_wParam == 1; }
    QString operacao() const { return m_operacao; }

private:
    int m_wParam;
    QString m_operacao;
};

// Posts the lock message to `target` (it takes effect when the event loop next runs).
inline void postBloqueio(QObject *target, int wParam, const QString &operacao)
{
    if (target)
        QCoreApplication::postEvent(target, new BloqueioEvent(wParam, operacao));
}

} // namespace qov
