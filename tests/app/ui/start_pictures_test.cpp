// The pictures that the start draws on threads of their own while it goes on
// (the splash, the toolbar icons, the logo) are, pixel for pixel, those the
// windows draw themselves without them.
#include "app/ui/icones.h"
#include "app/ui/splash.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qov;

TEST(ImagensAntecipadas, SaoAsQueAsJanelasDesenhamSozinhas)
{
    const QStringList icones = {"document-new", "emblem-documents", "dialog-warning",
                                "application-exit", "edit-copy"};
    QList<QImage> iconesDiretos;
    for (const QString &nome : icones)
        iconesDiretos << iconeShell(nome).pixmap(24, 24).toImage();
    const QImage logoDireto = imagemLogo();
    QImage splashDireto;
    {
        TFrmsplash splash;
        ASSERT_TRUE(TFrmsplash::desenhoAntecipado(splash.font()).isNull());
        splashDireto = splash.grab().toImage();
    }

    antecipaImagensShell();
    TFrmsplash::antecipaDesenho();
    aguardaImagensShell();
    TFrmsplash::aguardaDesenho();

    for (int i = 0; i < icones.size(); ++i)
        EXPECT_EQ(iconeShell(icones[i]).pixmap(24, 24).toImage(), iconesDiretos[i])
            << icones[i].toStdString();
    EXPECT_EQ(imagemLogo(), logoDireto);
    TFrmsplash splash;
    // The window copies the picture drawn ahead, and it is the same.
    ASSERT_FALSE(TFrmsplash::desenhoAntecipado(splash.font()).isNull());
    EXPECT_EQ(splash.grab().toImage(), splashDireto);
}

// A later start takes the splash picture from the copy an earlier start left,
// but only one made for the same font: another is drawn again and replaced.
TEST(ImagensAntecipadas, OSplashGuardadoServeSoParaAMesmaFonte)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("cache/splash.img"));
    TFrmsplash splash;
    const QImage direto = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QImage primeiro = TFrmsplash::desenhoGuardado(splash.font(), arquivo);
    EXPECT_EQ(primeiro, direto);
    QFile guardado(arquivo);
    ASSERT_TRUE(guardado.open(QIODevice::ReadWrite));
    const QByteArray bytes = guardado.readAll();
    ASSERT_GT(bytes.size(), primeiro.sizeInBytes());

    // The copy is what the next start shows: marked, the mark comes back.
    const qint64 inicioDosPixels = bytes.size() - primeiro.sizeInBytes();
    ASSERT_TRUE(guardado.seek(inicioDosPixels));
    guardado.write(QByteArray(4 * 10, char(0x7f)));
    guardado.close();
    const QImage lido = TFrmsplash::desenhoGuardado(splash.font(), arquivo);
    EXPECT_EQ(lido.pixel(0, 0), qRgb(0x7f, 0x7f, 0x7f));
    EXPECT_EQ(lido.pixel(10, 0), direto.pixel(10, 0));

    // Another font: drawn again, and the copy replaced by the new picture.
    QFont outra = splash.font();
    outra.setPixelSize(outra.pixelSize() > 0 ? outra.pixelSize() + 3 : 20);
    const QImage redesenhado = TFrmsplash::desenhoGuardado(outra, arquivo);
    EXPECT_NE(redesenhado.pixel(0, 0), qRgb(0x7f, 0x7f, 0x7f));
    EXPECT_EQ(TFrmsplash::desenhoGuardado(outra, arquivo), redesenhado);
    const qint64 tamanho = QFileInfo(arquivo).size();

    // A cut copy is no picture: drawn again and written whole.
    ASSERT_TRUE(guardado.open(QIODevice::ReadWrite));
    ASSERT_TRUE(guardado.resize(tamanho - 1));
    guardado.close();
    EXPECT_EQ(TFrmsplash::desenhoGuardado(outra, arquivo), redesenhado);
    EXPECT_EQ(QFileInfo(arquivo).size(), tamanho);
}
