#pragma once
// The base classes of the main window: TFormBase (hourglass while the window is
// built, a per-window exception handler while it is active), TFormFrm, and
// TFormFrame, the MDI frame that tiles a background picture over its client
// area and draws a logo on it.
#include "app/ui/qov_application.h"

#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <functional>

namespace qov
{

class TFormBase : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormBase(QWidget *parent = nullptr);
    ~TFormBase() override;

    // While this window is active its handler replaces the application's.
    void setExceptionHandler(ExceptionHandler handler) { m_handler = std::move(handler); }

protected:
    bool event(QEvent *event) override;

private:
    void fimDaConstrucao();
    ExceptionHandler m_handler;
    ExceptionHandler m_anterior;
    bool m_handlerAtivo = false;
    bool m_construindo = true;
};

class TFormFrm : public TFormBase
{
    Q_OBJECT
public:
    explicit TFormFrm(QWidget *parent = nullptr);
};

// Where the logo goes: 0 centred, 1 top-left, 2 top-right, 3 bottom-left,
// 4 bottom-right, at the offsets from the edges.
QPoint posicaoLogo(int modo, const QSize &area, const QSize &logo, int dx, int dy);

// The MDI client area of TFormFrame: paints the background into an off-screen
// image (tiled picture or the window colour, then the logo ANDed onto it) and
// copies it to the screen.
class FrameMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit FrameMdiArea(QWidget *parent = nullptr);

    void setFundo(const QPixmap &fundo);
    void setLogo(const QImage &logo);
    void setModoLogo(int modo);
    void setDeslocamentoLogo(int dx, int dy);
    QPixmap fundo() const { return m_fundo; }
    QImage logo() const { return m_logo; }
    int modoLogo() const { return m_modoLogo; }

    // Called after each background paint with the painter on the screen.
    std::function<void(QPainter &, const QRect &)> aoPintar;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void redesenhaFundo();

    QPixmap m_fundo;
    QImage m_logo;
    QImage m_buffer;
    int m_modoLogo = 0;
    int m_dx = 10;
    int m_dy = 10;
};

class TFormFrame : public TFormFrm
{
    Q_OBJECT
public:
    explicit TFormFrame(QWidget *parent = nullptr);
    FrameMdiArea *mdiArea() const { return m_mdi; }

private:
    FrameMdiArea *m_mdi;
};

} // namespace qov
