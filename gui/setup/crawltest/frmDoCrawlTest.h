#pragma once
// The single-component crawl test: the engine inspects the current
// component repeatedly with the view shift, search-area enlargement, box
// size and count of the seven boxes. Perform sends the 31 parameters and
// hides the window, which keeps its values for the next opening. Fixed
// English texts.

#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>

#include <array>
#include <cstdint>

namespace gui
{

class frmDoCrawlTest final : public Form
{
public:
    static constexpr int kBoxes = 7;
    static constexpr int kParameters = 31;
    using Parameters = std::array<std::int32_t, kParameters>;

    frmDoCrawlTest();

    // View shift x, y; search-area delta x, y; box size x, y; count.
    std::array<NumericBox*, kBoxes> Crawl;
    std::array<QLabel*, kBoxes> LblCrawlParms;
    // Element 1 of a control array.
    QPushButton* cmdPerformCrawlTest;

    // Elements 4 to 9 from the first six boxes, 11 the count, all others 0.
    Parameters CrawlParameters() const;
    void cmdPerformCrawlTest_Click(int index);
};

} // namespace gui
