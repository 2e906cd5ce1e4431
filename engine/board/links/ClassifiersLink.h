#pragma once
// What a board load asks of the component classifiers: the board's pad
// table (cad/<board>.tpp). Until the classifiers install the link the step
// is "not available" (nothing loaded, logged once).

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct ClassifiersLink
{
    virtual ~ClassifiersLink() = default;
    // The pads loaded, -1 when the board's table was loaded already.
    virtual std::optional<int> LoadPadTable() { return std::nullopt; }
};

ClassifiersLink& classifiers_link();
LinkInstallation<ClassifiersLink> install_classifiers_link(ClassifiersLink& link);
