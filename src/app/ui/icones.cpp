#include "app/ui/icones.h"

#include <QDir>
#include <QFont>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <future>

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
QImage leImagemPng(const QString &caminho)
{
    QImageReader leitor(caminho, "png");
    leitor.setAutoDetectImageFormat(false);
    return leitor.read();
}

QPixmap lePng(const QString &caminho)
{
    return QPixmap::fromImage(leImagemPng(caminho));
}

QString caminhoIcone24(const QString &nome)
{
    return QStringLiteral(":/shell/icons/%1-24.png").arg(nome);
}

QImage desenhaLogo()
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

struct ImagensProntas {
    QHash<QString, QImage> icones; // the 24 px pictures by theme name, as read
    QImage logo;
};

ImagensProntas leImagensShell()
{
    // The main window's menu bar reads a picture of the style asking every
    // image plugin of the system whether it knows the file, which loads them
    // all: here they are loaded meanwhile, the same way.
    QImageReader(caminhoIcone24(QStringLiteral("emblem-documents"))).format();
    ImagensProntas r;
    const QString sufixo = QStringLiteral("-24.png");
    const QStringList arquivos =
        QDir(QStringLiteral(":/shell/icons")).entryList({QLatin1Char('*') + sufixo}, QDir::Files);
    for (const QString &arquivo : arquivos) {
        const QString nome = arquivo.chopped(sufixo.size());
        r.icones.insert(nome, leImagemPng(caminhoIcone24(nome)));
    }
    r.logo = desenhaLogo();
    return r;
}

std::shared_future<ImagensProntas> &imagensAntecipadas()
{
    static std::shared_future<ImagensProntas> imagens;
    return imagens;
}
} // namespace

void antecipaImagensShell()
{
    if (imagensAntecipadas().valid())
        return;
    garanteRecursos();
    imagensAntecipadas() = std::async(std::launch::async, &leImagensShell).share();
}

void aguardaImagensShell()
{
    if (imagensAntecipadas().valid())
        imagensAntecipadas().wait();
}

QIcon iconeShell(const QString &nome)
{
    garanteRecursos();
    if (imagensAntecipadas().valid()) {
        const QImage lida = imagensAntecipadas().get().icones.value(nome);
        if (!lida.isNull())
            return QIcon(QPixmap::fromImage(lida));
    }
    return QIcon(lePng(caminhoIcone24(nome)));
}

QImage imagemShell24(const QString &nome)
{
    garanteRecursos();
    return leImagemPng(caminhoIcone24(nome)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    if (imagensAntecipadas().valid())
        return imagensAntecipadas().get().logo;
    return desenhaLogo();
}

} // namespace qov
