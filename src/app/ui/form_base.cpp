#include "app/ui/form_base.h"

#include "base/ui/cursor_stack.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace qov
{

TFormBase::TFormBase(QWidget *parent) : QMainWindow(parent)
{
    // The hourglass stays until the derived windows have been built as well.
    CursorStack().Push(Qt::WaitCursor);
    // A zero timer fires once the event loop runs, after the derived constructors have returned;
    // popping the cursor here would end the hourglass too early.
    QTimer::singleShot(0, this, &TFormBase::fimDaConstrucao);
}

TFormBase::~TFormBase()
{
    // Covers a window destroyed before the timer fired; m_construindo makes a second call do
    // nothing, so the cursor is popped once.
    fimDaConstrucao();
    if (m_handlerAtivo)
        qov::setExceptionHandler(m_anterior);
}

void TFormBase::fimDaConstrucao()
{
    if (!m_construindo)
        return;
    m_construindo = false;
    CursorStack().Pop();
}

bool TFormBase::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_handler && !m_handlerAtivo) {
        // The handler in force is kept so that deactivation, or the destructor, can put it back.
        m_anterior = exceptionHandler();
        qov::setExceptionHandler(m_handler);
        m_handlerAtivo = true;
    } else if (event->type() == QEvent::WindowDeactivate && m_handlerAtivo) {
        qov::setExceptionHandler(m_anterior);
        m_handlerAtivo = false;
    }
    return QMainWindow::event(event);
}

TFormFrm::TFormFrm(QWidget *parent) : TFormBase(parent)
{
    Ampulheta ampulheta;
}

QPoint posicaoLogo(int modo, const QSize &area, const QSize &logo, int dx, int dy)
{
    const int w = area.width(), h = area.height();
    const int lw = logo.width(), lh = logo.height();
    switch (modo) {
    case 1:
        return {dx, dy};
    case 2:
        return {w - lw - dx, dy};
    case 3:
        return {dx, h - lh - dy};
    case 4:
        return {w - lw - dx, h - lh - dy};
    default:
        return {(w - lw) / 2, (h - lh) / 2}; // C++ division truncates toward zero
    }
}

FrameMdiArea::FrameMdiArea(QWidget *parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("ClientHandle"));
}

void FrameMdiArea::setFundo(const QPixmap &fundo)
{
    m_fundo = fundo;
    redesenhaFundo();
}

void FrameMdiArea::setLogo(const QImage &logo)
{
    // The AND needs an opaque picture: transparent parts become white (no change).
    QImage opaque(logo.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, logo);
    p.end();
    m_logo = logo.isNull() ? QImage() : opaque;
    redesenhaFundo();
}

void FrameMdiArea::setModoLogo(int modo)
{
    m_modoLogo = modo;
    redesenhaFundo();
}

void FrameMdiArea::setDeslocamentoLogo(int dx, int dy)
{
    m_dx = dx;
    m_dy = dy;
    redesenhaFundo();
}

void FrameMdiArea::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        redesenhaFundo();
    QMdiArea::changeEvent(event);
}

void FrameMdiArea::redesenhaFundo()
{
    m_buffer = QImage();
    viewport()->update();
}

// The background with its logo is composed once for the area's size; a paint
// copies the part it needs.
void FrameMdiArea::paintEvent(QPaintEvent *event)
{
    const QRect area = viewport()->rect();
    if (area.isEmpty())
        return;
    if (m_buffer.size() != area.size()) {
        m_buffer = QImage(area.size(), QImage::Format_RGB32);
        QPainter p(&m_buffer);
        if (!m_fundo.isNull())
            p.drawTiledPixmap(area, m_fundo);
        else
            p.fillRect(area, palette().color(QPalette::Window));
        if (!m_logo.isNull()) {
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawImage(posicaoLogo(m_modoLogo, area.size(), m_logo.size(), m_dx, m_dy), m_logo);
        }
    }
    QPainter screen(viewport());
    const QRect parte = event->rect() & area;
    screen.drawImage(parte.topLeft(), m_buffer, parte);
    if (aoPintar)
        aoPintar(screen, area);
}

TFormFrame::TFormFrame(QWidget *parent) : TFormFrm(parent)
{
    Ampulheta ampulheta;
    m_mdi = new FrameMdiArea(this);
    setCentralWidget(m_mdi);
}

} // namespace qov
