#include "delivery/transmissor.h"

#include "base/settings.h"
#include "base/text_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace qov
{

QString caminhoTransmissor()
{
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("QOV_TRANSMITTER"));
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(settings::programFolder()).filePath(QStringLiteral("qov-transmissor"));
}

QString enderecoPaginaEntrega()
{
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("QOV_DELIVERY_URL"));
    if (!fromEnv.isEmpty())
        return fromEnv;
    return settings::webBaseUrl() + QStringLiteral("/UploadPesquisa");
}

QStringList argumentosEnvio(const QString &arquivo)
{
    return {arquivo};
}

QStringList argumentosRecibo(const QString &ano, const QString &cnpj, const QString &pesquisa,
                             const QString &tipo)
{
    return {QStringLiteral("-c"), ano, cnpj, pesquisa, tipo};
}

QString verificaCnpjRecibo(const QString &digitos)
{
    const QString cnpj = digitos.trimmed();
    if (cnpj.size() != 14 || !SoDigitos(cnpj))
        return QStringLiteral("CNPJ Incompleto.");
    if (cnpj.mid(8, 4) == QLatin1String("0000"))
        return QStringLiteral("Sufixo inválido.");
    if (!CnpjValido(cnpj))
        return QStringLiteral("CNPJ Inválido.");
    return QString();
}

bool iniciaTransmissor(const QString &programa, const QStringList &argumentos, QString *erro)
{
    const QFileInfo info(programa);
    if (!info.isFile()) {
        *erro = QStringLiteral("Transmissor não encontrado: ") + QDir::toNativeSeparators(programa);
        return false;
    }
    if (!info.isExecutable() || !QProcess::startDetached(programa, argumentos)) {
        *erro = QStringLiteral("Não foi possível iniciar o transmissor: ") +
                QDir::toNativeSeparators(programa);
        return false;
    }
    return true;
}

} // namespace qov
