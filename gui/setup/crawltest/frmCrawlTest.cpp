/*
 * Builds a fixed-size dialog and turns its two tick boxes and three number boxes into one engine
 * request per press of Go. The constructor places the controls and sets their limits, loading
 * fills the captions, and the click handler reads the boxes as they stand. The image set is not
 * kept here: it is asked from the engineering window at each press, so a changed selection counts
 * from the next press on.
 */
#include "gui/setup/crawltest/frmCrawlTest.h"

#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/crawltest/resCrawlTest.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/GeneralConsole.h"

namespace gui
{

namespace
{

// Caption on the left, box on the right.
CheckBox* ShiftBox(const char* name, QWidget* parent, int top)
{
    auto* box = PlaceNamed(new CheckBox(name, parent), name, 240, top, 2895, 315);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// Both limits are switched on, but only the maximum of 99 is set here; a box that needs its own
// minimum gets it in the constructor.
NumericBox* NumberBox(const char* name, QWidget* parent, int top)
{
    auto* box = PlaceNamed(new NumericBox(name, parent), name, 2280, top, 855, 315);
    box->SetMaximum(99);
    box->SetMaximumEnabled(true);
    box->SetMinimumEnabled(true);
    return box;
}

// Only the checked state counts; whatever else the box holds reads as not ticked.
bool Ticked(const CheckBox& box)
{
    return box.Value() == CheckBox::Checked;
}

} // namespace

// Members are initialized in their declaration order, so the panel must stay declared before the
// frame and the frame before the controls it parents.
frmCrawlTest::frmCrawlTest()
    : Form("frmCrawlTest"),
      pnlCrawlTest(PlaceNamed(new Panel3D("pnlCrawlTest", this), "pnlCrawlTest", 0, 0, 3615, 2775)),
      frmSavedCrawlTest(
          PlaceNamed(new QGroupBox(pnlCrawlTest), "frmSavedCrawlTest", 120, 60, 3375, 2595)),
      chkHorizontalShift(ShiftBox("chkHorizontalShift", frmSavedCrawlTest, 180)),
      chkVerticalShift(ShiftBox("chkVerticalShift", frmSavedCrawlTest, 540)),
      lblIteriations(
          PlaceNamed(new QLabel(frmSavedCrawlTest), "lblIteriations", 240, 960, 1935, 255)),
      numIterations(NumberBox("numIterations", frmSavedCrawlTest, 930)),
      lblSeconds(PlaceNamed(new QLabel(frmSavedCrawlTest), "lblSeconds", 240, 1380, 1935, 255)),
      numSeconds(NumberBox("numSeconds", frmSavedCrawlTest, 1350)),
      lblShiftInDegrees(
          PlaceNamed(new QLabel(frmSavedCrawlTest), "lblShiftInDegrees", 240, 1800, 1935, 255)),
      numShiftInDegrees(NumberBox("numShiftInDegrees", frmSavedCrawlTest, 1770)),
      cmdCrawlGo(PlaceNamed(new QPushButton(frmSavedCrawlTest), "cmdCrawlGo", 2280, 2160, 855, 315))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 3615, 2775);
    setWindowTitle(QStringLiteral("Saved Image Crawl Test"));
    // Iterations run from 11 to 99 and start at 11, so an untouched window already holds a valid
    // count.
    numIterations->SetMinimum(kMinimumIterations);
    numIterations->SetMaximum(kMaximumIterations);
    numIterations->SetValue(kMinimumIterations);
    numSeconds->SetValue(1);
    connect(cmdCrawlGo, &QPushButton::clicked, this,
            [this] { Guarded("cmdCrawlGo_Click", [this] { cmdCrawlGo_Click(); }); });
}

void frmCrawlTest::Form_Load()
{
    TraceScope trace("frmCrawlTest::Form_Load", Procedure::Sub);
    resCrawlTest::Resources_frmCrawlTest(*this, languageOffset);
}

void frmCrawlTest::cmdCrawlGo_Click()
{
    TraceScope trace("frmCrawlTest::cmdCrawlGo_Click", Procedure::Sub);
    // The image set is the engineering window's selected list item; without
    // one (or without that window) there is nothing to test.
    const EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    const QString imageSet = engineer ? engineer->SelectedProgram() : QString();
    if (imageSet.isEmpty())
    {
        // The press ends with a trace entry only: the console is not opened and the engine gets no
        // request.
        General::TraceLog("frmCrawlTest::cmdCrawlGo_Click", 0,
                          QStringLiteral("no image set is selected"), {});
        return;
    }
    General::ShowConsoleOutputBox();
    // The values go by position: set, horizontal, vertical, iterations, seconds, degrees. With
    // only the horizontal box ticked, 11 iterations, 1 second and 5 degrees, the set is followed
    // by 1, 0, 11, 1, 5.
    SetupClient().DoCrawlTest({imageSet, Ticked(*chkHorizontalShift) ? 1 : 0,
                               Ticked(*chkVerticalShift) ? 1 : 0, CLng(numIterations->Value()),
                               CLng(numSeconds->Value()), CLng(numShiftInDegrees->Value())});
}

} // namespace gui
