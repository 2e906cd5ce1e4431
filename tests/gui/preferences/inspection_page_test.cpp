// The inspection page over the fake engine: each option read at load and
// written at once or on leaving, the error limit a first visit shows and
// keeps, the graphics mode left alone, the general log, and the page's row
// in the preference window.

#include "BoxButtons.h"
#include "PreferenceTestHost.h"
#include "PreferencesFixture.h"

#include "gui/preferences/inspection/frmPrefInspection.h"
#include "gui/preferences/interface/frmPrefInterface.h"
#include "gui/preferences/window/PageSettings.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"

#include <functional>

using namespace gui;
using guitest::FakeEngine;
using guitest::OutBool;
using guitest::OutI4;
using guitest::RecordedCall;

namespace
{

// Runs the page alone in a small host instead of the preference window. ShowPage stands for a
// visit and host.UnloadPage for leaving it, so a test can look at the engine's calls before and
// after the page is left.
class InspectionPage : public guitest::GuiTest
{
public:
    // The options' table scripts the engine.
    using GuiTest::engine;

    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
    }

    // Each call creates a new page, which reads its options again, so engine answers must be
    // scripted before it. Use the returned reference only until the host unloads the page.
    frmPrefInspection& ShowPage()
    {
        page = new frmPrefInspection(host);
        host.ShowPage(page);
        return *page;
    }

    // A call of the method whose inputs pass the test.
    bool AnyCall(const std::string& method, const std::function<bool(const RecordedCall&)>& test)
    {
        // Looks through all recorded calls instead of the last one, because some methods both read
        // and write, and a write has to be picked out by its inputs.
        for (const RecordedCall& call : engine.CallsOf(method))
            if (test(call))
                return true;
        return false;
    }
    // The input of the last call of the method (-12345 or false: no call).
    int LastI4(const std::string& method, const char* name) const
    {
        // The made-up number keeps a missing call apart from a real 0, which several tests expect
        // to be sent.
        const FakeEngine::Calls calls = engine.CallsOf(method);
        return calls.empty() ? -12345 : calls.back().Input(name)->GetI4();
    }
    bool LastBool(const std::string& method, const char* name) const
    {
        // False stands for a missing call too, so a test expecting false also checks the number of
        // calls or another input of the same call.
        const FakeEngine::Calls calls = engine.CallsOf(method);
        return !calls.empty() && calls.back().Input(name)->GetBool() != VARIANT_FALSE;
    }

    // Reads the stored text straight from the registry. The fallback "<missing>" differs from both
    // "True" and "False", so a value that was never written cannot pass for either.
    QString UpdateErrorListValue() const
    {
        return sharedRegistry().QueryValue(
            HKEY_LOCAL_MACHINE, MachineSettingsKey(kGuiSettingsSubKey),
            QStringLiteral("UpdateErrorListDuringInspection"), QStringLiteral("<missing>"));
    }
    void SetUpdateErrorList(const char* text) const
    {
        SetRegistryText(QStringLiteral("KT-4\\GUISettings"),
                        QStringLiteral("UpdateErrorListDuringInspection"), QLatin1String(text));
    }

    guitest::PreferenceTestHost host;
    frmPrefInspection* page = nullptr;
};

bool Ticked(const CheckBox* box)
{
    return box->Value() == CheckBox::Checked;
}

// The name must be an input the call recorded, since the result is used without a null check.
bool Is(const RecordedCall& call, const char* name, int value)
{
    return call.Input(name)->GetI4() == value;
}

// Compares with VARIANT_FALSE instead of with true, because a COM true is -1 and not 1.
bool IsTrue(const RecordedCall& call, const char* name)
{
    return call.Input(name)->GetBool() != VARIANT_FALSE;
}

// Says when a change must be visible in the engine or registry. AtOnce holds before and after the
// page is left, OnLeaving only after it, and Never at neither point.
enum class Written
{
    AtOnce,
    OnLeaving,
    Never,
};

// One option as a row of steps, run in the order script, shown, change, stored. The last is asked
// twice, once right after the change and once after the page is unloaded, and "when" gives the
// expected answers.
struct OptionCase
{
    const char* option;
    // The engine's (or the registry's) value before the page opens.
    std::function<void(InspectionPage&)> script;
    // The page shows it.
    std::function<bool(frmPrefInspection&)> shown;
    // The user's change.
    std::function<void(frmPrefInspection&)> change;
    // The change has reached its keeper.
    std::function<bool(InspectionPage&)> stored;
    Written when;
};

using P = frmPrefInspection;
using T = InspectionPage;

