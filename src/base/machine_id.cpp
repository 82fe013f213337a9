/*
 * Builds a one-line description of the machine from its address, host name and user name. Each
 * part is looked up on its own at every call, and a failed address or user lookup yields a fixed
 * word, so the line is still produced.
 */
#include "base/machine_id.h"

#include <QSysInfo>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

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
    // Uses the effective user id; USER is consulted when the account entry gives no name.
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
    char host[256] = {};
    // The size passed leaves the last zero byte untouched, so the name stays terminated even if it
    // is cut.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0])
        return kUnknown;
    addrinfo hints = {};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return kUnknown;
    char text[INET_ADDRSTRLEN] = {};
    const auto *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    // The address points into the found list, so it must be turned into text before that is freed.
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return ok ? QString::fromLatin1(text) : kUnknown;
}

QString IdentificacaoMaquina()
{
    return QStringLiteral("%1 (%2) - %3").arg(EnderecoIP(), NomeComputador(), NomeUsuario());
}

} // namespace qov
