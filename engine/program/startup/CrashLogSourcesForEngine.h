#pragma once
// The crash log's system variables: the older code's version text, the view
// file of the board loaded and the component library's database.

#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderCodeServices.h"
#include "engine/frame/links/CrashLogLink.h"

class CrashLogSourcesForEngine final : public CrashLogLink
{
public:
    std::optional<std::string> SoftwareRevision() override
    {
        const char* version = older_code_identity().versionText;
        return version != nullptr ? std::optional<std::string>(version) : std::nullopt;
    }
    std::optional<std::string> BoardName() override { return std::string(get_view_file_name()); }
    std::optional<std::string> DatabaseName() override
    {
        std::string name;
        get_database_info(&name);
        return name;
    }
};
