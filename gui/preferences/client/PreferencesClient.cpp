/*
 * Carries the preference window's requests for the board, options, calibration and view parts of
 * the engine. A method picks its interface with Need, makes one call on it, and passes the result
 * to Check, which raises the run-time error of a failure. Results travel through locals preset to
 * a default, so a call that succeeds without writing anything returns that default. The Start
 * methods return a request id at once; the work itself goes on in the engine.
 */
#include "gui/preferences/client/PreferencesClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

#include <QStringList>

namespace gui
{

bool PreferencesClient::IsDualFilesEnabled() const
{
    // COM's VARIANT_TRUE is -1, not 1, so the result is compared with VARIANT_FALSE and never with
    // 1 or true.
    VARIANT_BOOL enabled = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::board).IsDualFilesEnabled(&enabled));
    return enabled != VARIANT_FALSE;
}

int PreferencesClient::StartRandR(bool shift, int iterations) const
{
    // Preset to -1 so that a request that was not started cannot be confused with a real id of 0.
    int requestId = -1;
    Check(Need(&EngineInterfaces::kt4).StartRandR(ToEngineBool(shift), iterations, &requestId));
    return requestId;
}

void PreferencesClient::ResetBoardCounter() const
{
    Check(Need(&EngineInterfaces::options).ResetBoardCounter());
}

QString PreferencesClient::GetCurrent2dCalibrationFilename() const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::calibration).GetCurrent2dCalibrationFilename(&name));
    return FromEngineText(name);
}

void PreferencesClient::ReloadCalibrationFile(const QString& path) const
{
    Check(Need(&EngineInterfaces::calibration).ReloadCalibrationFile(ToEngineText(path)));
}

std::vector<PreferencesClient::DualFilePair> PreferencesClient::DualFilesStatus() const
{
    kyv::com::Variant list;
    Check(Need(&EngineInterfaces::board).GetDualFilesStatus(&list));
    std::vector<DualFilePair> pairs;
    // One entry is added for each element, so positions match the engine's list: of three elements
    // with a bad second one, the result still has size 3 and pairs[1] holds empty texts, mode 0
    // and count 0.
    for (const kyv::com::Variant& element : Elements(list))
    {
        // Declared inside the loop so that fields of an earlier element cannot carry over into the
        // next.
        SCOMDualFileParams record{};
        if (element.Type() == kyv::com::VT_RECORD && FromRecord(element.GetRecord(), record))
            pairs.push_back({FromEngineText(record.sFirstPLXFile),
                             FromEngineText(record.sSecondPLXFile), static_cast<int>(record.mode),
                             record.BlockSkipCount});
        else
            pairs.push_back({});
    }
    return pairs;
}

int PreferencesClient::StartSetDualFilesStatus(const QStringList& first, const QStringList& second,
                                               const std::vector<int>& modes,
                                               const std::vector<int>& counts) const
{
    std::int32_t requestId = -1;
    // Entry k of each of the four lists describes pair k. The lengths are not compared here, so
    // the caller must pass lists of equal length.
    Check(Need(&EngineInterfaces::board)
              .StartSetDualFilesStatus(
                  TextArray(first), TextArray(second),
                  kyv::com::Variant(kyv::com::SafeArray::OfI4({modes.begin(), modes.end()})),
                  kyv::com::Variant(kyv::com::SafeArray::OfI4({counts.begin(), counts.end()})),
                  &requestId));
    return requestId;
}

int PreferencesClient::StartSaveTiledImagesOfPcb(bool ledsOn, bool tertiaryLedsOn,
                                                 bool wantJpeg) const
{
    std::int32_t requestId = -1;
    Check(Need(&EngineInterfaces::view)
              .StartSaveTiledImagesOfPcb(ledsOn ? VARIANT_TRUE : VARIANT_FALSE,
                                         tertiaryLedsOn ? VARIANT_TRUE : VARIANT_FALSE,
                                         wantJpeg ? VARIANT_TRUE : VARIANT_FALSE, &requestId));
    return requestId;
}

} // namespace gui
