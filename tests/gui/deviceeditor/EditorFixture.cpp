/*
 * Scripts a fake engine for the device editor tests and reads back what the editor wrote to it.
 * The paste table is the single source: descriptions, values and indices are derived from it, and
 * an entry's position there serves as its engine index. SetUp installs the scripted answers, and
 * the value answer is worked out at each call from the stored order and values, so a test can
 * change either before the editor reads them. Open must come before the helpers that look up or
 * type into rows, because they work on the editor it stores. Writes are taken from the engine's
 * recorded calls.
 */
#include "EditorFixture.h"

#include "../engineer/EngineerFixture.h"
#include "PropertyTyping.h"

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/training/RW38General.h"

#include "Veskor/VeskorTypes.h"

#include <numeric>

namespace guitest
{

namespace
{

// Chooses the engine's kind from the QVariant's own type, not from the parameter's declared type.
// Integers take the default branch, enum choices among them, so choice 0 goes out as a 32-bit 0; a
// value that toInt cannot convert would go out as 0 too.
kyv::com::Variant EngineValue(const QVariant& value)
{
    switch (value.typeId())
    {
    case QMetaType::Bool:
        return kyv::com::Variant::FromBool(value.toBool());
    case QMetaType::QString:
        return EngineText(value.toString());
    default:
        return kyv::com::Variant::I4(value.toInt());
    }
}

} // namespace

// The table is built on the first call and shared afterwards, so references to it stay valid for
// the whole run.
const std::vector<PasteParameter>& PasteTable()
{
    static const std::vector<PasteParameter> table = []
    {
        const auto number = [](const char* name, int value, int category = kyvGeneral) {
            return PasteParameter{name, kyvInteger, category, {}, value};
        };
        const auto text = [](const char* name, const char* value) {
            return PasteParameter{name, kyvString, kyvGeneral, {}, QString::fromLatin1(value)};
        };
        // Order matters here: an entry's position is its index in the fake engine, so "Paste Size
        // X (um)" is 0 and "Device Type" is 6. Inserting an entry shifts the index of those after
        // it. The bridging choices are deliberately kept as 0, 4, 5, 1, 2, 3, so a choice's place
        // in the list is not its number.
        return std::vector<PasteParameter>{
            number("Paste Size X (um)", 205),
            number("Paste Size Y (um)", 200),
            number("Search Area X (um)", 300),
            number("Search Area Y (um)", 300),
            number("Search Area % X", 150),
            number("Search Area % Y", 150),
            text("Device Type", kOrdinaryType),
            text("Algorithm", "Paste"),
            text("Comment", ""),
            number("Nominal Height (um)", 150),
            number("Area Fill (%)", 100),
            number("Volume Fill (%)", 100),
            number("Nominal Paste Factor (%)", 100),
            number("Paste Threshold (um)", 30),
            number("Outlier Threshold (um)", 300),
            number("Copper Thickness (um)", 20),
            {"Segmentation Mode", kyvEnum, kyvGeneral, "0 - One Blob;1 - All Blobs;2 - Labeler", 0},
            {"Bridging mode", kyvEnum, kyvGeneral,
             "0 - No Bridging;4 - Bridging Orthogonal to Long Side;5 - Bridging Orthogonal to "
             "Short Side;1 - Bridging Right;2 - Bridging Down;3 - All Bridging",
             0},
            number("Bridge Threshold (um)", 50),
            number("Bridge Thickness (um)", 40),
            number("X Dimension(Yellow) +/- (um)", 0, kyvBridging),
            number("Y Dimension(Yellow) +/- (um)", 0, kyvBridging),
            number("X Position(Yellow) +/- (um)", 0, kyvBridging),
            number("Y Position(Yellow) +/- (um)", 0, kyvBridging),
            number("X Dimension(Cyan) +/- (um)", 0, kyvBridging),
            number("Y Dimension(Cyan) +/- (um)", 0, kyvBridging),
            number("X Position(Cyan) +/- (um)", 0, kyvBridging),
            number("Y Position(Cyan) +/- (um)", 0, kyvBridging),
            number("Upper Area (%)", 150, kyvThresholds),
            number("Lower Area (%)", 50, kyvThresholds),
            number("Upper Height (um)", 200, kyvThresholds),
            number("Lower Height (um)", 100, kyvThresholds),
            number("Upper Volume (%)", 150, kyvThresholds),
            number("Lower Volume (%)", 50, kyvThresholds),
            number("Upper X Offset (um)", 90, kyvThresholds),
            number("Lower X Offset (um)", -90, kyvThresholds),
            number("Upper Y Offset (um)", 90, kyvThresholds),
            number("Lower Y Offset (um)", -90, kyvThresholds),
            {"Report Peak Height", kyvBoolean, kyvGeneral, {}, false},
        };
    }();
    return table;
}

// Compares the exact name and returns the first match, for example 6 for "Device Type". An unknown
// name gives -1, which must not be used as a position.
int IndexOf(const QString& name)
{
    const auto& table = PasteTable();
    for (std::size_t k = 0; k < table.size(); ++k)
        if (table[k].name == name)
            return static_cast<int>(k);
    return -1;
}

// The base set-up and TakeEngine come before the scripting of answers. Both the ordinary type and
// the global type get values here, so either can be read without further preparation.
void EditorTest::SetUp()
{
    GuiTest::SetUp();
    TakeEngine();
    settings_ = std::make_unique<PrivateSettings>(root_ / "settings");
    feature_ = gui::InstallDeviceEditorFeature();
    std::vector<int> order(PasteTable().size());
    // Fills the order with 0, 1, 2 and so on, which is the table's own order.
    std::iota(order.begin(), order.end(), 0);
    DescribeInOrder(order);
    TypeValues(QString::fromLatin1(kOrdinaryType));
    TypeValues(QString::fromLatin1(kPasteGlobal));
    // Captures the fixture and looks at values_ and order_ when the call arrives, so a later
    // TypeValues or DescribeInOrder takes effect at the next read.
    engine.AnswersBy(
        "IAlgorithm::GetAlgorithmValues",
        [this](RecordedCall& call)
        {
            const auto found = values_.find(InputText(call, "AlgorithmName"));
            std::vector<kyv::com::Variant> values;
            std::vector<std::int32_t> indices;
            // A type that was given no values falls through with both lists empty; the answer is
            // still complete, with no error raised.
            if (found != values_.end())
                for (int position : order_)
                {
                    // Value and index are pushed as a pair, so they stay aligned whatever the
                    // order. With order_ {2, 0} the values are those of entries 2 and 0 and the
                    // indices are 2 and 0.
                    values.push_back(found->second[static_cast<std::size_t>(position)]);
                    indices.push_back(position);
                }
            call.SetOutput("values", ValueList(values));
            call.SetOutput("indices", kyv::com::Variant(kyv::com::SafeArray::OfI4(indices)));
        });
    // Only the prefix decides: a type beginning with "pa" belongs to Paste, and another type gets
    // an empty name.
    engine.AnswersBy("IAlgorithm::GetAlgorithmName",
                     [](RecordedCall& call)
                     {
                         call.SetOutput("name", EngineText(InputText(call, "type").startsWith("pa")
                                                               ? QStringLiteral("Paste")
                                                               : QString()));
                     });
    engine.AnswersBy("IAlgorithm::IsValidAlgorithmName",
                     [](RecordedCall& call)
                     {
                         call.SetOutput(
                             "isValid",
                             kyv::com::Variant::FromBool(
                                 InputText(call, "AlgorithmName").startsWith(QLatin1String("pa"))));
                     });
    // The list mixes two paste types with "r0805", which the validity answer above refuses because
    // it does not begin with "pa".
    engine.Returns("IDatabase::GetDeviceTypes",
                   {{"specificDeviceTypes",
                     TextList({QString::fromLatin1(kOrdinaryType), "pa_0300x0300f100", "r0805"})}});
    engine.Returns("IDatabase::CreateGlobalTypes",
                   {{"globalTypes", TextList({QString::fromLatin1(kPasteGlobal)})}});
    engine.Returns("IDatabase::GetMinMaxSearchAreas",
                   {OutI4("MinSearchArea", 120), OutI4("MaxSearchArea", 300)});
    // Sixteen limits alternate by parity: adjustment1 is -200, adjustment2 is 200, and so on up to
    // adjustment16.
    std::vector<RecordedCall::Value> limits;
    for (int k = 1; k <= 16; ++k)
        limits.push_back(OutI4("adjustment" + std::to_string(k), k % 2 == 1 ? -200 : 200));
    engine.Returns("IDatabase::GetMinMaxBridgeBoxAdjustments", limits);
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "demo")});
    engine.Returns("IBoard::GetLastBoardInspectedName", {Out("pLastBoardInspectedName", "demo")});
    // This global outlives a single test, so it is set again for each one.
    gui::programmingMode = 0;
}

