#pragma once
// The pictures of the program: icons from the resources, and the background
// tile, logo and splash picture drawn at start.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace qov {

// A toolbar-size icon of the resources by its theme name ("document-new").
QIcon iconeShell(const QString &nome);
// Its picture as a pixmap holds it (premultiplied alpha); any thread may ask.
QImage imagemShell24(const QString &nome);
// A 32 x 32 dialog picture by its theme name ("dialog-warning").
QPixmap imagemDialogo(const QString &nome);
// The 16 x 16 picture of an error-list image index (19, 21, 18, 23, 3).
QIcon iconeListaErros(int imagem);

QPixmap imagemFundo(); // the tile of the main window's background
QImage imagemLogo();   // the logo drawn on it (white where it leaves the background)

// Reads the toolbar icons and draws the logo on a thread of its own, once the
// application exists, while the start goes on; iconeShell and imagemLogo then
// take them from there. aguardaImagensShell() waits for that thread (before
// the application goes).
void antecipaImagensShell();
void aguardaImagensShell();

} // namespace qov
