#pragma once
// Plugs the delivery windows into the main window's commands: the export
// window, the transmit window and the receipt window.

namespace qov
{

struct ShellFeatures;

void installDeliveryFeatures(ShellFeatures &features);

} // namespace qov
