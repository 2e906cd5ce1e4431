/*
 * Passes image saving to the engine's images interface, and the 2-D paste mode and threshold
 * settings to its database interface. Scalar settings are read into zero-initialised locals or
 * structs, while the pass/fail limits arrive as one variant list that is unpacked and type-checked
 * here. Failures surface as run-time errors through Check or Raise.
 */
#include "gui/preferences/client/PreferencesClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

namespace gui
{

void PreferencesClient::SaveImageTree(int saveToTrees, const QString& algFirstChars,
                                      const QString& compNameString, int clearOldImages,
                                      int numberOfBoardsToSave) const
{
    Check(Need(&EngineInterfaces::images)
              .SaveImageTree(saveToTrees, ToEngineText(algFirstChars), ToEngineText(compNameString),
                             clearOldImages, numberOfBoardsToSave));
}

PreferencesClient::PasteModeAndBridging PreferencesClient::GetPasteModeFlagAndGlobalBridging() const
{
    PasteModeAndBridging values;
    Check(Need(&EngineInterfaces::database)
              .GetPasteModeFlagAndGlobalBridging(&values.pasteMode, &values.bridging));
    return values;
}

void PreferencesClient::SetPasteModeFlag(int flag) const
{
    Check(Need(&EngineInterfaces::database).SetPasteModeFlag(flag));
}

int PreferencesClient::GetWantDelta() const
{
    int wantDeltas = 0;
    Check(Need(&EngineInterfaces::database).GetWantDelta(&wantDeltas));
    return wantDeltas;
}

void PreferencesClient::SetWantDelta(int wantDeltas) const
{
    Check(Need(&EngineInterfaces::database).SetWantDelta(wantDeltas));
}

PreferencesClient::PastePadThresholds PreferencesClient::GetPastePadThresholds() const
{
    PastePadThresholds values;
    Check(Need(&EngineInterfaces::database).GetPastePadThresholds(&values.paste, &values.pad));
    return values;
}

std::vector<int> PreferencesClient::Get2DPassFailGlobalThresholds() const
{
    kyv::com::Variant list;
    Check(Need(&EngineInterfaces::database).Get2DPassFailGlobalThresholds(&list));
    std::vector<int> thresholds;
    for (const kyv::com::Variant& element : Elements(list))
    {
        const QVariant value = ValueOf(element);
        // The type itself is tested, not whether toInt could convert: a QVariant holding the
        // double 5.0 is refused. One such element abandons the whole list, because a missing or
        // altered entry would shift or falsify limits that callers identify by position. An empty
        // list gives an empty vector.
        if (value.typeId() != QMetaType::Int)
            Raise(kErrTypeMismatch);
        thresholds.push_back(value.toInt());
    }
    return thresholds;
}

void PreferencesClient::Set2DGlobalThresholds(const GlobalThresholds& values) const
{
    // Upper area goes before lower area here, the reverse of the order
    // Get2DPassFailGlobalThresholds returns. All nine values are sent every time; a caller that
    // sets only padThresh to 40 sends -1 for the other eight and leaves those unchanged.
    Check(Need(&EngineInterfaces::database)
              .Set2DGlobalThresholds(values.upperArea, values.lowerArea, values.pasteThresh,
                                     values.padThresh, values.horOffset, values.verOffset,
                                     values.bridging, values.singleImage,
                                     values.leaveLocalSettings));
}

} // namespace gui