// The rows run one after another on the same fake engine, and the loop resets no scripted answer
// between them. Each stored check should therefore look for its own method and a value that
// differs from the one scripted.
const OptionCase kOptions[] = {
    {"log inspection data",
     [](T& t) { t.engine.Returns("IOptions::IsLogEnabled", {OutBool("logEnabled", true)}); },
     [](P& p) { return Ticked(p.chkLogData); }, [](P& p) { p.chkLogData->click(); },
     [](T& t)
     {
         // The script starts the option on, so the click turns it off and the call to look for is
         // the one with false.
         return t.AnyCall("IOptions::SetLogEnabled",
                          [](const RecordedCall& c) { return !IsTrue(c, "logEnabled"); });
     },
     Written::AtOnce},
    {"diagnostics log",
     [](T& t) { t.engine.Returns("IOptions::GetLoggingStatus", {OutBool("fOn", true)}); },
     [](P& p) { return Ticked(p.chkDiagnosticsLog); }, [](P& p) { p.chkDiagnosticsLog->click(); },
     [](T& t)
     {
         return t.AnyCall("IOptions::TurnLoggingOn",
                          [](const RecordedCall& c) { return !IsTrue(c, "fOn"); });
     },
     Written::AtOnce},
    {"general log", [](T&) {}, [](P& p) { return !Ticked(p.chkGeneralLog); },
     [](P& p) { p.chkGeneralLog->click(); },
     [](T& t)
     { return t.LastI4("IOptions::SetGeneralLogLevel", "iLogLevel") == -1 && traceEnabled; },
     Written::AtOnce},
    {"maximum saved error images",
     [](T& t)
     { t.engine.Returns("IOptions::GetMaxSavedErrorImages", {OutI4("maxSavedErrorImages", 12)}); },
     [](P& p) { return p.ucMaxSaveImages->Value() == 12; },
     [](P& p) { p.ucMaxSaveImages->setValue(20); },
     [](T& t) { return t.LastI4("IOptions::SetMaxSavedErrorImages", "maxSavedErrorImages") == 20; },
     Written::AtOnce},
    {"maximum errors",
     [](T& t)
     { t.engine.Returns("IOptions::GetMaxAllowedErrors", {OutI4("maxAllowedErrors", 50)}); },
     [](P& p) { return Ticked(p.chkMaxErrors) && p.ucMaxErrors->Value() == 50; },
     [](P& p) { p.ucMaxErrors->setValue(70); },
     [](T& t) { return t.LastI4("IOptions::SetMaxAllowedErrors", "maxAllowedErrors") == 70; },
     Written::OnLeaving},
    {"save scans",
     [](T& t)
     {
         // The three outputs describe one setting: whether scans are saved, which type, and how
         // many inspections.
         t.engine.Returns("IInspect::IsScanSave", {OutBool("bScan", true), OutI4("piSaveType", 1),
                                                   OutI4("nInspections", 5)});
     },
     [](P& p)
     {
         return Ticked(p.chkSaveImage) && p.comboScanType->ListIndex() == 1 &&
                p.comboScanType->isEnabled() && p.ucMaxNoInspections->Value() == 5;
     },
     [](P& p) { p.ucMaxNoInspections->setValue(8); },
     [](T& t)
     {
         // Only the count is changed, from 5 to 8, but the flag and the type go out in the same
         // call, so they must be sent again with the values that were read.
         return t.AnyCall(
             "IInspect::SetScanSave", [](const RecordedCall& c)
             { return IsTrue(c, "bScan") && Is(c, "iSaveType", 1) && Is(c, "nInspections", 8); });
     },
     Written::OnLeaving},
    {"fiducials once only",
     [](T& t)
     {
         // The first flag starts on and the second off, so the single click on the second box
         // should end with both on.
         t.engine.Returns("IInspect::GetInspectFidsOnceOnly",
                          {OutBool("bInspectFidsOnceOnly", true), OutBool("bInspectFids", false),
                           OutBool("bEnable", true)});
     },
     [](P& p)
     {
         return Ticked(p.chkInspFidsOnceOnly) && !Ticked(p.chkInspFids) &&
                p.chkInspFids->isEnabled() && p.FidInspFrame->isEnabled();
     },
     [](P& p) { p.chkInspFids->click(); },
     [](T& t)
     {
         return t.AnyCall("IInspect::SetInspectFidsOnceOnly",
                          [](const RecordedCall& c) {
                              // Checking both flags shows that the changed one is sent without
                              // losing the other.
                              return IsTrue(c, "bInspectFidsOnceOnly") && IsTrue(c, "bInspectFids");
                          });
     },
     Written::OnLeaving},
    {"error list order",
     [](T& t)
     {
         // 1 selects the radButtonCompType button and 0 the radButtonRefDes one, so the click must
         // send 0.
         t.engine.Returns("ICalibration::GetDisplayByPartNumberStatus",
                          {OutI4("DisplayByPartNumber", 1)});
     },
     [](P& p) { return p.radButtonCompType->Value() && !p.radButtonRefDes->Value(); },
     [](P& p) { p.radButtonRefDes->click(); },
     [](T& t)
     { return t.LastI4("ICalibration::SetDisplayByPartNumberStatus", "DisplayByPartNumber") == 0; },
     Written::AtOnce},
    {"update error list during inspection", [](T& t) { t.SetUpdateErrorList("True"); },
     [](P& p) { return Ticked(p.UpdateErrorListDuringInspection); },
     [](P& p) { p.UpdateErrorListDuringInspection->click(); },
     [](T& t) { return t.UpdateErrorListValue() == QStringLiteral("False"); }, Written::AtOnce},
    {"view reducer and border",
     [](T& t)
     {
         t.engine.Returns("IOptions::GetSetViewReducers",
                          {OutI4("reducerX", 2), OutI4("reducerY", 3), OutI4("borderX", 4),
                           OutI4("borderY", 5)});
     },
     [](P& p)
     {
         // The frame stays hidden although its fields are filled. isVisibleTo asks about the frame
         // relative to the page, so the answer does not depend on the page itself being on screen.
         return p.ucReducerX->Value() == 2 && p.ucReducerY->Value() == 3 &&
                p.ucBorderX->Value() == 4 && p.ucBorderY->Value() == 5 &&
                !p.frmViewReducer->isVisibleTo(&p);
     },
     [](P& p) { p.ucBorderY->SetValue(7); },
     [](T& t)
     {
         // The same method reads and writes, and only "set" tells the two apart. The changed
         // border 7 must go out together with the untouched reducer 2, as all four values share
         // one call.
         return t.AnyCall(
             "IOptions::GetSetViewReducers", [](const RecordedCall& c)
             { return IsTrue(c, "set") && Is(c, "reducerX", 2) && Is(c, "borderY", 7); });
     },
     Written::OnLeaving},
    {"views per inspection",
     [](T& t)
     { t.engine.Returns("IBoard::GetSetViewsPerInspection", {OutI4("viewsPerInspection", 9)}); },
     [](P& p) { return p.ucViewsPerInspection->Value() == 9; },
     [](P& p) { p.ucViewsPerInspection->SetValue(12); },
     [](T& t)
     {
         // Here too a read uses the same method, so only a call with "set" counts as the write.
         return t.AnyCall("IBoard::GetSetViewsPerInspection", [](const RecordedCall& c)
                          { return IsTrue(c, "set") && Is(c, "viewsPerInspection", 12); });
     },
     Written::OnLeaving},
    {"graphics display",
     [](T& t)
     { t.engine.Returns("IOptions::GetInspGraphicsMode", {OutI4("inspGraphicsMode", kyvFull)}); },
     [](P& p) { return p.cmbGraphicsDisplay->ListIndex() == P::kGraphicsOn; },
     [](P& p) { p.cmbGraphicsDisplay->SetListIndex(P::kGraphicsOff); },
     [](T& t) { return t.LastI4("IOptions::SetInspGraphicsMode", "inspGraphicsMode") == kyvNone; },
     Written::AtOnce},
    {"reverse logic",
     [](T& t)
     { t.engine.Returns("IOptions::GetSetReverseLogicMode", {OutBool("RevModeEnabled", true)}); },
     [](P& p) { return Ticked(p.chkRevLogic) && reverseLogicMode; }, [](P&) {},
     [](T& t)
     {
         // The row changes nothing and looks for a write that must not come, neither during the
         // visit nor on leaving. What it shows on load is both the tick and the global flag
         // following the engine.
         return t.AnyCall("IOptions::GetSetReverseLogicMode",
                          [](const RecordedCall& c) { return IsTrue(c, "set"); });
     },
     Written::Never},
};

