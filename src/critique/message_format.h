#pragma once
// Message formatting in the style the critique texts are written in: "%s",
// "%d", "%f" with an optional argument index ("%0:s"), width and precision
// ("%.3d", "%1.2f"), "%%" for a percent sign. Numbers use the Brazilian
// decimal comma and no thousands separator ("5,00").
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qov {

QString FormataMensagem(const QString &format, const QVariantList &args);

// Trim as the messages count characters: every character up to the blank is cut
// from both ends.
QString TrimTexto(const QString &text);

} // namespace qov
