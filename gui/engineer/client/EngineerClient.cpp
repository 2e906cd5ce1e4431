/*
 * Turns the window's questions and commands into calls on the engine's interfaces and the answers
 * into Qt values. The methods share one pattern: Need picks the interface, Check raises the error
 * of a failed call, and only then are the output values converted. A failed call therefore returns
 * no half-filled result. The methods keep no result between calls, so each one asks the engine
 * afresh.
 */
#include "gui/engineer/client/EngineerClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

#include <algorithm>

namespace gui
{

// Tags and values come back as two separate arrays. Paired cuts both to the shorter length, so
// index i is valid in both lists: five tags with four values give four pairs.
EngineerClient::ProXMLValues EngineerClient::ProXML() const
{
    kyv::com::Variant tags;
    kyv::com::Variant values;
    Check(Need(&EngineInterfaces::options).GetProXMLValues(&tags, &values));
    PairedTexts texts = Paired(tags, values);
    // The two lists are moved out because texts is a local that is not used again.
    return {std::move(texts.first), std::move(texts.second)};
}

bool EngineerClient::PyramidFileEnabled() const
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::options).IsPyramidFileEnabled(&enabled));
    // The comparison is with VARIANT_FALSE, not VARIANT_TRUE. VARIANT_TRUE is -1, so an engine
    // answering 1 would otherwise be read as false. The other yes-or-no methods here do the same.
    return enabled != VARIANT_FALSE;
}

int EngineerClient::MaxErrorsForDisplay() const
{
    std::int32_t maximum = 0;
    Check(Need(&EngineInterfaces::actionOnFailure).GetMaxErrorsForDisplay(&maximum));
    return maximum;
}

// Joins three parallel lists into one record per location. The names decide the length of the
// result; surplus errors or groups are dropped.
std::vector<EngineerClient::InspectedLocation> EngineerClient::InspectedList(bool grouped,
                                                                             bool failures) const
{
    kyv::com::Variant names;
    kyv::com::Variant errors;
    kyv::com::Variant groups;
    // grouped chooses what the engine lists by, and failures chooses between failed and passed
    // locations.
    Check(Need(&EngineInterfaces::actionOnFailure)
              .GetInspectedList(grouped ? kyvBothLocAndPart : kyvLocation, ToEngineBool(failures),
                                &names, &errors, &groups, -1));
    const QStringList nameTexts = Texts(names);
    const QStringList errorTexts = Texts(errors);
    const QStringList groupTexts = Texts(groups);
    std::vector<InspectedLocation> list;
    list.reserve(static_cast<std::size_t>(nameTexts.size()));
    // value(i) gives an empty text past the end of a list, where operator[] would be out of range.
    // With three names and two errors, the third record has an empty error.
    for (qsizetype i = 0; i < nameTexts.size(); ++i)
        list.push_back({nameTexts[i], errorTexts.value(i), groupTexts.value(i)});
    return list;
}

void EngineerClient::ForceBoardPass() const
{
    Check(Need(&EngineInterfaces::board).ForceBoardPass());
}

void EngineerClient::ForceBoardFailure() const
{
    Check(Need(&EngineInterfaces::board).ForceBoardFailure());
}

bool EngineerClient::InspectionRunning() const
{
    VARIANT_BOOL inspecting = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect).GetInspectionStatus(&inspecting));
    return inspecting != VARIANT_FALSE;
}

bool EngineerClient::IsAsychRequestRunning() const
{
    VARIANT_BOOL running = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::kt4).IsAsychRequestRunning(&running));
    return running != VARIANT_FALSE;
}

void EngineerClient::StopAsynchRequest(int requestId) const
{
    Check(Need(&EngineInterfaces::kt4).StopAsynchRequest(requestId));
}

void EngineerClient::SetApplicationMode(int mode) const
{
    // The number is cast without a range check, so callers must pass a value of ApplicationMode.
    Check(Need(&EngineInterfaces::kt4).SetApplicationMode(static_cast<ApplicationMode>(mode)));
}

bool EngineerClient::BoardReadyForInspection() const
{
    VARIANT_BOOL ready = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::board).IsBoardReadyForInspection(&ready));
    return ready != VARIANT_FALSE;
}

bool EngineerClient::BareBoardInspectedOnce() const
{
    VARIANT_BOOL once = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).GetInspectBareBoardOnce(&once));
    return once != VARIANT_FALSE;
}

void EngineerClient::ExitBareBoardTrainingMode(int abortValue) const
{
    Check(Need(&EngineInterfaces::calibration).ExitBareBoardTrainingMode(abortValue));
}

void EngineerClient::DrawInspectionResults(bool drawResults, const QString& labelKind) const
{
    // The converted text is a temporary that lives until the whole call has returned, which is
    // long enough for the engine to read it.
    Check(Need(&EngineInterfaces::display)
              .DrawInspectionResults(ToEngineBool(drawResults), ToEngineText(labelKind)));
}

void EngineerClient::DrawErrorImages() const
{
    Check(Need(&EngineInterfaces::display).DrawErrorImages());
}

void EngineerClient::DisplayAllOfFrame() const
{
    Check(Need(&EngineInterfaces::display).DisplayAllOfFrame());
}

void EngineerClient::GotoViewOfDeposits(const QString& location) const
{
    Check(Need(&EngineInterfaces::view).GotoViewOfDeposits(ToEngineText(location)));
}

