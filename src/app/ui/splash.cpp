#include "app/ui/splash.h"

#include "app/ui/icones.h"
#include "base/settings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

#include <future>

namespace qov
{

namespace
{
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

// What the picture depends on: the program's file (any other build may draw
// it otherwise), the font and the texts. A copy on the disk made for anything
// else is drawn again.
QByteArray chaveDoDesenho(const QFont &fonte, const QString &arquivoDoPrograma)
{
    const QFileInfo programa(arquivoDoPrograma);
    return QStringLiteral("qovinf-splash\n%1x%2 rgb32\nQt %3\n%4 %5 %6\n%7\n%8\n%9\n")
        .arg(kLargura)
        .arg(kAltura)
        .arg(QLatin1String(qVersion()), programa.absoluteFilePath())
        .arg(programa.size())
        .arg(programa.lastModified().toMSecsSinceEpoch())
        .arg(fonte.key(), tituloSplash(), versaoSplash())
        .toUtf8();
}

QImage desenhaSplash(const QFont &fonte)
{
    QImage imagem(kLargura, kAltura, QImage::Format_RGB32);
    QPainter p(&imagem);
    desenha(p, imagem.rect(), fonte, imagemShell24(QStringLiteral("emblem-documents")),
            tituloSplash(), versaoSplash());
    return imagem;
}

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
    // The picture covers the whole window: no background is painted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    const QString copia = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString programa = QCoreApplication::applicationFilePath();
    desenhoPronto() =
        std::async(std::launch::async, [fonte, copia, programa] {
            DesenhoPronto d{desenhoGuardado(fonte, programa,
                                            copia.isEmpty()
                                                ? QString()
                                                : copia + QStringLiteral("/splash.img")),
                            fonte.key()};
            // The main window's text, in the application's font and its bold:
            // the font files are opened here, beside the splash's showing.
            QFont negrito = fonte;
            negrito.setBold(true);
            QFontMetrics(fonte).horizontalAdvance(QStringLiteral("Pronto..."));
            QFontMetrics(negrito).horizontalAdvance(QStringLiteral("Pronto..."));
            return d;
        }).share();
}

QImage TFrmsplash::desenhoGuardado(const QFont &fonte, const QString &arquivo)
{
    return desenhoGuardado(fonte, QCoreApplication::applicationFilePath(), arquivo);
}

QImage TFrmsplash::desenhoGuardado(const QFont &fonte, const QString &programa,
                                   const QString &arquivo)
{
    const QByteArray chave = chaveDoDesenho(fonte, programa);
    const qsizetype bytes = qsizetype(kLargura) * kAltura * 4;
    if (arquivo.isEmpty())
        return desenhaSplash(fonte);
    QFile lido(arquivo);
    if (lido.open(QIODevice::ReadOnly) && lido.size() == chave.size() + bytes &&
        lido.read(chave.size()) == chave) {
        QImage imagem(kLargura, kAltura, QImage::Format_RGB32);
        if (imagem.sizeInBytes() == bytes &&
            lido.read(reinterpret_cast<char *>(imagem.bits()), bytes) == bytes)
            return imagem;
    }
    lido.close();
    const QImage imagem = desenhaSplash(fonte);
    // Kept for the next start; without it that start draws the picture again.
    QDir().mkpath(QFileInfo(arquivo).path());
    QSaveFile guardado(arquivo);
    if (imagem.sizeInBytes() == bytes && guardado.open(QIODevice::WriteOnly) &&
        guardado.write(chave) == chave.size() &&
        guardado.write(reinterpret_cast<const char *>(imagem.constBits()), bytes) == bytes)
        guardado.commit();
    return imagem;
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
    // Lets pending window events through, while clicks and keys stay queued.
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
