// Feeds one input as a package manifest and as the two member listings of
// tar (the text split at its first form feed: names, then kinds). Nothing
// accepted may hold more than a package's bound or a name that is not bare.

#include "engine/results/packages/PackageContents.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    kyv::fuzz::WriteInput("data/BPackage.xml", data, size);
    XmlDocumentHandle document;
    if (ParseXmlFile("c:\\zqx\\data\\BPackage.xml", document, kLargestManifest) &&
        ReadPackageFiles(document).size() > kMostPackageFiles)
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\f');
    const std::string names = text.substr(0, split);
    const std::string kinds = split == std::string::npos ? names : text.substr(split + 1);
    std::vector<std::string> members;
    std::string refused;
    if (ReadArchiveMembers(names, kinds, members, refused))
        for (const std::string& member : members)
            if (!IsBareFileName(member) || member.find("..") == 0)
                std::abort();
    return 0;
}
