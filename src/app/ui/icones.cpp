#include "app/ui/icones.h"

#include <QFont>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Resources of a static library are registered explicitly.
static void registraRecursosShell()
{
    Q_INIT_RESOURCE(shell);
}

namespace qov {

namespace {
void garanteRecursos()
{
    static const bool feito = (registraRecursosShell(), true);
    Q_UNUSED(feito);
}
} // namespace

namespace {
// The pictures are PNG files of our own: read as such, without asking every
// image plugin of the system whether it knows the file (which loads them all).
QPixmap lePng(const QString &caminho)
{
    QImageReader leitor(caminho, "png");
    leitor.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(leitor.read());
}
} // namespace

QIcon iconeShell(const QString &nome)
{
    garanteRecursos();
    return QIcon(lePng(QStringLiteral(":/shell/icons/%1-24.png").arg(nome)));
}

QPixmap imagemDialogo(const QString &nome)
{
    garanteRecursos();
    QPixmap p = lePng(QStringLiteral(":/shell/icons/%1-48.png").arg(nome));
    return p.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon iconeListaErros(int imagem)
{
    const char *nome = nullptr;
    switch (imagem) {
    case 19:
        nome = "dialog-error";
        break;
    case 21:
        nome = "dialog-question";
        break;
    case 18:
        nome = "accessories-text-editor";
        break;
    case 23:
    case 3:
        nome = "emblem-default";
        break;
    default:
        return QIcon();
    }
    static QHash<int, QIcon> cache;
    auto it = cache.find(imagem);
    if (it == cache.end()) {
        QPixmap p = iconeShell(QLatin1String(nome)).pixmap(24, 24);
        it = cache.insert(imagem,
                          QIcon(p.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    return *it;
}

QPixmap imagemFundo()
{
    // A quiet diagonal weave in the program's blue.
    QPixmap tile(48, 48);
    tile.fill(QColor(0x3a, 0x5f, 0x8c));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x6b, 0x99), 6));
    p.drawLine(-12, 36, 36, -12);
    p.drawLine(12, 60, 60, 12);
    p.setPen(QPen(QColor(0x34, 0x57, 0x82), 2));
    p.drawLine(-12, 12, 36, 60);
    p.drawLine(12, -12, 60, 36);
    return tile;
}

QImage imagemLogo()
{
    // Drawn on white: the AND with the background leaves the white parts untouched.
    QImage logo(420, 150, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xd8, 0xe4, 0xf2));
    p.drawText(QRect(0, 0, 420, 96), Qt::AlignCenter, QStringLiteral("Qovaria"));
    f.setPixelSize(30);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 92, 420, 44), Qt::AlignCenter, QStringLiteral("2024"));
    return logo;
}

} // namespace qov
