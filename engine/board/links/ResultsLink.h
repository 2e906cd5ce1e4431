#pragma once
// What the board code needs of the results subsystem for the board map:
// duplicate results and the colour code of a row's result. Until that
// subsystem installs its link nothing is available (no result colours).

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct ResultsLink
{
    virtual ~ResultsLink() = default;
    virtual std::optional<bool> HasDuplicateResult(const std::string& /*rowName*/)
    {
        return std::nullopt;
    }
    // Colour code letter of the row's result in a result display mode.
    virtual std::optional<char> ResultColourCode(int /*row*/, int /*mode*/) { return std::nullopt; }
};

ResultsLink& results_link();
LinkInstallation<ResultsLink> install_results_link(ResultsLink& link);
