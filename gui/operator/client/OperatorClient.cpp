/*
 * Turns plain C++ calls into calls on the engine's interfaces and the answers back into Qt and
 * standard types. Each method picks its interface through Need, passes the outcome to Check and
 * only then reads what the engine filled in. Arrays arrive as variants and are read through the
 * helpers at the top, which give empty results for types they do not handle. The client keeps
 * nothing between calls, so their order is up to the caller.
 */
#include "gui/operator/client/OperatorClient.h"

#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/text/Conversions.h"

namespace gui
{

namespace
{

using kyv::com::Variant;

// The elements of an array the engine returned; nothing for anything else.
std::span<const Variant> Elements(const Variant& value)
{
    // The returned span does not own its elements, so the variant must outlive it.
    if (!value.IsArray())
        return {};
    return value.GetArray().Variants();
}

// Gives numbers as text and flags as the fixed words "True" and "False"; a type not listed gives
// an empty text, not an error.
QString TextOf(const Variant& value)
{
    switch (value.Type())
    {
    case kyv::com::VT_BSTR:
        return FromEngineText(value.GetBstr());
    case kyv::com::VT_I4:
        return NumberText(value.GetI4());
    case kyv::com::VT_I2:
        return NumberText(static_cast<int>(value.GetI2()));
    case kyv::com::VT_UI1:
        // Widened to int so that the byte is written as a number: 65 becomes "65", not a letter.
        return NumberText(static_cast<int>(value.GetUi1()));
    case kyv::com::VT_R8:
        return NumberText(value.GetR8());
    case kyv::com::VT_BOOL:
        return value.GetBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

// The element at a position of a text list; empty past its end.
QString TextAt(std::span<const Variant> list, std::size_t position)
{
    // Lets a shorter list be read beside a longer one without a range check at the caller.
    return position < list.size() ? TextOf(list[position]) : QString();
}

} // namespace

bool OperatorClient::IsAsychRequestRunning() const
{
    VARIANT_BOOL running = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::kt4).IsAsychRequestRunning(&running));
    // Compared with VARIANT_FALSE because a true VARIANT_BOOL is -1, not 1.
    return running != VARIANT_FALSE;
}

void OperatorClient::ClearAlarm() const
{
    Check(Need(&EngineInterfaces::kt4).ClearAlarm());
}

void OperatorClient::SetSystemAlarm(int on) const
{
    Check(Need(&EngineInterfaces::actionOnFailure).SetSystemAlarm(on));
}

int OperatorClient::MaxErrorsForDisplay() const
{
    std::int32_t maximum = 0;
    Check(Need(&EngineInterfaces::actionOnFailure).GetMaxErrorsForDisplay(&maximum));
    return maximum;
}

// The names set the length of the result and the error texts are matched by position: with 3 names
// and 2 texts the third location gets an empty error. An answer that is no array gives an empty
// list.
std::vector<OperatorClient::FailedLocation> OperatorClient::FailedLocations() const
{
    Variant locations;
    Variant errors;
    Variant parts;
    Check(Need(&EngineInterfaces::actionOnFailure)
              .GetInspectedList(kyvLocation, VARIANT_TRUE, &locations, &errors, &parts, -1));
    // Both spans look into the local variants above, so the texts are copied into the list before
    // the method returns.
    const auto names = Elements(locations);
    const auto texts = Elements(errors);
    std::vector<FailedLocation> list;
    list.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        list.push_back({TextOf(names[i]), TextAt(texts, i)});
    return list;
}

// Returns 14 counts whatever the engine sends: missing places stay 0, further ones are ignored,
// and so is an element that is not a 2- or 4-byte integer. The barcode is taken only because the
// call hands one out.
std::array<std::int32_t, 14> OperatorClient::InspectionResults() const
{
    Variant results;
    kyv::com::Bstr barcode;
    Check(Need(&EngineInterfaces::actionOnFailure).GetInspectionResults(&results, &barcode));
    std::array<std::int32_t, 14> counts{};
    if (!results.IsArray())
        return counts;
    const kyv::com::SafeArray& array = results.GetArray();
    // Bounded by both sizes: an array of 10 fills places 0 to 9 and leaves 10 to 13 at 0.
    for (std::size_t i = 0; i < counts.size() && i < array.Count(); ++i)
    {
        const Variant count = array.At(i);
        if (count.Type() == kyv::com::VT_I4)
            counts[i] = count.GetI4();
        else if (count.Type() == kyv::com::VT_I2)
            counts[i] = count.GetI2();
    }
    return counts;
}

void OperatorClient::ForceBoardPass() const
{
    Check(Need(&EngineInterfaces::board).ForceBoardPass());
}

void OperatorClient::ForceBoardFailure() const
{
    Check(Need(&EngineInterfaces::board).ForceBoardFailure());
}

void OperatorClient::EjectBoardForReview() const
{
    Check(Need(&EngineInterfaces::board).EjectBoardForReview());
}

void OperatorClient::WriteBlankRepFile() const
{
    Check(Need(&EngineInterfaces::database).WriteBlankRepFile());
}

int OperatorClient::NoFidFailForOperators() const
{
    std::int32_t setting = 0;
    Check(Need(&EngineInterfaces::fiducial).GetNoFidFailForOperators(&setting));
    return setting;
}

bool OperatorClient::IsPyramidFileEnabled() const
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::options).IsPyramidFileEnabled(&enabled));
    return enabled != VARIANT_FALSE;
}

