// The pictures that the start draws on threads of their own while it goes on
// (the splash, the toolbar icons, the logo) are, pixel for pixel, those the
// windows draw themselves without them.
#include "app/ui/icones.h"
#include "app/ui/splash.h"

#include <QImage>
#include <QStringList>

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
