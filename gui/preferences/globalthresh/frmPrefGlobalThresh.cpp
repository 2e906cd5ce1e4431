/*
 * Shows the engine's global 2D thresholds and, on the reset button, sends the ticked ones back.
 * The table kRowsShown drives the rows: the constructor builds labels, boxes and ticks from it,
 * and SetCaptions uses it for their texts. Loading fills the boxes from two engine reads, turning
 * the areas from tenths into whole percents. Nothing is sent until cmdReset2DThres_Click has the
 * user's agreement; ThresholdsToSend then gathers the values, with -1 for each row that is not
 * ticked.
 */
#include "gui/preferences/globalthresh/frmPrefGlobalThresh.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitPointer.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <cmath>

namespace gui
{

namespace
{

// The areas travel in tenths of the percent the boxes show.
constexpr int kAreaScale = 10;

// One row of the page, top to bottom.
struct Row
{
    // The slot in numbox2dThreshold, which is not the row's place on the page.
    frmPrefGlobalThresh::Box box;
    int label;      // index in Lbl2dThres
    int upperLimit; // of the box
    int labelText;
    int toolTip;
    const char* checkName;
};

// The row order is fixed by more than the layout: the constructor builds each check box from a
// literal row number, so moving a row here means changing those numbers too. The label indexes run
// 0, 3, 5, 4, 2, 1, each used once, so every one of these slots in Lbl2dThres gets its label.
constexpr std::array<Row, frmPrefGlobalThresh::kRows> kRowsShown{{
    {frmPrefGlobalThresh::kUpperArea, 0, 300, 349, 349, "chk2DUpperAreaThresh"},
    {frmPrefGlobalThresh::kLowerArea, 3, 100, 350, 350, "chk2DlowerAreaThresh"},
    {frmPrefGlobalThresh::kPad, 5, 255, 47, 47, "chk2DPadThresh"},
    {frmPrefGlobalThresh::kPaste, 4, 255, 329, 329, "chk2DPasteThresh"},
    {frmPrefGlobalThresh::kXOffset, 2, 999, 1056, 1058, "chk2DVerticalThresh"},
    {frmPrefGlobalThresh::kYOffset, 1, 999, 1057, 1059, "chk2DHorizontalThresh"},
}};

constexpr int kFirstRowTop = 300;
constexpr int kRowPitch = 405;

// Row 0 lies at 300 and row 5 at 2325. The constructor also passes kRows, one past the last row,
// to put opt2DLeaveLocalSettings below the table.
int RowTop(std::size_t row)
{
    return kFirstRowTop + static_cast<int>(row) * kRowPitch;
}

CheckBox* RowCheck(QWidget* frame, std::size_t row)
{
    const char* name = kRowsShown[row].checkName;
    return PlaceNamed(new CheckBox(name, frame), name, 240, RowTop(row), 255, 285);
}

// A tenth of a percent to the whole percent nearest, a half to the even one.
int FromTenths(int tenths)
{
    // With the default rounding mode 125 gives 12, 135 gives 14 and 126 gives 13. The fraction is
    // lost for good: a value read as 126 and sent back from its box goes out as 130.
    return static_cast<int>(std::nearbyint(static_cast<double>(tenths) / kAreaScale));
}

// Only the checked state counts; any other value of the box is taken as not ticked.
bool Ticked(const CheckBox& box)
{
    return box.Value() == CheckBox::Checked;
}

} // namespace

// The check boxes are made in the initialiser list, the labels and number boxes in the body.
// fra2DThresholds has to be initialised before the controls that take it as parent.
frmPrefGlobalThresh::frmPrefGlobalThresh(PreferencePageHost& host)
    : PreferencePage("frmPrefGlobalThresh", host, kOffsetTwips),
      pnlGlobalThesh(new Panel3D("pnlGlobalThesh", this)),
      fra2DThresholds(
          PlaceNamed(new QGroupBox(pnlGlobalThesh), "fra2DThresholds", 120, 60, 4215, 3135)),
      chk2DUpperAreaThresh(RowCheck(fra2DThresholds, 0)),
      chk2DlowerAreaThresh(RowCheck(fra2DThresholds, 1)),
      chk2DPadThresh(RowCheck(fra2DThresholds, 2)), chk2DPasteThresh(RowCheck(fra2DThresholds, 3)),
      chk2DVerticalThresh(RowCheck(fra2DThresholds, 4)),
      chk2DHorizontalThresh(RowCheck(fra2DThresholds, 5)),
      opt2DLeaveLocalSettings(PlaceNamed(new CheckBox("opt2DLeaveLocalSettings", fra2DThresholds),
                                         "opt2DLeaveLocalSettings", 240, RowTop(kRows), 3855, 285)),
      cmdReset2DThres(
          PlaceNamed(new QPushButton(pnlGlobalThesh), "cmdReset2DThres", 4500, 2820, 1215, 375))
{
    gui::PlaceTwips(*pnlGlobalThesh, 0, 0, 5895, 3525);
    for (std::size_t row = 0; row < kRowsShown.size(); ++row)
    {
        const Row& shown = kRowsShown[row];
        const QByteArray label = "Lbl2dThres_" + QByteArray::number(shown.label);
        Lbl2dThres[static_cast<std::size_t>(shown.label)] =
            PlaceNamed(new QLabel(fra2DThresholds), label.constData(), 600, RowTop(row), 2055, 285);
        const QByteArray boxName = "numbox2dThreshold_" + QByteArray::number(shown.box);
        auto* box = PlaceNamed(new NumericBox(boxName.constData(), fra2DThresholds),
                               boxName.constData(), 2760, RowTop(row), 1215, 285);
        // The limit is in the unit the box shows, so 300 for the upper area means 300 percent,
        // sent as 3000.
        box->SetMaximum(shown.upperLimit);
        box->SetMaximumEnabled(true);
        box->SetMinimumEnabled(true);
        numbox2dThreshold[static_cast<std::size_t>(shown.box)] = box;
    }
    opt2DLeaveLocalSettings->setText(QStringLiteral("Leave Local Settings"));
    connect(cmdReset2DThres, &QPushButton::clicked, this,
            [this] { Guarded("cmdReset2DThres_Click", [this] { cmdReset2DThres_Click(); }); });
}

void frmPrefGlobalThresh::Page_Load()
{
    TraceScope trace("frmPrefGlobalThresh::Form_Load", Procedure::Sub);
    // Runs before the engine is read, because that read can raise an error; the captions are then
    // already in place.
    SetCaptions();
    Initialise2DGlobalThresholdsTab();
}

void frmPrefGlobalThresh::SetCaptions()
{
    for (const Row& shown : kRowsShown)
    {
        TextStep(shown.labelText, CaptionOf(Lbl2dThres[static_cast<std::size_t>(shown.label)]));
        // The tip goes on the number box, not on the label that carries the caption.
        TextStep(shown.toolTip, ToolTipOf(numbox2dThreshold[static_cast<std::size_t>(shown.box)]));
    }
    TextStep(348, CaptionOf(fra2DThresholds));
    TextStep(610, CaptionOf(cmdReset2DThres));
    cmdReset2DThres->setToolTip(QStringLiteral("Overwrite 2D Thresholds with these values"));
}

void frmPrefGlobalThresh::Initialise2DGlobalThresholdsTab()
{
    TraceScope trace("frmPrefGlobalThresh::Initialise2DGlobalThresholdsTab", Procedure::Sub);
    const PreferencesClient engine;
    const PreferencesClient::PastePadThresholds pastePad = engine.GetPastePadThresholds();
    numbox2dThreshold[kPad]->SetValue(pastePad.pad);
    numbox2dThreshold[kPaste]->SetValue(pastePad.paste);
    // Lower area, upper area, horizontal offset, vertical offset; a refused
    // read has none, and the load stops at the first missing one.
    const std::vector<int> passFail = engine.Get2DPassFailGlobalThresholds();
    // Raises the subscript error for a missing value instead of reading past the end. With only
    // two values both areas are filled before the error; pad and paste come from the other read
    // and are set by then.
    const auto element = [&passFail](std::size_t at)
    {
        if (at >= passFail.size())
            Raise(kErrSubscript);
        return passFail[at];
    };
    numbox2dThreshold[kLowerArea]->SetValue(FromTenths(element(0)));
    numbox2dThreshold[kUpperArea]->SetValue(FromTenths(element(1)));
    numbox2dThreshold[kYOffset]->SetValue(element(2));
    numbox2dThreshold[kXOffset]->SetValue(element(3));
}

// Gives -1 for a row that is not ticked, which keeps it apart from a ticked row holding 0. The
// value becomes an integer before it is scaled, so an area of 85 goes out as 850 and always as a
// whole percent.
int frmPrefGlobalThresh::test2DThreshold(const CheckBox& selected, Box box, int scale) const
{
    if (!Ticked(selected))
        return -1;
    return CInt(numbox2dThreshold[box]->Value()) * scale;
}

PreferencesClient::GlobalThresholds frmPrefGlobalThresh::ThresholdsToSend() const
{
    PreferencesClient::GlobalThresholds values;
    values.upperArea = test2DThreshold(*chk2DUpperAreaThresh, kUpperArea, kAreaScale);
    values.lowerArea = test2DThreshold(*chk2DlowerAreaThresh, kLowerArea, kAreaScale);
    values.pasteThresh = test2DThreshold(*chk2DPasteThresh, kPaste, 1);
    values.padThresh = test2DThreshold(*chk2DPadThresh, kPad, 1);
    // The Y offset row is the engine's horizontal offset, the X row its vertical.
    values.horOffset = test2DThreshold(*chk2DHorizontalThresh, kYOffset, 1);
    values.verOffset = test2DThreshold(*chk2DVerticalThresh, kXOffset, 1);
    // These two have no row on the page and always carry the same -1 as a row that is not ticked.
    values.bridging = -1;
    values.singleImage = -1;
    values.leaveLocalSettings = Ticked(*opt2DLeaveLocalSettings) ? 1 : 0;
    return values;
}

void frmPrefGlobalThresh::cmdReset2DThres_Click()
{
    TraceScope trace("frmPrefGlobalThresh::cmdReset2DThres_Click", Procedure::Sub);
    // Any answer but Yes ends here, before the wait pointer is made and before anything is sent.
    if (Dialogs().StandardBox({TextOrEmpty(680), box::kYesNo | box::kQuestion, TextOrEmpty(636),
                               QString(), 0}) != box::kYes)
        return;
    // The engine rewrites and saves the whole library and holds for seconds.
    const WaitPointer wait(*this);
    // The boxes and ticks are read only now, after the question. The wait object lives to the end
    // of the function and so spans the whole call.
    PreferencesClient().Set2DGlobalThresholds(ThresholdsToSend());
}

} // namespace gui
