/*
 * Runs the operator screen against a scripted engine. SetUp starts the hidden engine window,
 * OpenScreen loads the screen, the Script methods lay down the engine's answers and State raises
 * the event that makes the screen fetch them, so answers must be scripted before the event. The
 * settings store and the run counters live outside the fixture, so TearDown has to put them back.
 */
#include "OperatorFixture.h"

#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/main/frmTheKT4.h"

namespace guitest
{

namespace
{

using kyv::com::Variant;

// Keeps the order of the list, so entry i of two arrays built this way describes the same deposit.
Variant TextArray(const QStringList& texts)
{
    kyv::com::SafeArray array(kyv::com::VT_BSTR, static_cast<std::size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        array.Set(static_cast<std::size_t>(i), Variant(texts[i].toStdString().c_str()));
    return Variant(array);
}

Variant Property(const char* name, ::category category)
{
    ::SAlgorithmProperty property;
    property.name = kyv::com::Bstr(name);
    property.category = category;
    return Variant(ToRecord(property));
}

} // namespace

void OperatorFixture::SetUp()
{
    // The base class goes first because root_, used for the settings folder, comes from it.
    GuiTest::SetUp();
    settings =
        std::make_unique<gui::SettingsStore>(QString::fromStdString((root_ / "settings").string()));
    // Only a pointer is handed over; the fixture keeps ownership, so TearDown must withdraw it
    // before the store is destroyed.
    gui::InstallSettingsStore(settings.get());
    gui::operatorRun() = {};
    // Started last, with the store installed and the run counters already cleared.
    kt4 = &StartHiddenWindow();
}

void OperatorFixture::TearDown()
{
    // The base teardown runs while the store is still installed; the pointer is cleared only
    // afterwards.
    GuiTest::TearDown();
    gui::InstallSettingsStore(nullptr);
    gui::operatorRun() = {};
}

gui::frmOperator& OperatorFixture::OpenScreen()
{
    // The state is written directly, without an event, and before the form is created.
    gui::systemState = kyvWaitingForBoard;
    gui::systemCause = 0;
    gui::frmOperator& screen = gui::FormInstance<gui::frmOperator>();
    ProcessEvents();
    return screen;
}

void OperatorFixture::ScriptFailures(const std::vector<Deposit>& deposits, bool limits)
{
    QStringList locations;
    QStringList errors;
    for (const Deposit& deposit : deposits)
    {
        locations.append(deposit.location);
        errors.append(deposit.error);
    }
    engine.Returns("IActionOnFailure::GetInspectedList",
                   {{"passedFailedList", TextArray(locations)}, {"errorList", TextArray(errors)}});
    engine.Returns("IActionOnFailure::GetMaxErrorsForDisplay", {OutI4("MaxErrorsForDisplay", 100)});
    FakeEngine::Reply results;
    // Deposits are captured by copy, because the engine calls this after ScriptFailures has
    // returned, when the caller's list may be gone.
    results.action = [deposits](const RecordedCall& call)
    {
        const QString name = QString::fromStdString(call.Input("name")->GetBstr().str());
        // An unknown name sets no outputs; if a location occurs twice, the later deposit
        // overwrites the earlier one.
        for (const Deposit& deposit : deposits)
            if (deposit.location == name)
            {
                auto& out = const_cast<RecordedCall&>(call);
                out.SetOutput("algorithm", Variant(deposit.type.toStdString().c_str()));
                out.SetOutput("shape", Variant("round"));
                // Area travels as presence, height as topOffset and volume as botOffset: a deposit
                // of height 31, area 90 and volume 95 gives 90, 31 and 95 here.
                out.SetOutput("presence", Variant::I4(deposit.area));
                out.SetOutput("topOffset", Variant::I4(deposit.height));
                out.SetOutput("botOffset", Variant::I4(deposit.volume));
                out.SetOutput("horOffset", Variant::I4(3));
                out.SetOutput("skew", Variant::I4(-4));
                out.SetOutput("error", Variant(deposit.error.toStdString().c_str()));
            }
    };
    engine.On("IDatabase::GetComponentResults", results);
    if (!limits)
    {
        engine.Returns("IAlgorithm::GetAlgorithmProperties", {});
        engine.Returns("IAlgorithm::GetAlgorithmValues", {});
        return;
    }
    const char* names[] = {"Lower Height (um)",   "Upper Height (um)",   "Lower Area (%)",
                           "Upper Area (%)",      "Lower Volume (%)",    "Upper Volume (%)",
                           "Lower X Offset (um)", "Upper X Offset (um)", "Lower Y Offset (um)",
                           "Upper Y Offset (um)"};
    // Runs parallel to names: entry 4 is the lower volume limit, 70, and lands at position 5 of
    // the arrays below.
    const int values[] = {kLowerHeight, 250, 60, 160, 70, 170, -100, 100, -100, 100};
    // A property of another category first, so the limits' positions count
    // every property.
    kyv::com::SafeArray properties(kyv::com::VT_VARIANT, 11);
    kyv::com::SafeArray numbers(kyv::com::VT_VARIANT, 11);
    // A decoy: a lookup by name that ignored the category would find 999 instead of the lower
    // height of 50.
    properties.Set(0, Property("Lower Height (um)", kyvGeneral));
    numbers.Set(0, Variant::I4(999));
    for (std::size_t i = 0; i < 10; ++i)
    {
        properties.Set(i + 1, Property(names[i], kyvThresholds));
        numbers.Set(i + 1, Variant::I4(values[i]));
    }
    engine.Returns("IAlgorithm::GetAlgorithmProperties", {{"properties", Variant(properties)}});
    engine.Returns("IAlgorithm::GetAlgorithmValues", {{"values", Variant(numbers)}});
}

// Failed moves deposits between two counts whose sum stays 12: with 3 failed, entry 1 is 9 and
// entry 13 is 3. Values above 12 would make entry 1 negative.
void OperatorFixture::ScriptResults(int failed)
{
    std::vector<std::int32_t> counts(14, 0);
    counts[0] = 7;
    counts[1] = 12 - failed;
    counts[13] = failed;
    engine.Returns("IActionOnFailure::GetInspectionResults",
                   {{"resultArray", Variant(kyv::com::SafeArray::OfI4(counts))}});
}

void OperatorFixture::State(int state, int cause)
{
    engine.Events().EvStateChange(static_cast<::SystemState>(state), static_cast<::Alarm>(cause));
    // Delivers what the event queued, so callers can check the screen at once.
    ProcessEvents();
}

// Reads the list of the hidden engine window, not the screen, so it needs the kt4 pointer from
// SetUp.
QStringList OperatorFixture::FailEntries() const
{
    QStringList entries;
    for (int i = 0; i < kt4->lstFail->count(); ++i)
        entries.append(kt4->lstFail->item(i)->text());
    return entries;
}

} // namespace guitest
