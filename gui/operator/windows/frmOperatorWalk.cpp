// The operator screen's failure walk: stepping through the fail list, the
// three ways of showing the current deposit and the deposit panel with its
// measurements against its limits, coloured where the deposit failed.

#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/operator/windows/frmCompInformation.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include <cmath>

namespace gui
{

namespace
{

// The engine names its limits in English only, whatever the interface
// language, so the names are fixed texts.
struct LimitField
{
    const char* property;
    // A pointer to member names the panel without needing a window, so the table can be constant
    // and is applied to the current window with this->*.
    Panel3D* frmOperator::*field;
};
// FillLimits compares these names exactly, including case, blanks and unit. An entry that differs
// from the engine's text in one character would never fill its panel.
const LimitField kLimitFields[] = {
    {"Lower Height (um)", &frmOperator::HeightMinThres},
    {"Upper Height (um)", &frmOperator::HeightMaxThres},
    {"Upper Volume (%)", &frmOperator::VolumeMaxThres},
    {"Lower Volume (%)", &frmOperator::VolumeMinThres},
    {"Upper Area (%)", &frmOperator::AreaMaxThres},
    {"Lower Area (%)", &frmOperator::AreaMinThres},
    {"Upper X Offset (um)", &frmOperator::XMaxThres},
    {"Lower X Offset (um)", &frmOperator::XMinThres},
    {"Upper Y Offset (um)", &frmOperator::YMaxThres},
    {"Lower Y Offset (um)", &frmOperator::YMinThres},
};

// Ties one piece of the engine's error text to the limit that was broken, the measurement that
// broke it and the colour both receive.
struct ErrorPart
{
    const char* part;
    Panel3D* frmOperator::*limit;
    Panel3D* frmOperator::*measured;
    ErrorColour colour;
};
// The pieces are in capitals because ColourErrors converts the text to capitals before comparing.
// The upper and lower entry of a quantity share one measured panel, while each has its own limit
// panel.
const ErrorPart kErrorParts[] = {
    {">HEIGHT", &frmOperator::HeightMaxThres, &frmOperator::HeightMeasuredValue, kHeightColour},
    {"<HEIGHT", &frmOperator::HeightMinThres, &frmOperator::HeightMeasuredValue, kHeightColour},
    {">AREA", &frmOperator::AreaMaxThres, &frmOperator::AreaMeasuredValue, kAreaColour},
    {"<AREA", &frmOperator::AreaMinThres, &frmOperator::AreaMeasuredValue, kAreaColour},
    {">VOLUME", &frmOperator::VolumeMaxThres, &frmOperator::VolumeMeasuredValue, kVolumeColour},
    {"<VOLUME", &frmOperator::VolumeMinThres, &frmOperator::VolumeMeasuredValue, kVolumeColour},
    {">XOFFSET", &frmOperator::XMaxThres, &frmOperator::XMeasuredValue, kXColour},
    {"<XOFFSET", &frmOperator::XMinThres, &frmOperator::XMeasuredValue, kXColour},
    {">YOFFSET", &frmOperator::YMaxThres, &frmOperator::YMeasuredValue, kYColour},
    {"<YOFFSET", &frmOperator::YMinThres, &frmOperator::YMeasuredValue, kYColour},
};

// Gives an empty text when there is no list or no selected row (row -1), so callers need to test
// only the location.
QString SelectedLocation()
{
    const QListWidget* list = FailList();
    if (!list || list->currentRow() < 0 || list->currentRow() >= list->count())
        return {};
    return LocationOfEntry(list->item(list->currentRow())->text());
}

} // namespace

// Both walk directions show a deposit through here. Each of the modes 1 to 3 also fills the
// deposit panel; another value changes nothing on the screen.
void frmOperator::ShowInMode(const QString& location)
{
    switch (operatorDisplayMode)
    {
    case 1:
        OperatorClient().GotoViewOfDeposits(location);
        UpdateDisplay(location, true);
        break;
    case 2:
        FormInstance<frmCompInformation>().DisplayImage(location, 0);
        UpdateDisplay(location, true);
        break;
    case 3:
        // DisplayErrData draws the results and then calls UpdateDisplay itself, so this case needs
        // no second call.
        DisplayErrData(location, true);
        break;
    default:
        break;
    }
}

// Moves the selection one row down and shows that deposit. With 3 entries and nothing selected the
// rows go from -1 to 0, 1 and 2; a further call finds 2 + 1 equal to the count, stays on the last
// row and only sets the button.
void frmOperator::OperatorNextError(int& iDisplayModeNum)
{
    TraceScope trace("frmOperator::OperatorNextError", Procedure::Sub,
                     "Entering with parameters (%)", iDisplayModeNum);
    operatorDisplayMode = iDisplayModeNum;
    QListWidget* list = FailList();
    if (!list || list->count() == 0)
        return trace.Exit();
    if (list->currentRow() + 1 != list->count())
    {
        list->setCurrentRow(list->currentRow() < 0 ? 0 : list->currentRow() + 1);
        const QString location = LocationOfEntry(list->currentItem()->text());
        // An entry without a location still becomes the selected row, but the display and
        // currentFailLocation stay with the deposit before it.
        if (!location.isEmpty())
        {
            ShowInMode(location);
            currentFailLocation = location;
        }
        cmdPrevious->setEnabled(list->currentRow() > 0);
    }
    // Evaluated whether or not the row moved, so the button goes off on arrival at the last entry
    // and also when the walk was already there.
    cmdNext->setEnabled(list->currentRow() + 1 != list->count());
}

// The mirror of OperatorNextError, except that it needs a selected row: without one there is
// nothing to step back from, and it leaves without touching the buttons.
void frmOperator::OperatorPreviousError(int& iDisplayModeNum)
{
    TraceScope trace("frmOperator::OperatorPreviousError", Procedure::Sub,
                     "Entering with parameters (%)", iDisplayModeNum);
    operatorDisplayMode = iDisplayModeNum;
    QListWidget* list = FailList();
    if (!list || list->count() == 0 || list->currentRow() < 0)
        return trace.Exit();
    if (list->currentRow() > 0)
    {
        list->setCurrentRow(list->currentRow() - 1);
        // After a step back there is at least one later entry, so no test is needed.
        cmdNext->setEnabled(true);
        const QString location = LocationOfEntry(list->currentItem()->text());
        if (!location.isEmpty())
        {
            ShowInMode(location);
            currentFailLocation = location;
        }
    }
    // Covers both the step that has just reached the first row and a call made while already on
    // it.
    if (list->currentRow() == 0)
        cmdPrevious->setEnabled(false);
}

void frmOperator::cmdNext_Click()
{
    OperatorClient().SetSystemAlarm(0);
    // Mode 0 means that no view has been chosen yet. ShowInMode would show nothing for it, so the
    // walk starts with the drawn inspection results.
    if (operatorDisplayMode == 0)
        operatorDisplayMode = 3;
    OperatorNextError(operatorDisplayMode);
}

void frmOperator::cmdPrevious_Click()
{
    OperatorClient().SetSystemAlarm(0);
    OperatorPreviousError(operatorDisplayMode);
}

void frmOperator::cmd2DView_Click()
{
    OperatorClient().SetSystemAlarm(0);
    // Uses the deposit named in the panel, so the view matches what the operator is reading.
    // Setting mode 1 afterwards makes the following steps of the walk use the same view.
    OperatorClient().GotoViewOfDeposits(DepositName->Caption());
    operatorDisplayMode = 1;
}

void frmOperator::cmdImage_Click()
{
    OperatorClient().SetSystemAlarm(0);
    // Must be set before DisplaySelectedError, which reads it to choose the image.
    // operatorDisplayMode below is the separate setting that keeps later steps on images.
    displayViewMode = 2;
    DisplaySelectedError();
    operatorDisplayMode = 2;
}

void frmOperator::DisplaySelectedError()
{
    TraceScope trace("frmOperator::DisplaySelectedError", Procedure::Sub);
    const QListWidget* list = FailList();
    QString location;
    if (list && list->count() > 0)
        location = SelectedLocation();
    if (!location.isEmpty())
    {
        if (displayViewMode == 2)
            FormInstance<frmCompInformation>().DisplayImage(location, 0);
        else if (displayViewMode == 13)
            OperatorClient().DrawInspectionResults(true, location);
    }
    // Runs for an empty location as well: with nothing selected no picture is requested, but the
    // panel is still rewritten.
    UpdateDisplay(location, true);
}

// The drawing comes first, so a RuntimeError from it leaves the deposit panel as it was. The error
// is shown and not passed on, so a walk step can still record its location and set its buttons.
void frmOperator::DisplayErrData(const QString& location, bool wantCompleteBoardResults)
{
    TraceScope trace("frmOperator::DisplayErrData", Procedure::Sub,
                     "Entering with parameters (%, %)", location, wantCompleteBoardResults);
    try
    {
        OperatorClient().DrawInspectionResults(true, location);
        UpdateDisplay(location, wantCompleteBoardResults);
    }
    catch (const RuntimeError& error)
    {
        ShowApplicationError(error, QStringLiteral("Error Number: "),
                             QStringLiteral("cmdReviewErrors_Click:"));
    }
}

// Fills the deposit panel for one location and is where the different views meet. The order
// matters: old colours go first, then limits and measurements are written, and the error colours
// come last.
void frmOperator::UpdateDisplay(const QString& location, bool wantCompleteBoardResults)
{
    TraceScope trace("frmOperator::UpdateDisplay", Procedure::Sub,
                     "Entering with parameters (%, %)", location, wantCompleteBoardResults);
    OperatorClient client;
    OperatorClient::ComponentResults results;
    // The steps that depend on the engine are wrapped one by one, so that a failure in one does
    // not keep the rest of the panel from being written. If this one fails, results keeps its
    // initial values.
    SkipOnError([&] { results = client.GetComponentResults(location, wantCompleteBoardResults); });
    SkipOnError(
        [&]
        {
            // The path is kept in the other window, where cmdGlyptor_Click picks it up for the 3-D
            // viewer.
            const QString path = installRoot + client.ImageFileName(location);
            FormInstance<frmCompInformation>().sCurrentImagePath = path;
        });
    // ColourErrors only adds colour, so without this reset the marks of the deposit before would
    // remain on the new one.
    for (Panel3D* field : {HeightMinThres, HeightMaxThres, AreaMinThres, AreaMaxThres,
                           VolumeMinThres, VolumeMaxThres, XMinThres, XMaxThres, YMinThres,
                           YMaxThres, HeightMeasuredValue, AreaMeasuredValue, VolumeMeasuredValue,
                           XMeasuredValue, YMeasuredValue, BridgingMeasuredValue})
        field->SetBackColour(kButtonFace);
    // Only a bridging error writes this caption, so an old "Error" has to be cleared here.
    BridgingMeasuredValue->SetCaption(QString());
    SkipOnError([&] { FillLimits(results.algorithm); });
    // The names of the result fields do not match the panels: presence goes to area, botOffset to
    // volume, topOffset to height and skew to the Y offset. Go by this assignment when changing
    // either side.
    AreaMeasuredValue->SetCaption(NumberText(results.presence));
    VolumeMeasuredValue->SetCaption(NumberText(results.botOffset));
    HeightMeasuredValue->SetCaption(NumberText(results.topOffset));
    XMeasuredValue->SetCaption(NumberText(results.horOffset));
    YMeasuredValue->SetCaption(NumberText(results.skew));
    DepositName->SetCaption(location);
    DepositShape->SetCaption(results.shape);
    DepositType->SetCaption(results.algorithm);
    const QListWidget* list = FailList();
    // Rows count from 0 and no selection is -1, so adding 1 suits both: row 2 of 5 entries reads
    // "3 of 5", no selection reads "0 of 5", and without a list it reads "0 of 0".
    ErrorCount->SetCaption(NumberText((list ? list->currentRow() : -1) + 1) +
                           QStringLiteral(" of ") + NumberText(list ? list->count() : 0));
    ColourErrors(results.error);
}

void frmOperator::FillLimits(const QString& deviceType)
{
    // Without a usable device type there are no limits to ask for, so the panels are blanked to
    // keep those of the deposit before from showing.
    if (deviceType.isEmpty() || deviceType == QStringLiteral("-"))
    {
        for (const LimitField& limit : kLimitFields)
            (this->*limit.field)->SetCaption(QString());
        return;
    }
    // The limits are requested once and matched by name, so their order does not matter; a name
    // that is not in the table is ignored.
    for (const OperatorClient::Limit& limit : OperatorClient().ThresholdLimits(deviceType))
        for (const LimitField& field : kLimitFields)
            if (limit.name == QLatin1String(field.property))
                (this->*field.field)->SetCaption(limit.value);
}

// The text is cut at full stops. "<Height. Bridging" gives "<HEIGHT", which colours HeightMinThres
// and HeightMeasuredValue, and "BRIDGING", which colours its own panel. An empty text, or the
// empty piece after a final stop, matches nothing.
void frmOperator::ColourErrors(const QString& errorText)
{
    for (const QString& piece : errorText.split(QLatin1Char('.')))
    {
        QString part = piece;
        // Removes the blank that follows a full stop. The comparisons below are exact, so a piece
        // that kept it would match no entry.
        while (part.startsWith(QLatin1Char(' ')))
            part.remove(0, 1);
        part = part.toUpper();
        // Bridging has a measured panel but no limits, so it cannot be a row of kErrorParts and is
        // handled apart.
        if (part == QStringLiteral("BRIDGING"))
        {
            BridgingMeasuredValue->SetBackColour(errorColours[kBridgeColour]);
            BridgingMeasuredValue->SetCaption(QStringLiteral("Error"));
            continue;
        }
        for (const ErrorPart& error : kErrorParts)
            if (part == QLatin1String(error.part))
            {
                (this->*error.limit)->SetBackColour(errorColours[error.colour]);
                (this->*error.measured)->SetBackColour(errorColours[error.colour]);
            }
    }
}

void frmOperator::picMainDisplay_MouseMove(int, int, float x, float y)
{
    // The position is stored even outside action on failure, because a double-click brings no
    // coordinates and relies on the last ones saved.
    operatorMouseX = x;
    operatorMouseY = y;
    if (General::InAOF())
        Guarded("picMainDisplay_MouseMove",
                [this, x, y] { General::SetDisplayMousePointer(x, y, *picMainDisplay); });
}

void frmOperator::picMainDisplay_MouseDown(int, int, float x, float y)
{
    TraceScope trace("frmOperator::picMainDisplay_MouseDown", Procedure::Sub);
    operatorMouseX = x;
    operatorMouseY = y;
    // The table is moved only while InAOF holds. The position is rounded to the nearest whole
    // number, halves away from zero, so 10.5 becomes 11.
    if (General::InAOF())
        General::JogXYTable(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                            false);
}

void frmOperator::picMainDisplay_DblClick()
{
    TraceScope trace("frmOperator::picMainDisplay_DblClick", Procedure::Sub);
    // Repeats the press at the stored position, so a double-click is subject to the same InAOF
    // condition as a single one.
    picMainDisplay_MouseDown(1, 0, operatorMouseX, operatorMouseY);
}

} // namespace gui
