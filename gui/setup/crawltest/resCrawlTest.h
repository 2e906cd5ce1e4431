#pragma once
// The saved-image crawl test's captions in a language; each caption is set
// on its own, and one that fails keeps its design text.

namespace gui
{
class frmCrawlTest;
}

namespace gui::resCrawlTest
{

void Resources_frmCrawlTest(frmCrawlTest& form, int languageOffset);

} // namespace gui::resCrawlTest
