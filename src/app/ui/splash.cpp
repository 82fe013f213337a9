/*
 * Draws the start-up window entirely with painter calls. The constructor fills the two texts,
 * fixes the size and centres the window on the primary screen; mostra then shows it and forces the
 * first drawing. paintEvent works from back to front: gradient, icon and frame, then the texts
 * through textoComSombra.
 */
#include "app/ui/splash.h"

#include "app/ui/icones.h"
#include "base/settings.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace qov {

namespace {
// White text over a black copy a few pixels lower right.
void textoComSombra(QPainter &p, const QRect &r, int flags, const QString &texto, int dx, int dy)
{
    // The shadow is drawn first so that the white text covers it where the two overlap.
    p.setPen(Qt::black);
    p.drawText(r.translated(dx, dy), flags, texto);
    p.setPen(Qt::white);
    p.drawText(r, flags, texto);
}
} // namespace

TFrmsplash::TFrmsplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frmsplash"));
    setFixedSize(475, 235);
    // The label captions are formats filled with the survey's constants.
    m_titulo = QStringLiteral("Qovaria - %1").arg(QLatin1String(settings::AnoReferencia));
    m_versao = QStringLiteral("Versão %1 - %2")
                   .arg(QLatin1String(settings::Versao), QLatin1String(settings::DataVersao));
    // Subtracting the window's own centre, (237, 117) for 475 by 235, turns the screen's centre
    // into the window's top left corner.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFrmsplash::mostra()
{
    show();
    raise();
    repaint();
    // Lets pending window events through, while clicks and keys stay queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TFrmsplash::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        repaint();
    return QWidget::event(event);
}

void TFrmsplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x2b, 0x4a, 0x74));
    g.setColorAt(1, QColor(0x12, 0x24, 0x3c));
    p.fillRect(rect(), g);
    // The 48-pixel icon keeps 40 pixels free on its right: its left edge is at 475 - 40 - 48 =
    // 387.
    p.drawPixmap(width() - 40 - 48, 24,
                 iconeShell(QStringLiteral("emblem-documents")).pixmap(48, 48));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // A one-pixel outline reaches one pixel past the given width and height, so the rectangle is
    // shrunk to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont f = font();
    // The painter keeps a copy of the font, so a change to f counts only after the next setFont.
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    textoComSombra(p, QRect(28, 22, 380, 20), Qt::AlignLeft, QStringLiteral("ZUNK"), 1, 1);
    f.setBold(false);
    p.setFont(f);
    textoComSombra(p, QRect(28, 40, 380, 20), Qt::AlignLeft,
                   QStringLiteral("Instituto ZUNK de Estatística"), 1, 1);

    f.setPixelSize(38);
    f.setBold(true);
    p.setFont(f);
    textoComSombra(p, QRect(28, 88, 420, 50), Qt::AlignLeft | Qt::AlignVCenter, m_titulo, 3, 3);
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    textoComSombra(p, QRect(30, 138, 420, 20), Qt::AlignLeft,
                   QStringLiteral("Questionário eletrônico"), 2, 1);
    f.setPixelSize(12);
    p.setFont(f);
    textoComSombra(p, QRect(28, height() - 36, 420, 18), Qt::AlignLeft, m_versao, 2, 1);
}

} // namespace qov