TEST_F(InspectionPage, EachOptionIsReadAtLoadAndWrittenAtItsTime)
{
    for (const OptionCase& c : kOptions)
    {
        // Names the row in a failure message, as all rows share the same few checks.
        SCOPED_TRACE(c.option);
        // Both globals are cleared for each row. The general log row expects to open unticked, and
        // the reverse logic row must see its flag raised by the page and not left over.
        traceEnabled = false;
        reverseLogicMode = false;
        c.script(*this);
        frmPrefInspection& shown = ShowPage();
        EXPECT_TRUE(c.shown(shown));
        // Drops the calls made while loading and in earlier rows, so what the stored check finds
        // comes from this change or from leaving.
        engine.ClearCalls();
        c.change(shown);
        // An OnLeaving row must fail the check here; that is how a write made too early is
        // noticed.
        EXPECT_EQ(c.stored(*this), c.when == Written::AtOnce);
        host.UnloadPage();
        // Rows written at once must still pass here, so only the Never row expects no write.
        EXPECT_EQ(c.stored(*this), c.when != Written::Never);
    }
    traceEnabled = false;
}

TEST_F(InspectionPage, AFirstVisitShowsTheEngineLimitAndLeavingUnchangedKeepsIt)
{
    engine.Returns("IOptions::GetMaxAllowedErrors", {OutI4("maxAllowedErrors", 50)});
    frmPrefInspection& shown = ShowPage();
    EXPECT_EQ(shown.chkMaxErrors->Value(), CheckBox::Checked);
    EXPECT_TRUE(shown.ucMaxErrors->isEnabled());
    EXPECT_EQ(shown.ucMaxErrors->Value(), 50);
    host.UnloadPage();
    // The limit of 50 was read and shown but not touched, so leaving must not send it back.
    EXPECT_EQ(engine.CountOf("IOptions::SetMaxAllowedErrors"), 0);

    // No limit in the engine: unticked, and leaving leaves it off.
    engine.Returns("IOptions::GetMaxAllowedErrors", {OutI4("maxAllowedErrors", 0)});
    // A limit of 0 means none, and the field is then disabled along with the cleared tick.
    frmPrefInspection& off = ShowPage();
    EXPECT_EQ(off.chkMaxErrors->Value(), CheckBox::Unchecked);
    EXPECT_FALSE(off.ucMaxErrors->isEnabled());
    host.UnloadPage();
    // The calls are not cleared between the visits, so this count covers both of them.
    EXPECT_EQ(engine.CountOf("IOptions::SetMaxAllowedErrors"), 0);

    // Ticking over 0 offers 100, which leaving sends; unticking sends 0.
    frmPrefInspection& on = ShowPage();
    on.chkMaxErrors->click();
    EXPECT_EQ(on.ucMaxErrors->Value(), frmPrefInspection::kDefaultMaxErrors);
    host.UnloadPage();
    EXPECT_EQ(LastI4("IOptions::SetMaxAllowedErrors", "maxAllowedErrors"), 100);
    // The engine must now report 100 so that the next page opens ticked; the click then removes
    // the limit instead of setting one.
    engine.Returns("IOptions::GetMaxAllowedErrors", {OutI4("maxAllowedErrors", 100)});
    ShowPage().chkMaxErrors->click();
    host.UnloadPage();
    // Unticking sends 0, not the 100 still known to the engine.
    EXPECT_EQ(LastI4("IOptions::SetMaxAllowedErrors", "maxAllowedErrors"), 0);
}

