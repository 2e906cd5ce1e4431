#include "engine/cominterfaces/options/CIOptions.h"

#include "engine/cominterfaces/links/PyramidSettingLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/settings/XmlValueLists.h"

namespace
{

// The action-on-failure setting without immediate action.
constexpr int kNoImmediateAction = 2;

} // namespace

int CIOptions::GetInspGraphicsMode(int* mode)
{
    *mode = insp_graphics_mode().load();
    return 0;
}

int CIOptions::SetInspGraphicsMode(int mode)
{
    insp_graphics_mode() = mode;
    return 0;
}

int CIOptions::GetMaxAllowedErrors(int* maxAllowedErrors)
{
    InspectionUnit* unit = theInspectionUnit();
    if (unit == nullptr || !unit->IsInitialised())
        return 0;
    if (const InspectionControl* control = unit->GetInspectionControl())
        *maxAllowedErrors = control->GetMaxAllowedErrors();
    return 0;
}

int CIOptions::GetMaxSavedErrorImages(int* maxSavedErrorImages)
{
    *maxSavedErrorImages = error_image_settings().maxSavedImages;
    return 0;
}

int CIOptions::SetMaxSavedErrorImages(int maxSavedErrorImages)
{
    error_image_settings().maxSavedImages = maxSavedErrorImages;
    return 0;
}

int CIOptions::GetSetAOFEnabled(bool* aofEnabled, bool set)
{
    int& setting = older_config().noImmediateActionOnFailure;
    if (set)
        setting = *aofEnabled ? kNoImmediateAction : 0;
    *aofEnabled = setting == kNoImmediateAction;
    return 0;
}

int CIOptions::GeneralLog(const std::string& functionName, int indentIncrement,
                          const std::string& userString)
{
    LogMessage(functionName.c_str(), "vb", LOG_LEVEL_GUI, indentIncrement, "%s",
               userString.c_str());
    return 0;
}

int CIOptions::GetGeneralLogLevel(int* logLevel)
{
    *logLevel = get_log_mask();
    return 0;
}

int CIOptions::SetGeneralLogLevel(int logLevel)
{
    set_log_mask(logLevel, true);
    return 0;
}

int CIOptions::GetProXMLValues(std::vector<std::string>* tags, std::vector<std::string>* values)
{
    kyv::paste::XmlValueLists lists = kyv::paste::ReadProXmlValues();
    *tags = std::move(lists.tags);
    *values = std::move(lists.values);
    return 0;
}

int CIOptions::IsPyramidFileEnabled(bool* pyramidEnabled)
{
    *pyramidEnabled = pyramid_setting_link().PyramidSetting() == kPyramidFileSetting;
    return 0;
}
