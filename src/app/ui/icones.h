#pragma once
// The pictures of the program: icons from the resources, and the background
// tile, logo and splash picture drawn at start.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace qov {

// A toolbar-size icon of the resources by its theme name ("document-new").
QIcon iconeShell(const QString &nome);
// A 32 x 32 dialog picture by its theme name ("dialog-warning").
QPixmap imagemDialogo(const QString &nome);
// The 16 x 16 picture of an error-list image index (19, 21, 18, 23, 3).
QIcon iconeListaErros(int imagem);

QPixmap imagemFundo(); // the tile of the main window's background
QImage imagemLogo();   // the logo drawn on it (white where it leaves the background)

} // namespace qov