TEST_F(InspectionPage, AVisitLeavesAnImageOnlyGraphicsModeAlone)
{
    // The image only mode is shown as the Hold entry. Choosing an entry writes at once, so both
    // filling the list on load and leaving the page must avoid a write that would replace the
    // engine's mode.
    engine.Returns("IOptions::GetInspGraphicsMode", {OutI4("inspGraphicsMode", kyvImageOnly)});
    frmPrefInspection& shown = ShowPage();
    EXPECT_EQ(shown.cmbGraphicsDisplay->ListIndex(), frmPrefInspection::kGraphicsHold);
    EXPECT_EQ(shown.cmbGraphicsDisplay->Text(), QStringLiteral("Hold"));
    host.UnloadPage();
    EXPECT_EQ(engine.CountOf("IOptions::SetInspGraphicsMode"), 0);
}

TEST_F(InspectionPage, GeneralLogSwitchesEveryLevelAndTheGuiTrace)
{
    // The tick follows this global and not an engine value, so it has to be set before the page is
    // shown.
    traceEnabled = true;
    frmPrefInspection& shown = ShowPage();
    EXPECT_EQ(shown.chkGeneralLog->Value(), CheckBox::Checked);
    // Showing the tick on load must not count as a user's change, or opening the page would
    // already send a level.
    EXPECT_EQ(engine.CountOf("IOptions::SetGeneralLogLevel"), 0);
    shown.chkGeneralLog->click();
    EXPECT_FALSE(traceEnabled);
    shown.chkGeneralLog->click();
    EXPECT_TRUE(traceEnabled);
    std::vector<int> levels;
    for (const auto& call : engine.CallsOf("IOptions::SetGeneralLogLevel"))
        levels.push_back(call.Input("iLogLevel")->GetI4());
    // The first click turns the log off and sends 0, the second turns it on and sends -1. The
    // order matters as much as the values.
    EXPECT_EQ(levels, (std::vector<int>{0, -1}));
    traceEnabled = false;
}