// The engine writes its texts into local strings and its numbers straight into the result. The
// part number and the feeder are received but not handed on.
OperatorClient::ComponentResults OperatorClient::GetComponentResults(const QString& location,
                                                                     bool wholeBoard) const
{
    kyv::com::Bstr name = ToEngineText(location);
    kyv::com::Bstr partNumber;
    kyv::com::Bstr algorithm;
    kyv::com::Bstr shape;
    kyv::com::Bstr feeder;
    kyv::com::Bstr error;
    ComponentResults results;
    Check(Need(&EngineInterfaces::database)
              .GetComponentResults(&name, &partNumber, &algorithm, &shape, &feeder,
                                   &results.presence, &results.topOffset, &results.botOffset,
                                   &results.horOffset, &results.skew, &error,
                                   ToEngineBool(wholeBoard)));
    // Read back from the string passed by address, so the result carries the name as the engine
    // left it, not the caller's argument.
    results.name = FromEngineText(name);
    results.algorithm = FromEngineText(algorithm);
    results.shape = FromEngineText(shape);
    results.error = FromEngineText(error);
    return results;
}

QString OperatorClient::ImageFileName(const QString& location) const
{
    kyv::com::Bstr fileName;
    Check(Need(&EngineInterfaces::images).GetImageFileName(&fileName, ToEngineText(location)));
    return FromEngineText(fileName);
}

void OperatorClient::InspectImage(const QString& path, const QString& location) const
{
    VARIANT_BOOL success = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::inspect)
              .InspectImage(ToEngineText(path), ToEngineText(location), VARIANT_FALSE, &success));
}

// Asks for the properties and the values of the device type in two calls, then pairs them by
// position and keeps those in the thresholds category.
std::vector<OperatorClient::Limit> OperatorClient::ThresholdLimits(const QString& deviceType) const
{
    Variant properties;
    Check(Need(&EngineInterfaces::algorithm)
              .GetAlgorithmProperties(ToEngineText(deviceType), &properties));
    Variant values;
    Variant indices;
    Check(Need(&EngineInterfaces::algorithm)
              .GetAlgorithmValues(ToEngineText(deviceType), &values, &indices));
    const auto records = Elements(properties);
    const auto texts = Elements(values);
    std::vector<Limit> limits;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        ::SAlgorithmProperty property;
        // The order matters: the type is checked before the record is read, and the category only
        // after FromRecord has filled the property.
        if (records[i].Type() != kyv::com::VT_RECORD ||
            !FromRecord(records[i].GetRecord(), property) || property.category != kyvThresholds)
            continue;
        // The index is the record's place, not the limit's: if only records 1 and 3 are
        // thresholds, they take values 1 and 3. A threshold with no value at its place is left
        // out.
        if (i < texts.size())
            limits.push_back({FromEngineText(property.name), TextOf(texts[i])});
    }
    return limits;
}

