#pragma once
// What a package holds as the reload reads it: the manifest's File
// elements and the archive's member listing, both checked and bounded
// before anything is extracted or copied.

#include "engine/frame/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PackageFile
{
    std::string source; // the folder the file came from
    std::string name;   // its bare name
};

// Bounds of one package: its File elements and its archive members, and the
// size of its manifest.
inline constexpr std::size_t kMostPackageFiles = 100000;
inline constexpr std::uint64_t kLargestManifest = 32u << 20;
// What the members of one package unpack to, added up, and the reason a
// listing past it is refused with.
inline constexpr std::uint64_t kLargestPackageBytes = std::uint64_t{2} << 30;
inline constexpr const char* kPackageTooLarge = "more bytes than a package holds";

// Name and Source of every File element, in document order (empty texts
// for absent attributes); at most kMostPackageFiles.
std::vector<PackageFile> ReadPackageFiles(const XmlDocumentHandle& document);

// A name fit to stand in an archive and in a folder: one plain file name.
bool IsBareFileName(const std::string& name);

// The archive's members from the two listings of tar ("-tf": one name a
// line; "-tvf --numeric-owner": the same members with their kind first and
// their size third). True, with the names, when every member is a plain
// file with a bare name and a readable size, and the sizes add up to at most
// kLargestPackageBytes; otherwise false with the first refused member (or
// the reason) in `refused`.
bool ReadArchiveMembers(const std::string& names, const std::string& verbose,
                        std::vector<std::string>& members, std::string& refused);
