#pragma once
// The economic and regional chapters (05 to 15) as data: for each chapter its
// title, columns and rows, and every item with its code, variable, width,
// input rule and whether it is a derived total. The chapter windows are
// built from this table; the navigation finds a field by its name
// "db" + chapter code + variable.
#include <QString>
#include <QStringList>
#include <QVector>

namespace qov
{

// Key rule of an entry field (the families of the chapter windows).
enum class InputRule {
    Numbers,      // digits, Backspace, Ctrl+C, Ctrl+V of an integer; Enter moves on
    StrictDigits, // digits, Backspace; Enter moves on; nothing else, no clipboard keys
    Letters,      // anything but digits; a paste holding a digit is refused
};

enum class ChapterSource { Emp, Reg };

// A caption that may depend on the reference year: "{Y}" stands for the
// year, "{Y-1}" for the year before. `name` is the label's object name.
struct ChapterText {
    QString text;
    QString name;
};

struct ChapterItem {
    QString code;     // printed item code ("021A"); empty for unnumbered fields
    QString variable; // column of the dataset ("V0021A")
    int row = 0;
    int column = 0; // -1: the field stands where the row's label would be
    int width = 12; // characters that may be typed
    InputRule rule = InputRule::Numbers;
    bool total = false;
};

// A yellow balloon shown while a field has the focus.
struct ChapterHint {
    QString variable;
    int width = 385;
    int height = 240;
    QStringList lines;
};

struct ChapterDef {
    QString code;        // "005", "12A", "13B"
    QString className;   // "TmdiEmp005"
    QString formCaption; // "II - Informações da Empresa"
    QStringList title;   // the bold chapter title, one entry per line
    QStringList notes;   // explanatory labels under the title
    ChapterSource source = ChapterSource::Emp;
    bool savesOnClose = true;
    ChapterText heading;          // a caption above the columns ("Ano de {Y}")
    QVector<ChapterText> columns; // column headers (empty: one unnamed value column)
    QStringList columnNotes;      // a second, smaller line under each header
    QVector<ChapterText> rows;    // row labels
    QVector<int> totalRows;       // rows shown as totals (bold)
    QVector<ChapterItem> items;   // in entry (tab) order
    QString hintName;             // object name of the balloon ("HintAtiv")
    QVector<ChapterHint> hints;
    QString introduction; // shown when the chapter opens from the outline
    QStringList footnotes;
};

const QVector<ChapterDef> &chapterDefs();
// The chapter with this code (case-insensitive), nullptr when none.
const ChapterDef *chapterDef(const QString &code);
// "db" + chapter code + variable: the entry field's object name.
QString chapterFieldName(const QString &chapterCode, const QString &variable);
// A chapter text with the year placeholders resolved for `year` ("2024").
QString chapterText(const QString &text, const QString &year);

// The most digits a numeric column of the questionnaire takes: the width of
// its entry field (persons 6, money 12, ...), 3 for the activities'
// percentages; 0 for any other column.
int numberDigits(const QString &column);
// Whether a value's whole part has more digits than its column takes (leading
// zeros and the sign do not count); always false for a column without a width.
bool exceedsDigits(const QString &column, double value);

} // namespace qov
