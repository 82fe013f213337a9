#pragma once
// The hand-over to the transmitter, the separate program that sends a
// delivery file to the institute and fetches the delivery receipt. It lies
// beside the desktop program unless the setting QOV_TRANSMITTER names it; it is
// started detached with an argument list (never through a shell) and nothing
// comes back from it.
#include <QString>
#include <QStringList>

namespace qov
{

// QOV_TRANSMITTER, or "qov-transmissor" in the program's folder.
QString caminhoTransmissor();

// ZUNK's Internet delivery page (QOV_DELIVERY_URL, or the service's base
// address followed by "/UploadPesquisa").
QString enderecoPaginaEntrega();

// Sending a file: its path as the one argument.
QStringList argumentosEnvio(const QString &arquivo);
// Fetching the receipt: "-c", year, 14-digit CNPJ, survey code, type.
QStringList argumentosRecibo(const QString &ano, const QString &cnpj, const QString &pesquisa,
                             const QString &tipo);

// The receipt window's checks of the typed CNPJ digits, in order: the error
// text ("CNPJ Incompleto.", "Sufixo inválido.", "CNPJ Inválido."), empty when
// the CNPJ may be asked for.
QString verificaCnpjRecibo(const QString &digitos);

// The folder of the last delivery file written in this session (the home
// folder before one is written): where the transmit window looks first.
QString pastaEntrega();
void lembraPastaEntrega(const QString &arquivo);

// Whether the transmitter program is there to be started.
bool transmissorPresente(const QString &programa);

// The question asked when the transmitter is missing: the file to send, the
// folder that holds it, and the offer to open the delivery page instead.
QString perguntaEnvioSemTransmissor(const QString &programa, const QString &arquivo);
// The same for the receipt, which the delivery page also gives.
QString perguntaReciboSemTransmissor(const QString &programa);

// Starts the transmitter; on failure answers false with the error text naming its path.
bool iniciaTransmissor(const QString &programa, const QStringList &argumentos, QString *erro);

} // namespace qov
