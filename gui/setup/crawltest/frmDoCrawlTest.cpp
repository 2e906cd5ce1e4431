/*
 * Lays out seven labelled number boxes in rows and packs their values into a sparse parameter
 * array for the engine. One index ties everything together: box i has label i and goes to the
 * array element that the element table names at i. A press of the button builds the array, sends
 * it and hides the window.
 */
#include "gui/setup/crawltest/frmDoCrawlTest.h"

#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"

namespace gui
{

namespace
{

// Same order as the element table below and the boxes; a label moved here without its element
// sends the value to the wrong place.
constexpr std::array<const char*, frmDoCrawlTest::kBoxes> kLabels{
    "View Shift X", "View Shift Y", "Search Area X Delta", "Search Area Y Delta", "Box Size X",
    "Box Size Y",   "Count"};
// Where each box goes in the parameter array.
constexpr std::array<std::size_t, frmDoCrawlTest::kBoxes> kElements{4, 5, 6, 7, 8, 9, 11};
constexpr int kInitialCount = 16;
constexpr int kDesignMaximum = 1000;
constexpr int kRowTwips = 400;

// Gives control array members their object names, so Crawl and 3 become Crawl_3.
QString ElementName(const char* name, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

} // namespace

frmDoCrawlTest::frmDoCrawlTest()
    : Form("frmDoCrawlTest"),
      cmdPerformCrawlTest(new QPushButton(QStringLiteral("Perform Crawl Test"), this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("CrawlTest"));
    for (int i = 0; i < kBoxes; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        // Rows are 400 twips apart: box 0 sits at 120, box 6 at 120 + 6 * 400 = 2520. The label is
        // set 30 lower than its box.
        const int top = 120 + i * kRowTwips;
        const QString label = ElementName("LblCrawlParms", i);
        LblCrawlParms[at] = new QLabel(QString::fromLatin1(kLabels[at]), this);
        LblCrawlParms[at]->setObjectName(label);
        PlaceTwips(*LblCrawlParms[at], 120, top + 30, 1935, 255);
        const QByteArray name = ElementName("Crawl", i).toLatin1();
        Crawl[at] = new NumericBox(name.constData(), this);
        PlaceTwips(*Crawl[at], 2160, top, 975, 315);
        Crawl[at]->SetMaximum(kDesignMaximum);
        Crawl[at]->SetMaximumEnabled(true);
    }
    // The last box is the count, the one sent as element 11; the others get no start value here.
    Crawl[kBoxes - 1]->SetValue(kInitialCount);
    cmdPerformCrawlTest->setObjectName(ElementName("cmdPerformCrawlTest", 1));
    PlaceTwips(*cmdPerformCrawlTest, 1080, 120 + kBoxes * kRowTwips, 2055, 375);
    // With seven rows the button starts at 2920 and ends at 3295; the height is 240 + 2800 + 495 =
    // 3535, which leaves 240 below it.
    SizeTwips(*this, 3375, 240 + kBoxes * kRowTwips + 495);
    connect(cmdPerformCrawlTest, &QPushButton::clicked, this,
            [this]
            { Guarded("cmdPerformCrawlTest_Click", [this] { cmdPerformCrawlTest_Click(1); }); });
}

frmDoCrawlTest::Parameters frmDoCrawlTest::CrawlParameters() const
{
    // The braces zero the whole array first, so elements without a box, such as 10 between box
    // size and count, go out as 0.
    Parameters parameters{};
    for (std::size_t i = 0; i < kElements.size(); ++i)
        parameters[kElements[i]] = CLng(Crawl[i]->Value());
    return parameters;
}

void frmDoCrawlTest::cmdPerformCrawlTest_Click(int /*index*/)
{
    TraceScope trace("frmDoCrawlTest::cmdPerformCrawlTest_Click", Procedure::Sub);
    // The window is hidden only after the call has returned; an exception from it would leave the
    // window showing.
    SetupClient().MultiInspectBox(CrawlParameters());
    hide();
}

} // namespace gui
