#pragma once
// The scales file's records of the 2-D paste inspection: "E" (ten values
// kept and written back) and the first three values of "S" (second-image
// smoothing and its divisors). The engine program holds one of these.

#include "engine/paste/links/ScalesRecordOwners.h"

class PasteERecord final : public ScalesRecordOwner
{
public:
    void Read(std::string_view record) override;
    std::optional<std::string> Text() override;

private:
    bool read_ = false;
};

class PasteSmoothingRecord final : public ScalesRecordOwner
{
public:
    void Read(std::string_view record) override;
    // The three values; the scales file keeps the others.
    std::optional<std::string> Text() override;

private:
    bool read_ = false;
};

struct PasteScalesRecords
{
    PasteERecord e;
    PasteSmoothingRecord smoothing;
    LinkInstallation<ScalesRecordOwner> eInstalled = install_scales_record_owner('E', e);
    LinkInstallation<ScalesRecordOwner> smoothingInstalled =
        install_scales_record_owner('S', smoothing);
};
