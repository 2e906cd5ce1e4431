#pragma once
// The scales file's records that other subsystems own. Each owner installs
// itself for its record's letter; the scales file hands it the record when
// it reads one and asks it for the record's text when it writes the file.
// While no owner is installed for a letter the scales file keeps the record's
// text and writes it back as it was read.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <string_view>

struct ScalesRecordOwner
{
    virtual ~ScalesRecordOwner() = default;
    // One record as read, its letter first (at most one record's piece).
    virtual void Read(std::string_view record) = 0;
    // The record's text after the letter as the owner has it now; nothing:
    // the scales file writes what it keeps (or nothing, for a record never
    // written back).
    virtual std::optional<std::string> Text() { return std::nullopt; }
};

// The owner of the records of that letter; null while none is installed.
ScalesRecordOwner* scales_record_owner(char letter);
LinkInstallation<ScalesRecordOwner> install_scales_record_owner(char letter,
                                                                ScalesRecordOwner& owner);
