#pragma once
// The block-skip marks of the current board: the engine inspects them once
// when the window loads, and each mark is listed with its presence value
// and a verdict against the presence threshold.

#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/forms/Form.h"

#include <QLabel>

#include <cstdint>
#include <optional>

namespace gui
{

class frmBlockSkips final : public Form
{
public:
    frmBlockSkips();

    QLabel* lblBlockSkips;
    ListViewControl* lvwBlockSkips;

    void GetAndDisplayBlockSkips();

    // "Fail" for a value strictly between 0 and the threshold on either
    // side of 0, and for a mark without a value; "Pass" otherwise.
    static bool Fails(std::optional<std::int32_t> presence, std::int32_t threshold);

protected:
    void Form_Load() override;
    // Centred on its owner when first shown (the owner is set after loading).
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

} // namespace gui
