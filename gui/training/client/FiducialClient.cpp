/*
 * Carries the fiducial editor's requests to the engine's fiducial interface and turns the answers
 * into plain numbers and texts. The parameters cross as a Variant holding an array of 32-bit
 * integers; the other calls pass single values. Nothing is cached, so each getter asks the engine
 * again.
 */
#include "gui/training/client/FiducialClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

namespace gui
{

namespace
{

// The elements the editor shows: the fifteen boxes and the type.
constexpr std::size_t kShownParameters = 16;

// Widens the three accepted integer types to 32 bits without loss, so 200 held as VT_UI1 comes
// back as 200. Any other type, an empty element or a floating-point number included, raises the
// type mismatch.
std::int32_t WholeNumber(const kyv::com::Variant& element)
{
    switch (element.Type())
    {
    case kyv::com::VT_I4:
        return element.GetI4();
    case kyv::com::VT_I2:
        return element.GetI2();
    case kyv::com::VT_UI1:
        return element.GetUi1();
    default:
        Raise(kErrTypeMismatch);
    }
}

} // namespace

FiducialClient::Parameters FiducialClient::GetFiducialParameters(int alternative) const
{
    // The braces set all 20 places to 0, which is what a place keeps when the answer is too short
    // to reach it.
    Parameters parameters{};
    kyv::com::Variant list(
        kyv::com::SafeArray::OfI4(std::vector<std::int32_t>(parameters.begin(), parameters.end())));
    Check(Need(&EngineInterfaces::fiducial).GetFiducialParameters(alternative, &list));
    const std::vector<kyv::com::Variant> elements = Elements(list);
    // Checked before any element is converted, so a list of 15 raises the subscript error even if
    // its elements are bad too.
    if (elements.size() < kShownParameters)
        Raise(kErrSubscript);
    // Bounded by both sizes: 18 elements fill places 0 to 17 and leave 18 and 19 at 0, while of 25
    // the last five are ignored.
    for (std::size_t i = 0; i < elements.size() && i < parameters.size(); ++i)
        parameters[i] = WholeNumber(elements[i]);
    return parameters;
}

// Sends all 20 places, not just the 16 the editor shows, so the further values from
// GetFiducialParameters go back with them.
void FiducialClient::SetFiducialParameters(int alternative, const Parameters& parameters) const
{
    kyv::com::Variant list(
        kyv::com::SafeArray::OfI4(std::vector<std::int32_t>(parameters.begin(), parameters.end())));
    Check(Need(&EngineInterfaces::fiducial).SetFiducialParameters(alternative, &list));
}

int FiducialClient::GetAlternativeFiducialCount() const
{
    std::int32_t count = 0;
    Check(Need(&EngineInterfaces::fiducial).GetAlternativeFiducialCount(&count));
    return count;
}

int FiducialClient::GetCurrentAlternativeFiducial() const
{
    std::int32_t alternative = 0;
    Check(Need(&EngineInterfaces::fiducial).GetCurrentAlternativeFiducial(&alternative));
    return alternative;
}

void FiducialClient::SetCurrentAlternativeFiducial(int alternative) const
{
    Check(Need(&EngineInterfaces::fiducial).SetCurrentAlternativeFiducial(alternative));
}

void FiducialClient::AddAlternativeFiducial(int alternative) const
{
    Check(Need(&EngineInterfaces::fiducial).AddAlternativeFiducial(alternative));
}

void FiducialClient::DeleteAlternativeFiducial(int alternative) const
{
    Check(Need(&EngineInterfaces::fiducial).DeleteAlternativeFiducial(alternative));
}

int FiducialClient::GetCurrentFiducial() const
{
    std::int32_t fiducial = 0;
    Check(Need(&EngineInterfaces::fiducial).GetCurrentFiducial(&fiducial));
    return fiducial;
}

void FiducialClient::GotoFiducial(int fiducial) const
{
    Check(Need(&EngineInterfaces::fiducial).GotoFiducial(fiducial));
}

int FiducialClient::InspectFiducial(int fiducial, bool inspectAlternatives) const
{
    std::int32_t score = 0;
    Check(Need(&EngineInterfaces::fiducial)
              .InspectFiducial(fiducial, ToEngineBool(inspectAlternatives), &score));
    return score;
}

void FiducialClient::AutoTrain() const
{
    Check(Need(&EngineInterfaces::fiducial).AutoTrain());
}

std::pair<QString, QString> FiducialClient::GetStretchValues() const
{
    kyv::com::Bstr u;
    kyv::com::Bstr v;
    Check(Need(&EngineInterfaces::fiducial).GetStretchValues(&u, &v));
    // Both texts are converted before u and v go out of scope.
    return {FromEngineText(u), FromEngineText(v)};
}

} // namespace gui
