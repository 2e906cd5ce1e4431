/*
 * Turns the two descriptions of a package, the manifest's File elements and tar's member listings,
 * into plain lists. The manifest reader caps the count and copies the attributes but does not
 * judge them; packaging tests each name with IsBareFileName afterwards. The listing reader matches
 * names to verbose lines by position and accepts or refuses the archive as a whole, so one bad
 * member empties the list.
 */
#include "engine/results/packages/PackageContents.h"

#include "platform/paths/Paths.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace
{

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // The test lets one line more than the limit through: a longer listing stops at 100001 lines,
    // which is how ReadArchiveMembers can tell too many from exactly 100000.
    for (std::string line; std::getline(stream, line) && lines.size() <= kMostPackageFiles;)
        lines.push_back(line);
    return lines;
}

// The size of a verbose listing's member ("-rw-r--r-- 0/0 1234 2026-01-01
// 12:00 name": the third field); nothing when it is not a whole number.
std::optional<std::uint64_t> MemberSize(const std::string& line)
{
    std::istringstream fields(line);
    std::string mode, owner, size;
    if (!(fields >> mode >> owner >> size))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), value);
    // The end test refuses a number with something after it, such as "12a", where from_chars stops
    // at the "a" without an error. A value too large for 64 bits sets the error instead.
    if (error != std::errc() || end != size.data() + size.size())
        return std::nullopt;
    return value;
}

} // namespace

std::vector<PackageFile> ReadPackageFiles(const XmlDocumentHandle& document)
{
    std::vector<PackageFile> files;
    if (!document)
        return files;
    const xercesc::DOMNodeList* elements =
        document->getElementsByTagName(NarrowToXmlString("File").c_str());
    const XMLSize_t count = elements != nullptr ? elements->getLength() : 0;
    const XmlString source = NarrowToXmlString("Source");
    const XmlString name = NarrowToXmlString("Name");
    for (XMLSize_t i = 0; i < count && files.size() < kMostPackageFiles; ++i)
    {
        const auto* element = static_cast<const xercesc::DOMElement*>(elements->item(i));
        files.push_back({DomStringToString(element->getAttribute(source.c_str())),
                         DomStringToString(element->getAttribute(name.c_str()))});
    }
    return files;
}

bool IsBareFileName(const std::string& name)
{
    return kyv::paths::IsSafeName(name);
}

bool ReadArchiveMembers(const std::string& names, const std::string& verbose,
                        std::vector<std::string>& members, std::string& refused)
{
    members = Lines(names);
    const std::vector<std::string> kinds = Lines(verbose);
    refused.clear();
    // The loop below reads both lists with one index, so their lengths must agree.
    if (members.size() > kMostPackageFiles || members.size() != kinds.size())
    {
        refused = members.size() > kMostPackageFiles ? "more members than a package holds"
                                                     : "the listings disagree";
        members.clear();
        return false;
    }
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        // A plain file's line starts with '-'; links ('h', 'l'), folders and
        // devices are refused, as is any name with a folder part.
        if (kinds[i].empty() || kinds[i][0] != '-' || !IsBareFileName(members[i]))
        {
            refused = members[i];
            members.clear();
            return false;
        }
        // What the members unpack to, added up, stays within a package's
        // bound.
        const std::optional<std::uint64_t> size = MemberSize(kinds[i]);
        // Comparing with the remaining room avoids a sum that could wrap, and bytes never passes
        // the limit, so the subtraction cannot wrap either. With 2000000000 bytes counted,
        // 147483648 of the 2147483648 remain, and a member of 150000000 is refused.
        if (!size || *size > kLargestPackageBytes - bytes)
        {
            refused = size ? kPackageTooLarge : members[i];
            members.clear();
            return false;
        }
        bytes += *size;
    }
    return true;
}
