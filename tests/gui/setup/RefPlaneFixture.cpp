/*
 * Prepares tests that need an engineering window and an engine whose calibration calls answer from
 * the fixture's own lists of vendors and dates. The answers read and change those lists when the
 * call comes, so a vendor deleted through the engine is gone the next time the list is asked for.
 * A test scripts the plane status and the button to press before it acts, then reads back the box
 * prompts and the text the engine was given. Taking down runs in the reverse sense: forms first,
 * then the links between windows, then the engineering window.
 */
#include "RefPlaneFixture.h"

#include "BoxButtons.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"

namespace guitest
{

namespace
{

// Packs the texts as an array of variants that each hold a string, in the order of the list. An
// empty list gives an array of length zero.
kyv::com::Variant VendorTexts(const QStringList& texts)
{
    kyv::com::SafeArray array(kyv::com::VT_VARIANT, static_cast<std::size_t>(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        array.Set(static_cast<std::size_t>(i),
                  kyv::com::Variant(kyv::com::Bstr(texts[i].toStdString())));
    return kyv::com::Variant(array);
}

} // namespace

void RefPlaneTest::SetUp()
{
    GuiTest::SetUp();
    TakeEngine();
    gui::errorColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    engineer = std::make_unique<gui::frmEngineer>();
    // The returned handle keeps the link in place, so it is stored in the fixture and released in
    // TearDown.
    engineerSeam_ = gui::SeamOf<gui::EngineerWindowLink>().Install(*engineer);
    later.Install<gui::PreferencesWindowLink>();
    // Works on the lists through this, so a test may fill or change them after SetUp and the next
    // call sees it.
    engine.AnswersBy("ICalibration::GetBareBoardVendorList",
                     [this](RecordedCall& call)
                     {
                         call.SetOutput("VendorNames", VendorTexts(vendors));
                         call.SetOutput("VendorDate", VendorTexts(dates));
                     });
    engine.AnswersBy("ICalibration::DeleteRefPlaneVendor",
                     [this](RecordedCall& call)
                     {
                         const kyv::com::Variant* name = call.Input("VendorName");
                         // The match is exact, case included, and finds the first entry only. A
                         // name that is not in the list gives -1 and changes nothing.
                         const int at = vendors.indexOf(
                             QString::fromStdString(name ? name->GetBstr().str() : std::string()));
                         if (at >= 0)
                         {
                             // The two lists run in parallel, so both lose the same position;
                             // otherwise each later vendor would show its neighbour's date.
                             vendors.removeAt(at);
                             dates.removeAt(at);
                         }
                     });
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "demo")});
}

void RefPlaneTest::TearDown()
{
    // Windows it owns (the wizard) go before the engineering window.
    ProcessEvents();
    for (gui::Form* form : gui::FormRegistry::Loaded())
        form->Unload(gui::UnloadMode::Code);
    // Lets what the unloading has queued run while the engineering window still exists.
    ProcessEvents();
    later.UninstallAll();
    // Released before the window it points to is destroyed, so that the link never names a window
    // that is gone.
    engineerSeam_ = {};
    engineer.reset();
    GuiTest::TearDown();
}

void RefPlaneTest::ScriptStatus(int refFromPad, int enabled, int forced, const QString& chosen)
{
    engine.Returns("ICalibration::GetRefPlaneStatus",
                   {OutI4("RefFromPad", refFromPad), OutI4("RefPlaneEnable", enabled),
                    OutI4("IsForcedRefPlane", forced), Out("ChoosenReferencePlane", chosen)});
}

void RefPlaneTest::AnswerBox(const char* caption)
{
    // Only the pointer is captured, not the text, so the caption must live until the box is shown;
    // a string literal does.
    services.dialogs.Act([caption](gui::Form& box) { PressBoxButton(box, caption); });
}

QStringList RefPlaneTest::BoxPrompts() const
{
    QStringList prompts;
    for (const auto& shown : services.dialogs.ShownBoxes())
        prompts.append(shown.prompt);
    return prompts;
}

QStringList RefPlaneTest::TextInputs(const std::string& method, const char* name) const
{
    QStringList texts;
    for (const auto& call : engine.CallsOf(method))
    {
        const kyv::com::Variant* value = call.Input(name);
        // A call without this input, or with one that is no string, still adds an empty entry, so
        // that position n in the result belongs to call n.
        texts.append(value && value->Type() == kyv::com::VT_BSTR
                         ? QString::fromStdString(value->GetBstr().str())
                         : QString());
    }
    return texts;
}

} // namespace guitest