// The order runs opposite to SetUp: the editor is unloaded and its queued events run while the
// feature and settings still exist, and the base goes last. A test that closed the editor itself,
// or did not open it, skips the unload.
void EditorTest::TearDown()
{
    if (gui::frmDeviceEditor* open = gui::LoadedInstance<gui::frmDeviceEditor>())
        open->Unload(gui::UnloadMode::Code);
    ProcessEvents();
    feature_.clear();
    settings_.reset();
    GuiTest::TearDown();
}

// Passing false for valuesFollow leaves order_ as it was, so descriptions and values arrive in
// different orders. With {1, 0} and false, the first description is "Paste Size Y (um)" while the
// first value still belongs to index 0. Positions must lie within PasteTable().
void EditorTest::DescribeInOrder(const std::vector<int>& order, bool valuesFollow)
{
    if (valuesFollow)
        order_ = order;
    std::vector<kyv::com::Variant> records;
    for (int position : order)
    {
        const PasteParameter& parameter = PasteTable()[static_cast<std::size_t>(position)];
        SAlgorithmProperty record{};
        record.name = kyv::com::Bstr(parameter.name.toStdString());
        record.type = static_cast<PropertyType>(parameter.type);
        record.readOnly = VARIANT_FALSE;
        record.category = static_cast<category>(parameter.category);
        record.extra = kyv::com::Bstr(parameter.extra.toStdString());
        records.emplace_back(ToRecord(record));
    }
    engine.Returns("IAlgorithm::GetAlgorithmProperties", {{"properties", ValueList(records)}});
}

