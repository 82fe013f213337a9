/*
 * Builds one line of text from the machine's IPv4 address, its host name and the user's account
 * name. An address or user that can't be found becomes "Desconhecido".
 */
#include "app/machine_id.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace qov
{

namespace
{
const QString kUnknown = QStringLiteral("Desconhecido");
}

QString NomeComputador()
{
    // The name buffer of the platform holds 260 characters and a terminator.
    return QSysInfo::machineHostName().left(260);
}

QString NomeUsuario()
{
    QString name;
    // The effective user id decides; USER counts only when the password database gives no name.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        return kUnknown;
    return name.left(255);
}

QString EnderecoIP()
{
    const QString host = QHostInfo::localHostName();
    if (host.isEmpty())
        return kUnknown;
    // Blocks until the lookup ends; a failed one has no addresses and falls to kUnknown.
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return kUnknown;
}

QString IdentificacaoMaquina()
{
    return QStringLiteral("%1 (%2) - %3").arg(EnderecoIP(), NomeComputador(), NomeUsuario());
}

} // namespace qov
