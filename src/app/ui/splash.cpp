#include "app/ui/splash.h"

#include "app/ui/icones.h"
#include "base/settings.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <future>

namespace qov {

namespace {
constexpr int kLargura = 475;
constexpr int kAltura = 235;

QString tituloSplash()
{
    return QStringLiteral("Qovaria - %1").arg(QLatin1String(settings::AnoReferencia));
}

QString versaoSplash()
{
    return QStringLiteral("Versão %1 - %2")
        .arg(QLatin1String(settings::Versao), QLatin1String(settings::DataVersao));
}

// White text over a black copy a few pixels lower right.
void textoComSombra(QPainter &p, const QRect &r, int flags, const QString &texto, int dx, int dy)
{
    p.setPen(Qt::black);
    p.drawText(r.translated(dx, dy), flags, texto);
    p.setPen(Qt::white);
    p.drawText(r, flags, texto);
}

// The window's picture, on the widget itself or on an image of its size.
void desenha(QPainter &p, const QRect &rect, QFont f, const QImage &emblema, const QString &titulo,
             const QString &versao)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, rect.height());
    g.setColorAt(0, QColor(0x2b, 0x4a, 0x74));
    g.setColorAt(1, QColor(0x12, 0x24, 0x3c));
    p.fillRect(rect, g);
    p.drawImage(rect.width() - 40 - 48, 24, emblema);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawRect(rect.adjusted(0, 0, -1, -1));

    const auto fonte = [&p, &f](int pixels, bool negrito) {
        f.setPixelSize(pixels);
        f.setBold(negrito);
        p.setFont(f);
    };
    fonte(13, true);
    textoComSombra(p, QRect(28, 22, 380, 20), Qt::AlignLeft, QStringLiteral("ZUNK"), 1, 1);
    fonte(13, false);
    textoComSombra(p, QRect(28, 40, 380, 20), Qt::AlignLeft,
                   QStringLiteral("Instituto ZUNK de Estatística"), 1, 1);
    fonte(38, true);
    textoComSombra(p, QRect(28, 88, 420, 50), Qt::AlignLeft | Qt::AlignVCenter, titulo, 3, 3);
    fonte(14, false);
    textoComSombra(p, QRect(30, 138, 420, 20), Qt::AlignLeft,
                   QStringLiteral("Questionário eletrônico"), 2, 1);
    fonte(12, false);
    textoComSombra(p, QRect(28, rect.height() - 36, 420, 18), Qt::AlignLeft, versao, 2, 1);
}

struct DesenhoPronto {
    QImage imagem;
    QString fonte; // the key of the font it was drawn with
};

std::shared_future<DesenhoPronto> &desenhoPronto()
{
    static std::shared_future<DesenhoPronto> desenho;
    return desenho;
}
} // namespace

TFrmsplash::TFrmsplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frmsplash"));
    setFixedSize(kLargura, kAltura);
    // The label captions are formats filled with the survey's constants.
    m_titulo = tituloSplash();
    m_versao = versaoSplash();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFrmsplash::antecipaDesenho()
{
    if (desenhoPronto().valid())
        return;
    // Read here, in the thread that owns the application: the font a widget
    // gets by default; the emblem is read by the thread.
    const QFont fonte = QApplication::font();
    desenhoPronto() =
        std::async(std::launch::async, [fonte] {
            DesenhoPronto d{QImage(kLargura, kAltura, QImage::Format_RGB32), fonte.key()};
            QPainter p(&d.imagem);
            desenha(p, d.imagem.rect(), fonte, imagemShell24(QStringLiteral("emblem-documents")),
                    tituloSplash(), versaoSplash());
            return d;
        }).share();
}

void TFrmsplash::aguardaDesenho()
{
    if (desenhoPronto().valid())
        desenhoPronto().wait();
}

void TFrmsplash::mostra()
{
    show();
    raise();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TFrmsplash::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        repaint();
    return QWidget::event(event);
}

QImage TFrmsplash::desenhoAntecipado(const QFont &fonte)
{
    if (!desenhoPronto().valid())
        return QImage();
    const DesenhoPronto &d = desenhoPronto().get();
    return d.fonte == fonte.key() ? d.imagem : QImage();
}

void TFrmsplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage pronto = desenhoAntecipado(font());
    if (pronto.size() == size() && devicePixelRatio() == 1) {
        p.drawImage(0, 0, pronto);
        return;
    }
    desenha(p, rect(), font(),
            iconeShell(QStringLiteral("emblem-documents")).pixmap(48, 48).toImage(), m_titulo,
            m_versao);
}

} // namespace qov