TEST_F(InspectionPage, LeavingWithoutChangesSendsThePartsDefaults)
{
    engine.Returns("IInspect::IsOffline", {OutBool("bOffline", true)});
    // Saving is off, yet a type and a count are given as well. The checks below show that neither
    // is taken over: the type falls back to entry 0 and the count shows 1 instead of 40.
    engine.Returns("IInspect::IsScanSave",
                   {OutBool("bScan", false), OutI4("piSaveType", 7), OutI4("nInspections", 40)});
    frmPrefInspection& shown = ShowPage();
    // Off line: neither fiducial box can be changed; an unknown scan type
    // shows the first.
    EXPECT_FALSE(shown.chkInspFidsOnceOnly->isEnabled());
    EXPECT_FALSE(shown.chkInspFids->isEnabled());
    EXPECT_EQ(shown.comboScanType->ListIndex(), 0);
    EXPECT_EQ(shown.ucMaxNoInspections->Value(), 1);
    // The diagnostics question answered No: the log stays closed.
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "No"); });
    shown.chkDiagnosticsLog->click();
    EXPECT_EQ(shown.chkDiagnosticsLog->Value(), CheckBox::Unchecked);
    // Answering No still makes one call, with the flag false, and the tick goes back.
    EXPECT_EQ(engine.CountOf("IOptions::TurnLoggingOn"), 1);
    EXPECT_FALSE(LastBool("IOptions::TurnLoggingOn", "fOn"));

    host.UnloadPage();
    EXPECT_FALSE(LastBool("IInspect::SetScanSave", "bScan"));
    // With saving off, 0 is sent, neither the 1 on show nor the 40 read. As a missing call would
    // give -12345, this also confirms that the call checked above was made.
    EXPECT_EQ(LastI4("IInspect::SetScanSave", "nInspections"), 0);
    EXPECT_FALSE(LastBool("IInspect::SetInspectFidsOnceOnly", "bInspectFidsOnceOnly"));
    // The fiducial flags are sent on leaving even though both boxes were disabled, and the two
    // flags differ, so mixing them up would be noticed.
    EXPECT_TRUE(LastBool("IInspect::SetInspectFidsOnceOnly", "bInspectFids"));
    // The flag is up while the page is on show and must drop when the page is left.
    EXPECT_FALSE(inspectionPageReady);
    // What was read and not changed is not written back: the scales file
    // (saved with the view reducers) stays as it was.
    EXPECT_EQ(engine.CountOf("IOptions::SetMaxSavedErrorImages"), 0);
    // Reads through this method are expected on load, so only calls with "set" are looked for.
    EXPECT_FALSE(AnyCall("IOptions::GetSetViewReducers",
                         [](const RecordedCall& c) { return IsTrue(c, "set"); }));
    EXPECT_FALSE(AnyCall("IBoard::GetSetViewsPerInspection",
                         [](const RecordedCall& c) { return IsTrue(c, "set"); }));
    // Unchanged view reducers ask nothing.
    EXPECT_TRUE(services.dialogs.ShownBoxes().size() == 1);
}

// Uses the real preference window instead of the small host, to check that the page is wired to
// its tree node.
class InspectionRow : public guitest::PreferencesFixture
{
};

TEST_F(InspectionRow, TheSecondNodeShowsThePageAndAnotherNodeStoresIt)
{
    Open();
    // Stops the test here if the tree is too short, as the next line reads the entry at index 1.
    ASSERT_GE(TreeKeys().size(), 2);
    EXPECT_EQ(TreeKeys()[1], QStringLiteral("Inspection"));
    ClickNode(QStringLiteral("Inspection"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefInspection")});
    EXPECT_TRUE(inspectionPageReady);
    ClickNode(QStringLiteral("Interface"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefInterface")});
    // Moving to another node must store the page once. This method suits the check because the
    // page sends it on leaving even when nothing was changed.
    EXPECT_EQ(engine.CountOf("IInspect::SetInspectFidsOnceOnly"), 1);
    EXPECT_FALSE(inspectionPageReady);
}

} // namespace
