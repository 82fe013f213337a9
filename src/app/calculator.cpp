/*
 * Splits PATH into folders, tries a fixed list of program names against them in order and launches
 * the first hit detached. Separate result values let the caller tell an empty PATH from a missing
 * program or a failed launch.
 */
#include "app/calculator.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace qov {

const QStringList &calculadorasConhecidas()
{
    static const QStringList names = {"gnome-calculator",  "kcalc",         "galculator",
                                      "mate-calc",         "qalculate-gtk", "xfce4-calculator",
                                      "deepin-calculator", "speedcrunch",   "xcalc"};
    return names;
}

QString localizaCalculadora(const QStringList &searchPath)
{
    // findExecutable searches the system's own PATH when its list is empty, so an empty list must
    // be answered here.
    if (searchPath.isEmpty())
        return QString();
    for (const QString &name : calculadorasConhecidas()) {
        const QString found = QStandardPaths::findExecutable(name, searchPath);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

ResultadoCalculadora iniciaCalculadora(QString *programa)
{
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    const QStringList dirs = path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    if (dirs.isEmpty())
        return ResultadoCalculadora::SemCaminho;
    const QString calc = localizaCalculadora(dirs);
    // Filled before the launch, so a failed start still reports its path.
    if (programa)
        *programa = calc;
    if (calc.isEmpty())
        return ResultadoCalculadora::NaoEncontrada;
    return QProcess::startDetached(calc, QStringList()) ? ResultadoCalculadora::Iniciada
                                                        : ResultadoCalculadora::FalhaAoIniciar;
}

} // namespace qov
