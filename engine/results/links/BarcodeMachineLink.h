#pragma once
// What the serial barcode reader asks of the machine I/O: whether the PLC's
// output 27 ("Waiting for Good BC signal") is on, the 1000 ms pulses of the
// good-barcode outputs (6 rail 1, 29 rail 2), and the barcode-triggered
// width adjustment. Without machine I/O there is no output to ask and
// nothing is pulsed or scheduled.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct BarcodeMachineLink
{
    virtual ~BarcodeMachineLink() = default;
    // Output 27's state; none without machine I/O.
    virtual std::optional<bool> WaitingForGoodBarcode() { return std::nullopt; }
    // True when the pulse started.
    virtual bool PulseOutput(int /*output*/, int /*milliseconds*/) { return false; }
    // False when the adjustment refuses the board (rail 1 or 2; -1 unknown).
    virtual bool ScheduleAWAMove(const std::string& /*barcode*/, int /*rail*/) { return false; }
    // False when barcode-triggered adjustment cannot be turned on.
    virtual bool InitialiseBarcodeTriggeredAWA() { return false; }
};

BarcodeMachineLink& barcode_machine_link();
LinkInstallation<BarcodeMachineLink> install_barcode_machine_link(BarcodeMachineLink& link);
