#pragma once
// Identification of the machine and user that wrote a record (the import
// stores it with each company it creates).
#include <QString>

namespace qov
{

// The computer's network name; empty when unavailable.
QString NomeComputador();

// The logged-on user's name (at most 255 characters); "Desconhecido" when unavailable.
QString NomeUsuario();

// The first IPv4 address of the local host name in dotted form; "Desconhecido"
// when the host name cannot be resolved to an IPv4 address.
QString EnderecoIP();

// "<EnderecoIP> (<NomeComputador>) - <NomeUsuario>".
QString IdentificacaoMaquina();

} // namespace qov
