#pragma once
// The questionnaire import file: one company per line, 298 ";"-separated
// fields in a fixed order. This table says which column each position fills
// and how its value is stored; the checks of each position (type, length,
// validation kind) come from the reference table T_DEF_INF.
#include <QString>
#include <QVector>

namespace qov
{

enum class ImportTable { Cad, Emp, Reg };

// How a position's value is stored once checked.
enum class StoreRule {
    Text,         // as read; "null" stores null
    TextUpper,    // upper-cased
    StreetNumber, // trimmed; anything but empty, "S/N" or a number becomes "S/N"
    ZeroNumber,   // "null" counts as 0
    Number,       // "null" stores null
    Mudativ,      // "1" -> "S", "2" -> "N", else empty
};

struct ImportPosition {
    int position; // 1-based
    QString column;
    ImportTable table;
    StoreRule rule;
};

inline constexpr int kImportFieldCount = 298;

// The 298 positions in file order.
const QVector<ImportPosition> &importPositions();

// One row of T_DEF_INF.
struct LayoutRow {
    QString tipo;    // "S" text, "F" number
    int tamanho = 0; // maximum length of a text
    QString campo;   // name shown in the log
    bool soNumeros = false;
    QString validacao; // validation kind; empty for none
};

} // namespace qov
