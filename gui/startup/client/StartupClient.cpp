/*
 * Wraps engine calls for the start-up so that callers see Qt and plain C++ values. Nearly every
 * method follows one path: Need picks the engine interface, the call fills local variables, Check
 * raises the error of a failed result, and only then are the locals converted and returned. A
 * failing call therefore hands back no half-filled value. The methods keep no state of their own
 * between calls.
 */
#include "gui/startup/client/StartupClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

QString StartupClient::Version() const
{
    kyv::com::Bstr version;
    Check(Need(&EngineInterfaces::kt4).GetVersion(&version));
    return FromEngineText(version);
}

QString StartupClient::InstallationRoot() const
{
    kyv::com::Bstr root;
    Check(Need(&EngineInterfaces::kt4).GetZQXRoot(&root));
    return FromEngineText(root);
}

QString StartupClient::RegistryRoot() const
{
    kyv::com::Bstr root;
    Check(Need(&EngineInterfaces::kt4).GetRegistryRoot(&root));
    return FromEngineText(root);
}

// Failure has two routes. A failed call raises through Check, while a call that succeeds can still
// report a start-up error, which comes back in the Connection with its text. Callers must look at
// error as well as handle the raised one.
StartupClient::Connection StartupClient::Initialise(std::int32_t displayWindow,
                                                    std::int32_t listBox) const
{
    ::StartupError error = kyvOK;
    kyv::com::Bstr errorText;
    Check(Need(&EngineInterfaces::kt4).InitialiseKT4(displayWindow, listBox, &error, &errorText));
    return {error, FromEngineText(errorText)};
}

void StartupClient::Release() const
{
    Check(Need(&EngineInterfaces::kt4).ReleaseKT4());
}

// Both numbers are cast to the engine's enums without a range test, so the caller must pass the
// engine's own values.
void StartupClient::SetInspectionMode(int mode, int rail) const
{
    Check(Need(&EngineInterfaces::kt4)
              .SetInspectionMode(static_cast<::InspectionMode>(mode), static_cast<::Rail>(rail)));
}

void StartupClient::SetInspectionModeOpto(int mode) const
{
    Check(Need(&EngineInterfaces::kt4).SetInspectionModeOpto(static_cast<::InspectionMode>(mode)));
}

// The starting value only initialises the variable; it does not stand in for a failed read, since
// Check raises before the return.
int StartupClient::ApplicationMode() const
{
    ::ApplicationMode mode = AppFiducial;
    Check(Need(&EngineInterfaces::kt4).GetApplicationMode(&mode));
    return mode;
}

void StartupClient::SetMessagePipeAsActive() const
{
    Check(Need(&EngineInterfaces::kt4).SetMessagePipeAsActive());
}

void StartupClient::AnswerMessage(int response) const
{
    Check(
        Need(&EngineInterfaces::kt4).MessagePipeResponse(static_cast<::MessageResponse>(response)));
}

// Unlike AnswerMessage, this passes the number on as it is, with no enum between.
void StartupClient::AnswerListQuestion(int selected) const
{
    Check(Need(&EngineInterfaces::kt4).MessagePipeBigResponse(selected));
}

int StartupClient::GeneralLogLevel() const
{
    std::int32_t level = 0;
    Check(Need(&EngineInterfaces::options).GetGeneralLogLevel(&level));
    return level;
}

void StartupClient::LoadAlternativeTypes() const
{
    Check(Need(&EngineInterfaces::database).LoadAlternativeTypes());
}

// Leaves out Check so that a failed save comes back as a plain HRESULT; a caller that cares about
// the outcome must test it.
HRESULT StartupClient::SaveAlternativeTypes() const
{
    return Need(&EngineInterfaces::database).SaveAlternativeTypes();
}

QString StartupClient::BoardTemplate() const
{
    kyv::com::Bstr board;
    Check(Need(&EngineInterfaces::board).GetBoardTemplate(&board));
    return FromEngineText(board);
}

// One engine call fills all three values, so they come from the same answer. The braces fill the
// struct by position, so their order must follow its members.
StartupClient::InspectionSummary StartupClient::SummaryDataOnInspections() const
{
    kyv::com::Bstr repFile;
    kyv::com::Bstr barcode;
    std::int32_t boardsInspected = 0;
    Check(Need(&EngineInterfaces::database)
              .GetSummaryDataOnInspections(&repFile, &barcode, &boardsInspected));
    return {FromEngineText(repFile), FromEngineText(barcode), boardsInspected};
}

int StartupClient::RefPlaneVendor() const
{
    std::int32_t vendor = 0;
    Check(Need(&EngineInterfaces::calibration).GetRefPlaneVendor(&vendor));
    return vendor;
}

// Takes the vendor as a number, the form in which RefPlaneVendor gives it.
QString StartupClient::RefPlaneVendorName(int vendor) const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::calibration).GetRefPlaneVendorName(vendor, &name));
    return FromEngineText(name);
}

void StartupClient::SetListBox(std::int32_t token) const
{
    Check(Need(&EngineInterfaces::display).SetListBox(token));
}

bool StartupClient::IsOffline() const
{
    // COM's true is -1, not 1, so the answer is compared with VARIANT_FALSE and any other value
    // counts as offline.
    VARIANT_BOOL offline = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect).IsOffline(&offline));
    return offline != VARIANT_FALSE;
}

// There is no result to test: the call either returns normally or raises the engine's error.
void StartupClient::CheckPLCProgramIsValid() const
{
    Check(Need(&EngineInterfaces::calibration).CheckPLCProgramIsValid());
}

} // namespace gui
