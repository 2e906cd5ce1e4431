// Every text id the GUI's code names (a window's caption step, a message's
// text) is in the string table in English and in French: a window that
// asks for a missing one shows nothing there. The walk over every window
// sees only what the windows ask for when shown; this looks at the code.

#include "gui/strings/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace
{

// The ids written as numbers in the calls that look a text up, with the
// first file naming each.
std::map<int, std::string> IdsNamedInTheCode()
{
    static const std::regex lookUp(R"(\b(TextOrEmpty|LoadText|TextStep)\(\s*([0-9]{1,5})\b)");
    std::map<int, std::string> ids;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KYV_GUI_SOURCE_DIR))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string code = text.str();
        for (std::sregex_iterator found(code.begin(), code.end(), lookUp), end; found != end;
             ++found)
            ids.emplace(std::stoi((*found)[2].str()), entry.path().filename().string());
    }
    return ids;
}

TEST(StringIds, EveryIdTheCodeNamesIsInBothLanguages)
{
    const std::map<int, std::string> ids = IdsNamedInTheCode();
    // The scan finds the code's look-ups (hundreds of them), not nothing.
    ASSERT_GT(ids.size(), 500u);
    for (const auto& [id, file] : ids)
        for (const int offset : {gui::strings::kEnglish, gui::strings::kFrench})
            EXPECT_TRUE(gui::strings::TextAt(id + offset).has_value())
                << "string " << id + offset << " (named in " << file << ") is not in the table";
}

} // namespace
