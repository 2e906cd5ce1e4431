// Colour inspection and the chip classifier at the current location: the
// colour switch, an operator's verdict taught to the colour tables, whether
// the working type is classified, and the classifier's verdict confirmed.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/cominterfaces/database/board/CurrentLocation.h"
#include "engine/cominterfaces/database/oldercode/OlderRunAccess.h"
#include "engine/cominterfaces/links/OperatorEditsLink.h"
#include "engine/components/classifier/MvcFalseFails.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include <mutex>

using namespace kyv::cominterfaces;

namespace
{

// The flag of a type whose components the chip classifier judges.
constexpr int kClassifiedTypeFlag = 4;

} // namespace

int CIDatabase::IsUsingColor(bool* value)
{
    operator_edits_link().ReinspectCurrentComponent(1);
    *value = do_colour != 0;
    return 0;
}

int CIDatabase::InsertIntoColorFalseFailTable(const std::string& name, bool IsGood)
{
    if (LoadedBoardLocation(Services().units, name))
        check_and_insert_colour_ff_into_luts(name, IsGood ? 1 : 0);
    return 0;
}

int CIDatabase::IsMvcForCurrentTypeEnabled(bool* Enabled)
{
    *Enabled = false;
    const std::string type = location_.Current().workingType;
    if (type.empty())
        return 0;
    std::lock_guard lock(legacy_type_library_mutex());
    const int index = find_dev_type(type.c_str());
    *Enabled =
        index >= 0 && (dev_types[index].params[dev_param::kCamData] & kClassifiedTypeFlag) != 0;
    return 0;
}

int CIDatabase::ConfirmMvcResult(bool fIsGood)
{
    const CurrentLocation current = location_.Current();
    if (current.name.empty() || current.workingType.empty())
        return 0;
    // A location not classified last is inspected again first.
    const OlderRunAccess run("IDatabase::ConfirmMvcResult");
    if (run.Granted())
        reinspect_for_mvc(current.name, current.workingType, fIsGood);
    return 0;
}