// Starts again from the table at each call, so changes from an earlier call for the same type do
// not add up. A name in changed that matches no parameter has no effect. The "Device Type" value
// stays the ordinary type's name, even for another type, unless it is changed here.
void EditorTest::TypeValues(const QString& type, const std::map<QString, QVariant>& changed)
{
    std::vector<kyv::com::Variant>& values = values_[type];
    values.clear();
    for (const PasteParameter& parameter : PasteTable())
    {
        const auto change = changed.find(parameter.name);
        values.push_back(EngineValue(change != changed.end() ? change->second : parameter.value));
    }
}

// Opening goes through the installed feature, so the window is found afterwards among the loaded
// forms. The pointer is kept in editor for the other helpers, and a missing window throws instead
// of leaving them a null.
gui::frmDeviceEditor& EditorTest::Open(const QString& type)
{
    gui::RW38General::SetDeviceType(type, true);
    editor = gui::LoadedInstance<gui::frmDeviceEditor>();
    if (!editor)
        throw std::runtime_error("the device editor did not open");
    return *editor;
}

gui::PropertyRow& EditorTest::Row(const QString& name) const
{
    // Row positions count from 1. A heading that shares the parameter's name is passed over.
    for (int position = 1; position <= editor->suiPropertyList->Rows().Count(); ++position)
    {
        gui::PropertyRow* row = editor->suiPropertyList->Rows().At(position);
        if (row->Name() == name && !row->IsHeading())
            return *row;
    }
    throw std::runtime_error("no row " + name.toStdString());
}

// The row is looked up again after the events have run, so the text returned is what the list then
// shows, which may differ from what was typed.
QString EditorTest::Type(const QString& name, const QString& text)
{
    TypeIntoRow(*editor->suiPropertyList, Row(name), text);
    ProcessEvents();
    return Row(name).ValueText();
}

// Searches the recorded calls from the newest back and uses the first one for this type. The
// result is empty when the type was not written, and also when that write left each entry
// unchanged.
std::map<int, QVariant> EditorTest::LastWrite(const QString& type)
{
    std::map<int, QVariant> written;
    const auto calls = engine.CallsOf("IAlgorithm::SetAlgorithmValues");
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
    {
        if (InputText(*call, "AlgorithmName") != type)
            continue;
        const kyv::com::SafeArray& values = call->Input("values")->GetArray();
        const kyv::com::SafeArray& indices = call->Input("indices")->GetArray();
        for (std::size_t k = 0; k < values.Count() && k < indices.Count(); ++k)
        {
            const kyv::com::Variant value = values.At(k);
            const int index = indices.At(k).GetI4();
            // Both the kind and the number are tested: a 16-bit -1 means unchanged and is left
            // out, while a typed -1 arrives as 32 bits and is kept.
            if (value.Type() == kyv::com::VT_I2 && value.GetI2() == -1)
                continue;
            // The engine's kinds become the QVariant kinds that tests compare with. An unexpected
            // kind is recorded as a text, so it shows up in a comparison instead of vanishing.
            if (value.Type() == kyv::com::VT_I4)
                written[index] = value.GetI4();
            else if (value.Type() == kyv::com::VT_BSTR)
                written[index] = QString::fromStdString(value.GetBstr().str());
            else if (value.Type() == kyv::com::VT_BOOL)
                written[index] = value.GetBool() != VARIANT_FALSE;
            else
                written[index] = QStringLiteral("another kind");
        }
        // Stops after one matching call, so older writes of the type are not merged in.
        break;
    }
    return written;
}

} // namespace guitest