// Asks for the results of one location and copies the engine's fields into the window's own names.
EngineerClient::ComponentResults EngineerClient::Results(const QString& name,
                                                         bool wantCompleteBoard) const
{
    // Passed by address as input and output: it carries the requested name in, and the name the
    // engine leaves there is the one returned.
    kyv::com::Bstr location = ToEngineText(name);
    kyv::com::Bstr partNumber;
    kyv::com::Bstr algorithm;
    kyv::com::Bstr shape;
    kyv::com::Bstr feeder;
    kyv::com::Bstr error;
    std::int32_t presence = 0;
    std::int32_t topOffset = 0;
    std::int32_t botOffset = 0;
    std::int32_t horOffset = 0;
    std::int32_t skew = 0;
    Check(Need(&EngineInterfaces::database)
              .GetComponentResults(&location, &partNumber, &algorithm, &shape, &feeder, &presence,
                                   &topOffset, &botOffset, &horOffset, &skew, &error,
                                   ToEngineBool(wantCompleteBoard)));
    // The values are matched to ComponentResults by position, not by name, so a changed order on
    // either side would mix them up silently. presence becomes area, topOffset height, botOffset
    // volume, horOffset xOffset and skew yOffset; algorithm becomes deviceType.
    return {FromEngineText(location),
            FromEngineText(partNumber),
            FromEngineText(algorithm),
            FromEngineText(shape),
            FromEngineText(feeder),
            presence,
            topOffset,
            botOffset,
            horOffset,
            skew,
            FromEngineText(error)};
}

QStringList EngineerClient::UniqueDeviceTypes() const
{
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::database).GetDeviceTypes(kyvUniqueTypes, &types));
    return Texts(types);
}

// The status is an int in this interface, so callers need not know the engine's enumeration. It is
// cast unchecked, here and in PartNumbers.
QStringList EngineerClient::Shapes(int trainedStatus) const
{
    kyv::com::Variant shapes;
    Check(Need(&EngineInterfaces::database)
              .GetShapes(static_cast<::TrainedStatus>(trainedStatus), &shapes));
    return Texts(shapes);
}

QStringList EngineerClient::PartNumbers(int trainedStatus) const
{
    kyv::com::Variant partNumbers;
    Check(Need(&EngineInterfaces::database)
              .GetPartNumbers(static_cast<::TrainedStatus>(trainedStatus), &partNumbers));
    return Texts(partNumbers);
}

QStringList EngineerClient::PartNumbersOfShape(const QString& shape) const
{
    kyv::com::Variant partNumbers;
    Check(Need(&EngineInterfaces::database)
              .FindPartNumsGivenShape(ToEngineText(shape), &partNumbers));
    return Texts(partNumbers);
}

// Narrows PartNumbersOfShape by one more level: the locations that have both this shape and this
// part number.
QStringList EngineerClient::LocationsOfShapeAndPart(const QString& shape,
                                                    const QString& partNumber) const
{
    kyv::com::Variant locations;
    Check(Need(&EngineInterfaces::database)
              .FindLocationsGivenData(ToEngineText(shape), ToEngineText(partNumber), &locations));
    return Texts(locations);
}

// The list has one entry per engine element, in the engine's order.
std::vector<EngineerClient::Algorithm> EngineerClient::PrimaryAlgorithms() const
{
    kyv::com::Variant list;
    Check(Need(&EngineInterfaces::algorithm).GetPrimaryAlgorithms(&list));
    std::vector<Algorithm> algorithms;
    for (const kyv::com::Variant& element : Elements(list))
    {
        // A record that does not read keeps its place with empty texts.
        sAlgorithm record{};
        // The type is tested first, and && stops there, so GetRecord is not called on an element
        // that holds something other than a record.
        if (element.Type() == kyv::com::VT_RECORD && FromRecord(element.GetRecord(), record))
            algorithms.push_back({FromEngineText(record.name), FromEngineText(record.keyLetters)});
        else
            algorithms.push_back({});
    }
    return algorithms;
}

// Takes the keyLetters of an entry from PrimaryAlgorithms, not its name.
QStringList EngineerClient::DeviceTypesOfAlgorithm(const QString& keyLetters) const
{
    kyv::com::Variant types;
    Check(Need(&EngineInterfaces::algorithm).GetAlgorithms(ToEngineText(keyLetters), &types));
    return Texts(types);
}

// Entry i belongs to value i of AlgorithmValues for the same device type, so skipping an element
// here would shift all later pairs by one.
std::vector<EngineerClient::Property>
EngineerClient::AlgorithmProperties(const QString& deviceType) const
{
    kyv::com::Variant list;
    Check(
        Need(&EngineInterfaces::algorithm).GetAlgorithmProperties(ToEngineText(deviceType), &list));
    std::vector<Property> properties;
    for (const kyv::com::Variant& element : Elements(list))
    {
        // A record that does not read still holds its place: the values are
        // aligned with the properties by position.
        SAlgorithmProperty record{};
        // An unreadable record gets category -1, which sets it apart from the struct's default of
        // 0. If the second of three fails, the result still has three entries and the third stays
        // at index 2.
        if (element.Type() == kyv::com::VT_RECORD && FromRecord(element.GetRecord(), record))
            properties.push_back({FromEngineText(record.name), static_cast<int>(record.category)});
        else
            properties.push_back({QString(), -1});
    }
    return properties;
}

// The values keep their own types as QVariant and are not turned into text. The call also fills
// indices, but the result is paired with the properties by position alone.
std::vector<QVariant> EngineerClient::AlgorithmValues(const QString& deviceType) const
{
    kyv::com::Variant values;
    kyv::com::Variant indices;
    Check(Need(&EngineInterfaces::algorithm)
              .GetAlgorithmValues(ToEngineText(deviceType), &values, &indices));
    std::vector<QVariant> result;
    // Each element adds exactly one entry, whatever it holds, which keeps the positions in step
    // with AlgorithmProperties.
    for (const kyv::com::Variant& element : Elements(values))
        result.push_back(ValueOf(element));
    return result;
}

} // namespace gui
