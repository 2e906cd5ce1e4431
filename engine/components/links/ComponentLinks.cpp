#include "engine/components/links/ComponentLinks.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<PasteChecksLink> pasteChecksSlot;
constinit LinkSlot<BoardRunLink> boardRunSlot;
constinit LinkSlot<TypeEditorLink> typeEditorSlot;

#define COMPONENT_LINK_OFF(what) KYV_FEATURE_OFF("component algorithms", "inspection", what)

} // namespace

std::optional<int> PasteChecksLink::LaserLineCrossing(int, int, int, int, char)
{
    COMPONENT_LINK_OFF("laser-line crossing check of a pad row");
    return std::nullopt;
}

bool BoardRunLink::ColourBoxProfile(int, int, int, int, int, int, bool, int*, int)
{
    COMPONENT_LINK_OFF("colour box profiles");
    return false;
}

void BoardRunLink::SegmentProfiles(int, int, int, int, int, int, int)
{
    COMPONENT_LINK_OFF("segment profiles");
}

void TypeEditorLink::InspectCurDevType()
{
    COMPONENT_LINK_OFF("type editor's inspection of the current type");
}

PasteChecksLink& paste_checks_link()
{
    return pasteChecksSlot.Get();
}
LinkInstallation<PasteChecksLink> install_paste_checks_link(PasteChecksLink& link)
{
    return pasteChecksSlot.Install(link);
}
BoardRunLink& board_run_link()
{
    return boardRunSlot.Get();
}
LinkInstallation<BoardRunLink> install_board_run_link(BoardRunLink& link)
{
    return boardRunSlot.Install(link);
}
TypeEditorLink& type_editor_link()
{
    return typeEditorSlot.Get();
}
LinkInstallation<TypeEditorLink> install_type_editor_link(TypeEditorLink& link)
{
    return typeEditorSlot.Install(link);
}
