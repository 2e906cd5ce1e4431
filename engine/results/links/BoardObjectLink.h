#pragma once
// What the results ask of the board object (the interface object at place
// 1): the panels' results text and the board template's name, which the
// event actions' messages carry. Empty while there is no board object.

#include "engine/frame/links/LinkSlot.h"

#include <string>

struct BoardObjectLink
{
    virtual ~BoardObjectLink() = default;
    virtual std::string PanelResults() { return {}; }
    virtual std::string BoardName() { return {}; }
};

BoardObjectLink& board_object_link();
LinkInstallation<BoardObjectLink> install_board_object_link(BoardObjectLink& link);
