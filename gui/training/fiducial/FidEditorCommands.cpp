// The fiducial editor's commands: stepping, inserting and deleting
// alternatives, inspecting (with or without the alternatives), training,
// the type options and the boxes' change flag, with the caption and the
// alternative buttons they keep up to date.

#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/training/client/FiducialClient.h"
#include "gui/training/fiducial/frmFidEditor.h"

namespace gui
{

namespace
{

// Applied through the Insert button's enabled state in ManageAltButtons.
constexpr int kMaximumAlternatives = 4;

QString Decimal(int value)
{
    return QString::number(value);
}

} // namespace

int frmFidEditor::GetCurAltFiducial() const
{
    return FiducialClient().GetCurrentAlternativeFiducial();
}

int frmFidEditor::GetAltFiducialCount() const
{
    return FiducialClient().GetAlternativeFiducialCount();
}

// The engine counts alternatives from 0 and the captions from 1, so alternative 0 of 3 is shown as
// 1 with a count of 3. Both numbers are read from the engine at each call, so call this after the
// current alternative has changed, not before.
void frmFidEditor::SetCaption(int fiducialNumber)
{
    TraceScope trace("frmFidEditor::SetCaption", Procedure::Sub, "Entering with parameters (%)",
                     fiducialNumber);
    const int alternative = GetCurAltFiducial();
    const int count = GetAltFiducialCount();
    setWindowTitle(TextOrEmpty(1221) + Decimal(fiducialNumber) + TextOrEmpty(1222) +
                   Decimal(alternative + 1) + TextOrEmpty(1215) + Decimal(count) + u')');
    AlternativesFrame->setTitle(TextOrEmpty(543) + Decimal(alternative + 1) + TextOrEmpty(672) +
                                Decimal(count));
}

// Enables each button only where its step is possible. With one alternative, only Insert is
// enabled; with four and index 3 current, Insert and Next are off while Delete and Previous are
// on.
void frmFidEditor::ManageAltButtons()
{
    TraceScope trace("frmFidEditor::ManageAltButtons", Procedure::Sub);
    const int count = GetAltFiducialCount();
    const int alternative = GetCurAltFiducial();
    cmdDeleteAlternative->setEnabled(count != 1);
    cmdInsertAlternative->setEnabled(count != kMaximumAlternatives);
    cmdPreviousAlternative->setEnabled(alternative != 0);
    cmdNextAlternative->setEnabled(alternative + 1 != count);
}

void frmFidEditor::UpdateAltFids()
{
    TraceScope trace("frmFidEditor::UpdateAltFids", Procedure::Sub);
    SetCaption(iCurrentFiducial);
    ManageAltButtons();
}

// Takes the current fiducial from the engine again, so iCurrentFiducial is fresh before the engine
// is sent to it and the caption is written.
void frmFidEditor::GotoCurrentFiducial()
{
    TraceScope trace("frmFidEditor::GotoCurrentFiducial", Procedure::Sub);
    const FiducialClient engine;
    iCurrentFiducial = engine.GetCurrentFiducial();
    engine.GotoFiducial(iCurrentFiducial);
    SetCaption(iCurrentFiducial);
}

// Inspects the engine's current fiducial and shows its score in the strip's "Score" item, which
// must have been added before. It refreshes the caption but not the alternative buttons;
// UpdateAltFids does both.
void frmFidEditor::InspectFiducial(bool inspectAlternatives)
{
    TraceScope trace("frmFidEditor::InspectFiducial", Procedure::Sub,
                     "Entering with parameters (%)", inspectAlternatives);
    const FiducialClient engine;
    iCurrentFiducial = engine.GetCurrentFiducial();
    const int score = engine.InspectFiducial(iCurrentFiducial, inspectAlternatives);
    QLabel& item = SmartUI1->Item(QStringLiteral("Score"));
    InspectionValueStrip::SetText(item, Decimal(score));
    // Black is set first so that the red of an earlier failed inspection does not remain.
    InspectionValueStrip::SetTextColour(item, kBlack);
    InspectionValueStrip::SetEmphasis(item, true);
    // The threshold in the box counts, saved or not; a score equal to it is
    // a find.
    if (score < CLng(prmFiducial[kThresholdBox]->Value()))
    {
        // With a threshold of 600, a score of 599 turns red and 600 stays black.
        InspectionValueStrip::SetTextColour(item, kRed);
        InspectionValueStrip::SetEmphasis(item, true);
    }
    SetCaption(iCurrentFiducial);
}

void frmFidEditor::UpdateFidStretchValues()
{
    TraceScope trace("frmFidEditor::UpdateFidStretchValues", Procedure::Sub);
    const auto [u, v] = FiducialClient().GetStretchValues();
    StretchStatusBar->SetText(2, QStringLiteral("  ") + u + QStringLiteral("      ") + v);
}

void frmFidEditor::cmdNextAlternative_Click()
{
    TraceScope trace("frmFidEditor::cmdNextAlternative_Click", Procedure::Sub);
    // Runs before the index moves, while the alternative being left is still the engine's current
    // one. After the move, GetFiducialParameters must come before the inspection, which reads the
    // threshold from the box.
    SetFiducialParameters();
    const int alternative = GetCurAltFiducial();
    // The last index is count - 1: with three alternatives, index 2 stays where it is.
    if (alternative < GetAltFiducialCount() - 1)
    {
        FiducialClient().SetCurrentAlternativeFiducial(alternative + 1);
        GetFiducialParameters();
        InspectFiducial(false);
    }
}

void frmFidEditor::cmdPreviousAlternative_Click()
{
    TraceScope trace("frmFidEditor::cmdPreviousAlternative_Click", Procedure::Sub);
    SetFiducialParameters();
    const int alternative = GetCurAltFiducial();
    if (alternative > 0)
    {
        FiducialClient().SetCurrentAlternativeFiducial(alternative - 1);
        GetFiducialParameters();
        InspectFiducial(false);
    }
}

void frmFidEditor::cmdInsertAlternative_Click()
{
    TraceScope trace("frmFidEditor::cmdInsertAlternative_Click", Procedure::Sub);
    // The engine copies the stored alternative: values typed and not saved
    // are dropped.
    const FiducialClient engine;
    engine.AddAlternativeFiducial(GetCurAltFiducial());
    // The count is read again after the insertion, so this selects the last index: two
    // alternatives become three and index 2 becomes current.
    engine.SetCurrentAlternativeFiducial(GetAltFiducialCount() - 1);
    GetFiducialParameters();
    InspectFiducial(false);
}

// No SetFiducialParameters call comes first, unlike when stepping. The index is not set afterwards
// either, so the editor goes on with whichever alternative the engine then reports as current.
void frmFidEditor::cmdDeleteAlternative_Click()
{
    TraceScope trace("frmFidEditor::cmdDeleteAlternative_Click", Procedure::Sub);
    FiducialClient().DeleteAlternativeFiducial(GetCurAltFiducial());
    GetFiducialParameters();
    InspectFiducial(false);
}

void frmFidEditor::cmdInspectAlts_Click()
{
    TraceScope trace("frmFidEditor::cmdInspectAlts_Click", Procedure::Sub);
    // Remembered before the inspection, which covers the alternatives, so that the same one can be
    // made current again afterwards.
    const int alternative = GetCurAltFiducial();
    SetFiducialParameters();
    InspectFiducial(true);
    FiducialClient().SetCurrentAlternativeFiducial(alternative);
    // InspectFiducial wrote the caption before the index was put back, so caption and buttons are
    // refreshed once more.
    UpdateAltFids();
}

void frmFidEditor::cmdReleaseFromFid_Click()
{
    TraceScope trace("frmFidEditor::cmdReleaseFromFid_Click", Procedure::Sub);
    const int alternative = GetCurAltFiducial();
    SetFiducialParameters();
    InspectFiducial(false);
    // Reloads the parameters after the inspection and before the remembered alternative is
    // selected again.
    GetFiducialParameters();
    FiducialClient().SetCurrentAlternativeFiducial(alternative);
    UpdateAltFids();
    bReleased = true;
}

void frmFidEditor::cmdAutoTrainFids_Click()
{
    TraceScope trace("frmFidEditor::cmdAutoTrainFids_Click", Procedure::Sub);
    // Brings the engine to its current fiducial before training; the parameters are then reloaded
    // and inspected.
    GotoCurrentFiducial();
    FiducialClient().AutoTrain();
    GetFiducialParameters();
    InspectFiducial(false);
}

void frmFidEditor::optfidtype_Click(int index)
{
    TraceScope trace("frmFidEditor::optfidtype_Click", Procedure::Sub,
                     "Entering with parameters (%)", index);
    iFiducialType = index;
    // Automatic training is offered for type 0 only.
    cmdAutoTrainFids->setEnabled(index == 0);
    bParamsChanged = true;
}

void frmFidEditor::prmFiducial_Change(int)
{
    bParamsChanged = true;
}

// Entering a box already counts as a change, even if nothing is typed. One flag covers all the
// boxes.
void frmFidEditor::prmFiducial_GotFocus(int)
{
    bParamsChanged = true;
}

} // namespace gui
