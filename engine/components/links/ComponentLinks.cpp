/*
 * Gives the default answers of the component links and holds one slot for each link type. An
 * algorithm fetches its link through the accessor and calls a virtual method; an owner passes its
 * own derived object to the matching install function. The bodies here do no work: they return
 * none or false where a result is due, and most of them report the feature as off. A derived link
 * that overrides only some methods keeps these bodies for the rest.
 */
#include "engine/components/links/ComponentLinks.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

// constinit makes the compiler reject a slot that needs run-time initialisation, so a link may be
// installed from another file's static initialiser whatever the order.
constinit LinkSlot<PasteChecksLink> pasteChecksSlot;
constinit LinkSlot<BoardRunLink> boardRunSlot;
constinit LinkSlot<TypeEditorLink> typeEditorSlot;
constinit LinkSlot<ColourPresenceLink> colourPresenceSlot;
constinit LinkSlot<SavedImageRunLink> savedImageRunSlot;

#define COMPONENT_LINK_OFF(what) KYV_FEATURE_OFF("component algorithms", "inspection", what)

} // namespace

std::optional<int> PasteChecksLink::LaserLineCrossing(int, int, int, int, char)
{
    COMPONENT_LINK_OFF("laser-line crossing check of a pad row");
    return std::nullopt;
}

// The profile buffer is not written here, so a caller must test the result before reading it.
bool BoardRunLink::ColourBoxProfile(int, int, int, int, int, int, bool, int*, int)
{
    COMPONENT_LINK_OFF("colour box profiles");
    return false;
}

void BoardRunLink::SegmentProfiles(int, int, int, int, int, int, int)
{
    COMPONENT_LINK_OFF("segment profiles");
}

std::optional<int> BoardRunLink::RecolourBox(int, int, int, int)
{
    COMPONENT_LINK_OFF("colour-plane recolouring of a box");
    return std::nullopt;
}

bool BoardRunLink::InspectComponentAgain(const std::string&)
{
    COMPONENT_LINK_OFF("inspecting a component once more");
    return false;
}

// False also means that the end offsets in the results are unchanged.
bool BoardRunLink::SoicSkewShift(AlgResults&, int, bool)
{
    COMPONENT_LINK_OFF("SOIC end shift for the board's rotation");
    return false;
}

// None keeps a missing count apart from a true count of zero.
std::optional<int> BoardRunLink::BoardCount()
{
    COMPONENT_LINK_OFF("board count");
    return std::nullopt;
}

std::optional<int> ColourPresenceLink::ColourPresenceCheck(int, int, int, int, const std::string&,
                                                           const std::string&)
{
    COMPONENT_LINK_OFF("colour presence check");
    return std::nullopt;
}

std::optional<std::array<int, 4>> ColourPresenceLink::LastCheckedBox()
{
    COMPONENT_LINK_OFF("last colour-checked box");
    return std::nullopt;
}

bool ColourPresenceLink::LearnLastBox(int)
{
    COMPONENT_LINK_OFF("colour presence tables' learning");
    return false;
}

bool ColourPresenceLink::SaveTables()
{
    COMPONENT_LINK_OFF("saving of the colour presence tables");
    return false;
}

// Answers none without reporting the feature as off, unlike SetTrainingMode, so reading the mode
// leaves no log entry.
std::optional<int> ColourPresenceLink::TrainingMode()
{
    return std::nullopt;
}

void ColourPresenceLink::SetTrainingMode(int)
{
    COMPONENT_LINK_OFF("colour training mode");
}

// The flag is dropped without a report; there is no table here for it to act on.
void ColourPresenceLink::SetUseColour(bool) {}

void ColourPresenceLink::ClearTables()
{
    COMPONENT_LINK_OFF("clearing of the colour presence tables");
}

void SavedImageRunLink::AddStatisticsValues(const int*, int)
{
    COMPONENT_LINK_OFF("saved-image run statistics");
}

bool SavedImageRunLink::AutoImageRunActive()
{
    COMPONENT_LINK_OFF("saved-image run state");
    return false;
}

void TypeEditorLink::InspectCurDevType()
{
    COMPONENT_LINK_OFF("type editor's inspection of the current type");
}

PasteChecksLink& paste_checks_link()
{
    return pasteChecksSlot.Get();
}
// The slot gets a reference, not a copy, so the link object must outlive its installation.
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
ColourPresenceLink& colour_presence_link()
{
    return colourPresenceSlot.Get();
}
LinkInstallation<ColourPresenceLink> install_colour_presence_link(ColourPresenceLink& link)
{
    return colourPresenceSlot.Install(link);
}
SavedImageRunLink& saved_image_run_link()
{
    return savedImageRunSlot.Get();
}
LinkInstallation<SavedImageRunLink> install_saved_image_run_link(SavedImageRunLink& link)
{
    return savedImageRunSlot.Install(link);
}
TypeEditorLink& type_editor_link()
{
    return typeEditorSlot.Get();
}
LinkInstallation<TypeEditorLink> install_type_editor_link(TypeEditorLink& link)
{
    return typeEditorSlot.Install(link);
}
