#pragma once
// The parsed documents behind configuration sections. Every section made
// from one file shares that file's ConfigDocument; the document's lock keeps
// readers (shared) and changers (exclusive) of the same document apart.
//
// Files reached through "file#path" references are parsed once and kept
// while the file stays unchanged on disk, so that repeated lookups through
// such a reference do not parse the file again.

#include "engine/frame/xml/XmlDocument.h"

#include <atomic>
#include <memory>
#include <shared_mutex>
#include <string>

struct ConfigDocument
{
    XmlDocumentHandle document;
    // Shared by readers of the document, exclusive for changes and saves.
    mutable std::shared_mutex mutex;
    // True while the document is held by the reference cache.
    std::atomic<bool> cached{false};
};

using ConfigDocumentPtr = std::shared_ptr<ConfigDocument>;

// Parses a configuration file (a Windows-style path); null when the file
// does not exist or is not well-formed XML.
ConfigDocumentPtr ParseConfigDocument(const std::string& fileName);

// As ParseConfigDocument, but a file parsed before through this call and
// unchanged since (same file, size and modification time) gives the same
// document without parsing it again.
ConfigDocumentPtr CachedConfigDocument(const std::string& fileName);

// To be called before a section changes its document: a cached document
// leaves the cache, so the next reference to its file reads the file again
// (a reference always sees the file as it is on disk).
void ForgetCachedConfigDocument(ConfigDocument& document);

// Empties the cache (tests).
void ClearConfigDocumentCache();
