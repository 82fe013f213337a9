/*
 * Routes an exception thrown out of an event handler to one replaceable handler slot, which falls
 * back to the error box while it is empty.
 */
#include "app/ui/qov_application.h"

#include "base/messages.h"
#include "data/db_error.h"

namespace qov {

namespace {
ExceptionHandler &handlerSlot()
{
    static ExceptionHandler handler;
    return handler;
}
} // namespace

void mostraExcecao(const std::exception &e)
{
    // A DbError brings its own QString message; the text of other exceptions is decoded as local
    // 8-bit.
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        CaixaErro(db->message());
    else
        CaixaErro(QString::fromLocal8Bit(e.what()));
}

ExceptionHandler exceptionHandler()
{
    return handlerSlot() ? handlerSlot() : ExceptionHandler(&mostraExcecao);
}

void setExceptionHandler(ExceptionHandler handler)
{
    handlerSlot() = std::move(handler);
}

QovApplication::QovApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QovApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        exceptionHandler()(e);
    }
    // Reached after an exception: the event counts as not handled.
    return false;
}

} // namespace qov
