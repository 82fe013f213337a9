#pragma once
// The desktop program's application object: an exception that escapes an event
// handler is shown in the error box instead of ending the program. The active
// window may put its own handler in place of the application's.
#include <QApplication>
#include <exception>
#include <functional>

namespace qov {

using ExceptionHandler = std::function<void(const std::exception &)>;

class QovApplication : public QApplication {
    Q_OBJECT
public:
    QovApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The handler in force (the active window's or the application's).
ExceptionHandler exceptionHandler();
// Installs a handler; an empty one puts the application's default back.
void setExceptionHandler(ExceptionHandler handler);
// The application's default: the error box with the exception's text.
void mostraExcecao(const std::exception &e);

} // namespace qov
