/*
 * Supplies test data and a prepared window to the engineering-window tests. The list builders turn
 * Qt strings and pairs into variants and all hand over to ValueList, which packs them into one
 * array. The Input readers go the other way and take arguments out of recorded engine calls. SetUp
 * takes the engine, makes the window and then installs the display seam, and TearDown releases
 * these in reverse. The Script methods prepare engine replies, so a test calls them before the
 * action that asks for the data.
 */
#include "EngineerFixture.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/runtime/globals/Globals.h"

#include "Veskor/VeskorTypes.h"

#include <QPushButton>

namespace guitest
{

kyv::com::Variant EngineText(const QString& text)
{
    return kyv::com::Variant(kyv::com::Bstr(text.toStdString()));
}

kyv::com::Variant TextList(const QStringList& texts)
{
    std::vector<kyv::com::Variant> values;
    for (const QString& text : texts)
        values.emplace_back(kyv::com::Bstr(text.toStdString()));
    return ValueList(values);
}

// The element type is VT_VARIANT, so one list can mix types, as the values in ScriptThresholds do.
// Order is kept, and an empty vector gives an array of size 0.
kyv::com::Variant ValueList(const std::vector<kyv::com::Variant>& values)
{
    kyv::com::SafeArray array(kyv::com::VT_VARIANT, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        array.Set(i, values[i]);
    return kyv::com::Variant(array);
}

kyv::com::Variant AlgorithmList(const std::vector<std::pair<QString, QString>>& algorithms)
{
    std::vector<kyv::com::Variant> records;
    for (const auto& algorithm : algorithms)
    {
        // The braces zero the fields that are not set below, so ToRecord gets no indeterminate
        // values.
        sAlgorithm record{};
        record.name = kyv::com::Bstr(algorithm.first.toStdString());
        record.keyLetters = kyv::com::Bstr(algorithm.second.toStdString());
        records.emplace_back(ToRecord(record));
    }
    return ValueList(records);
}

kyv::com::Variant PropertyList(const std::vector<std::pair<QString, int>>& properties)
{
    std::vector<kyv::com::Variant> records;
    for (const auto& property : properties)
    {
        SAlgorithmProperty record{};
        record.name = kyv::com::Bstr(property.first.toStdString());
        // The type stays kyvInteger for each record, even for properties to which ScriptThresholds
        // gives a boolean or a text value.
        record.type = kyvInteger;
        record.readOnly = VARIANT_FALSE;
        record.category = static_cast<::category>(property.second);
        records.emplace_back(ToRecord(record));
    }
    return ValueList(records);
}

QString InputText(const kyv::bus::recording::RecordedCall& call, const char* name)
{
    const kyv::com::Variant* value = call.Input(name);
    // The type is checked before GetBstr, so a missing input, a number and a truly empty text all
    // give the same result.
    return value && value->Type() == kyv::com::VT_BSTR
               ? QString::fromStdString(value->GetBstr().str())
               : QString();
}

int InputNumber(const kyv::bus::recording::RecordedCall& call, const char* name)
{
    const kyv::com::Variant* value = call.Input(name);
    return value && value->Type() == kyv::com::VT_I4 ? value->GetI4() : -1;
}

// Built on the first call and then shared by reference. Each row holds name, part number, shape
// and type in that order. u1 to u4 share part number and shape but not type: two have a device
// type, u3 has a dash and u4 an empty text.
const std::vector<BoardLocation>& TestBoard()
{
    static const std::vector<BoardLocation> board = {
        {"c1", "P0805X050F", "0805", "pa_0805x050f050"},
        {"c2", "P0805X050F", "0805", "pa_0805x050f050"},
        {"c3", "P0603X030F", "0603", "pa_0603x030f030"},
        {"c4", "P0603X030F", "0603", "pa_0603x030f030"},
        {"r1", "RES-10K", "0603", "n0000"},
        {"r2", "RES-10K", "0603", "n0000"},
        {"r3", "RES-1K", "0805", "r0805"},
        {"r4", "RES-1K", "0805", "r0805"},
        {"u1", "IC-SOIC8", "soic8", "s0127x050f020"},
        {"u2", "IC-SOIC8", "soic8", "s0127x050f020"},
        {"u3", "IC-SOIC8", "soic8", "-"},
        {"u4", "IC-SOIC8", "soic8", ""},
    };
    return board;
}

void EngineerWindowTest::SetUp()
{
    GuiTest::SetUp();
    TakeEngine();
    gui::errorColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    window = std::make_unique<gui::frmEngineer>();
    display_ = gui::SeamOf<gui::EngineerDisplayLink>().Install(*window);
}

void EngineerWindowTest::TearDown()
{
    // Let go of the seam installation while the window it was made for still exists, then destroy
    // the window.
    display_ = {};
    window.reset();
    GuiTest::TearDown();
}

// The engine's field names differ from the parameters: height goes out as topOffset, volume as
// botOffset, yOffset as skew and the location's type as algorithm. With the defaults the reply
// holds presence 95, topOffset 120, botOffset 101, horOffset -12 and skew 7.
void EngineerWindowTest::ScriptResults(const BoardLocation& location, const QString& error,
                                       int area, int height, int volume, int xOffset, int yOffset)
{
    engine.Once("IDatabase::GetComponentResults",
                {S_OK,
                 {Out("name", location.name), Out("partNumber", location.partNumber),
                  Out("algorithm", location.type), Out("shape", location.shape), Out("feeder", ""),
                  OutI4("presence", area), OutI4("topOffset", height), OutI4("botOffset", volume),
                  OutI4("horOffset", xOffset), OutI4("skew", yOffset), Out("error", error)},
                 {},
                 {}});
}

void EngineerWindowTest::ScriptThresholds()
{
    engine.Returns("IAlgorithm::GetAlgorithmProperties",
                   {{"properties", PropertyList({{"Gain", kyvGeneral},
                                                 {"Upper Height (um)", kyvThresholds},
                                                 {"Lower Height (um)", kyvThresholds},
                                                 {"Upper Area (%)", kyvThresholds},
                                                 {"Lower Area (%)", kyvThresholds},
                                                 {"Polarity", kyvPolarities},
                                                 {"Upper Volume (%)", kyvThresholds},
                                                 {"Lower Volume (%)", kyvThresholds},
                                                 {"Upper X Offset (um)", kyvThresholds},
                                                 {"Lower X Offset (um)", kyvThresholds},
                                                 {"Upper Y Offset (um)", kyvThresholds},
                                                 {"Lower Y Offset (um)", kyvThresholds},
                                                 {"Upper Height (um)", kyvGeneral}})}});
    // Thirteen values for the thirteen properties above, matched by position: Upper Height is 200,
    // Lower Height 50, Polarity true. Upper Y Offset comes as the text "80". The last value, 999,
    // belongs to the second "Upper Height (um)", which is not in the thresholds category, so a
    // lookup by name alone could pick it instead of 200. Adding a property means adding a value at
    // the same place.
    engine.Returns(
        "IAlgorithm::GetAlgorithmValues",
        {{"values",
          ValueList({kyv::com::Variant::I4(3), kyv::com::Variant::I4(200),
                     kyv::com::Variant::I4(50), kyv::com::Variant::I4(150),
                     kyv::com::Variant::I4(60), kyv::com::Variant::FromBool(true),
                     kyv::com::Variant::I4(170), kyv::com::Variant::I4(40),
                     kyv::com::Variant::I4(90), kyv::com::Variant::I4(-90), kyv::com::Variant("80"),
                     kyv::com::Variant::I4(-80), kyv::com::Variant::I4(999)})}});
}

// Keeps the order of the calls, so tests can compare the whole list exactly without log entries
// getting in between.
std::vector<std::string> EngineerWindowTest::EngineCalls() const
{
    std::vector<std::string> names;
    for (const std::string& name : engine.CallNames())
        if (name != "IOptions::GeneralLog")
            names.push_back(name);
    return names;
}

// Queue the answer before the action that opens the box; several calls answer several boxes in
// turn. The pointer is captured, not the text, so the caption must outlive the box, as a literal
// does.
void EngineerWindowTest::AnswerBox(const char* caption)
{
    services.dialogs.Act([caption](gui::Form& box) { PressBoxButton(box, caption); });
}

QString EngineerWindowTest::PanelText(const char* name) const
{
    return window->ValuePanel(name).Caption();
}

// Sets globals and calls nothing on the window, so it must come before the code that reads them.
void EngineerWindowTest::OnTheCameraView()
{
    gui::systemState = kyvWaitingForBoard;
    gui::displayViewMode = 0;
    gui::viewPortWidth = 640;
    gui::viewPortHeight = 480;
}

std::uint32_t EngineerWindowTest::PanelColour(const char* name) const
{
    return window->ValuePanel(name).BackColour();
}

} // namespace guitest
