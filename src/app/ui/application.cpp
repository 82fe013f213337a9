#include "app/ui/application.h"

#include "data/settings.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

namespace qov {

int runDesktopProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Qovaria - %1").arg(settings::AnoReferencia));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

} // namespace qov
