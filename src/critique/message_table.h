#pragma once
// The built-in definitions of the 196 critique messages, by code.
namespace qov {

struct MessageDef {
    int codigo;
    const char *mensagem; // UTF-8
    const char *ajuda;    // UTF-8, without the closing sentence of justifiable messages
    bool justificavel;    // reported through ReportaJustifica
};

const MessageDef *messageDefs(int *count);

// Closing sentence of the help text of every justifiable message.
inline const char *const kFraseJustifique =
    "Caso as informações estejam corretas, clicar no botão \"JUSTIFIQUE\", e o sistema abrirá um "
    "campo específico para que seja feita a justificativa.";

} // namespace qov
