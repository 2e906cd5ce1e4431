#pragma once
// The backup sets of a backup configuration: every FileDetails element of
// the document, in document order. A set's children are read at positions
// 1, 3, 5 ... (each element is expected after one text node, as an
// indented file with one element per line has it); SourceDirectory gives
// the source folder, FilesToSave the entries (its children again at odd
// positions, attributes "name" and "targetdir"), any other element the
// default target folder. A set without a folder keeps the previous set's.

#include "engine/frame/xml/XmlDocument.h"

#include <cstddef>
#include <string>
#include <vector>

struct BackupEntry
{
    std::string name;      // a file name, or a pattern holding "*"
    std::string targetDir; // empty: the set's default target folder
};

struct BackupSet
{
    std::string sourceDir;
    std::string targetDir;
    std::vector<BackupEntry> entries;
};

// Bounds of what one configuration may hold; what lies beyond is not read.
inline constexpr std::size_t kMostBackupSets = 4096;
inline constexpr std::size_t kMostBackupEntries = 65536;

// An empty list for a null document.
std::vector<BackupSet> ReadBackupSets(const XmlDocumentHandle& document);
