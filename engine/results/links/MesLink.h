#pragma once
// The customer's MES program and board-validation host: a panel barcode
// checked before inspection, each board or panel reported after it, and the
// host's circuit map of a board. Until that link is built nothing is
// checked or reported (logged once).

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct MesLink
{
    virtual ~MesLink() = default;
    // The MES program's answer for a barcode (0 refuses); none while not
    // available.
    virtual std::optional<int> CheckBarcode(const std::string& barcode);
    virtual void ReportBoard(const std::string& barcode, int failures, bool checked);
    // The host link's exchange of the barcode and the board's duration.
    virtual void CircuitMap(const std::string& barcode, int durationMs);
};

MesLink& mes_link();
LinkInstallation<MesLink> install_mes_link(MesLink& link);
