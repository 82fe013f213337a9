/*
 * Finds and starts the transmitter program, and supplies the texts and the web address offered
 * when it is missing. Two environment variables override the program's path and the delivery page.
 * The folder of the last delivery file is kept in memory for the whole process and is lost when it
 * ends.
 */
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
    // A variable that is set but empty counts as not set.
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

// The length check comes first, so the later ones work on exactly 14 digits. Characters 9 to 12
// are the branch number: "12345678000195" has 0001 there and goes on to CnpjValido, while
// "12345678000000" has 0000 and stops at the suffix error.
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

namespace
{
// A static inside the function is created on first use and gives the reader and the writer below
// the same string.
QString &ultimaPastaEntrega()
{
    static QString pasta;
    return pasta;
}
} // namespace

QString pastaEntrega()
{
    const QString pasta = ultimaPastaEntrega();
    // The folder may have been deleted or unmounted since it was remembered, so it is checked on
    // each call.
    return !pasta.isEmpty() && QFileInfo(pasta).isDir() ? pasta : QDir::homePath();
}

void lembraPastaEntrega(const QString &arquivo)
{
    ultimaPastaEntrega() = QFileInfo(arquivo).absolutePath();
}

bool transmissorPresente(const QString &programa)
{
    return QFileInfo(programa).isFile();
}

QString perguntaEnvioSemTransmissor(const QString &programa, const QString &arquivo)
{
    const QFileInfo info(arquivo);
    return QStringLiteral("Transmissor não encontrado: ") + QDir::toNativeSeparators(programa) +
           QStringLiteral("\r\n\r\nO arquivo ") + info.fileName() +
           QStringLiteral(" está gravado na pasta ") +
           QDir::toNativeSeparators(info.absolutePath()) +
           QStringLiteral(".\r\nEle pode ser enviado pela página de entrega do ZUNK: ") +
           enderecoPaginaEntrega() +
           QStringLiteral("\r\n\r\nDeseja abrir a página de entrega agora?");
}

QString perguntaReciboSemTransmissor(const QString &programa)
{
    return QStringLiteral("Transmissor não encontrado: ") + QDir::toNativeSeparators(programa) +
           QStringLiteral("\r\n\r\nO recibo de entrega também pode ser obtido na página de "
                          "entrega do ZUNK: ") +
           enderecoPaginaEntrega() +
           QStringLiteral("\r\n\r\nDeseja abrir a página de entrega agora?");
}

// `erro` must point to a string and is written only on failure. A true answer means that the
// process was started, not that anything was sent or received.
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
