#pragma once
// What the error-image code needs of other subsystems: the board run's
// barcode, report number and board name, the component library's database
// name, the machine's colour flag, the results' acceptance criteria and host
// link, the saved-component inspection, the older code's current location
// and its text prompt. Until installed, the answers are empty and the
// optional steps are skipped.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

namespace kyv::image
{

struct ErrorImageServices
{
    virtual ~ErrorImageServices() = default;
    virtual std::string BoardBarcode() { return {}; }
    virtual int ReportFileNumber() { return 0; }
    virtual std::string BoardName() { return {}; }
    virtual std::string ComponentDatabaseName() { return {}; }
    virtual bool IsColourMachine() { return false; }
    // The board barcode, also announced to the host where one is linked.
    virtual std::string AnnounceBoardBarcode() { return BoardBarcode(); }
    // 0 when the location's committed result passes its criteria; nothing
    // when it cannot be checked.
    virtual std::optional<int> CheckLocationAgainstCriteria(const std::string& /*location*/)
    {
        return std::nullopt;
    }
    // Inspects a saved component image again where its tile is shown.
    virtual void InspectSavedTile(const std::string& /*path*/, int /*x*/, int /*y*/) {}
    virtual void SetCurrentLocationAndType(const std::string& /*location*/,
                                           const std::string& /*type*/)
    {
    }
    // The older code's text prompt: the running request's text, else the
    // answer stays as it is (the default).
    virtual void RequestName(const std::string& /*prompt*/, std::string& /*answer*/) {}
};

} // namespace kyv::image

// The older image and inspection code names it at global scope.
using kyv::image::ErrorImageServices;
ErrorImageServices& error_image_services();
LinkInstallation<ErrorImageServices> install_error_image_services(ErrorImageServices& services);
