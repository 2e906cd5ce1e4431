/*
 * Sets the title and captions of the crawl test window, one step per string number, in the
 * language given by the caller's offset.
 */
#include "gui/setup/crawltest/resCrawlTest.h"

#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/setup/crawltest/frmCrawlTest.h"

namespace gui::resCrawlTest
{

void Resources_frmCrawlTest(frmCrawlTest& form, int languageOffset)
{
    // The title is set through a lambda on the form; the controls below use CaptionOf.
    TextStep(1305, languageOffset, [&form](const QString& text) { form.setWindowTitle(text); });
    TextStep(1280, languageOffset, CaptionOf(form.chkHorizontalShift));
    TextStep(1281, languageOffset, CaptionOf(form.chkVerticalShift));
    TextStep(1282, languageOffset, CaptionOf(form.lblIteriations));
    TextStep(1283, languageOffset, CaptionOf(form.lblSeconds));
    TextStep(1284, languageOffset, CaptionOf(form.lblShiftInDegrees));
    TextStep(1326, languageOffset, CaptionOf(form.cmdCrawlGo));
}

} // namespace gui::resCrawlTest