// The location goes in by address, in a local copy, so the caller's text stays unchanged.
QString OperatorClient::PartNumberOfLocation(const QString& location) const
{
    kyv::com::Bstr name = ToEngineText(location);
    kyv::com::Bstr partNumber;
    Check(
        Need(&EngineInterfaces::database).GetPartNumberAssociatedWithLocation(&name, &partNumber));
    return FromEngineText(partNumber);
}

void OperatorClient::GotoViewOfDeposits(const QString& location) const
{
    Check(Need(&EngineInterfaces::view).GotoViewOfDeposits(ToEngineText(location)));
}

void OperatorClient::DrawInspectionResults(bool drawResults, const QString& location) const
{
    Check(Need(&EngineInterfaces::display)
              .DrawInspectionResults(ToEngineBool(drawResults), ToEngineText(location)));
}

void OperatorClient::DrawPartNumHistory(const QString& partNumber) const
{
    Check(Need(&EngineInterfaces::display).DrawPartNumHistory(ToEngineText(partNumber)));
}

void OperatorClient::DrawCompHistory(const QString& location, const QString& graphType) const
{
    Check(Need(&EngineInterfaces::display)
              .DrawCompHistory(ToEngineText(location), ToEngineText(graphType)));
}

void OperatorClient::DrawStencilSkew() const
{
    Check(Need(&EngineInterfaces::display).DrawStencilSkew());
}

void OperatorClient::ResetInspectionResults() const
{
    Check(Need(&EngineInterfaces::inspect).ResetInspectionResults());
}

void OperatorClient::DisplayAllImages(const std::array<std::int32_t, 7>& record) const
{
    // The seven numbers are copied into an engine array of 4-byte integers, since the call takes a
    // variant and not a C++ array.
    Variant values(kyv::com::SafeArray::OfI4({record.begin(), record.end()}));
    std::int32_t requestId = 0;
    Check(Need(&EngineInterfaces::inspect).DisplayAllImages(&values, &requestId));
}

// Returns the threshold with one mark per name. The presence is optional, so a name whose value is
// missing or no integer stays distinct from one whose value is 0.
OperatorClient::BlockSkips OperatorClient::InspectBlockSkips() const
{
    Variant names;
    Variant values;
    int threshold = 0;
    Check(Need(&EngineInterfaces::board).InspectBlockSkips(&names, &values, &threshold));
    BlockSkips found;
    found.threshold = threshold;
    // Without names there are no marks, but the threshold is still returned.
    if (!names.IsArray())
        return found;
    const kyv::com::SafeArray& nameList = names.GetArray();
    // Taken as 0 when the values are no array, which also keeps the loop from calling GetArray on
    // them. With 4 names and 2 values, the last two marks have no presence.
    const std::size_t valueCount = values.IsArray() ? values.GetArray().Count() : 0;
    found.marks.reserve(nameList.Count());
    for (std::size_t i = 0; i < nameList.Count(); ++i)
    {
        BlockSkipMark mark{TextOf(nameList.At(i)), std::nullopt};
        if (i < valueCount)
        {
            const Variant value = values.GetArray().At(i);
            if (value.Type() == kyv::com::VT_I4)
                mark.presence = value.GetI4();
            else if (value.Type() == kyv::com::VT_I2)
                mark.presence = value.GetI2();
        }
        found.marks.push_back(std::move(mark));
    }
    return found;
}

} // namespace gui
