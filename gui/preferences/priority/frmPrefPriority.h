#pragma once
// The defect priority page: the order in which the six defect kinds of a
// deposit rank, edited as a grid of one row per kind and one column per
// priority, and whether the engine applies it. The loaded order is shown
// with every other choice disabled; Reset clears the grid, and only a full
// order chosen after Reset is sent back on leaving (the flag always is).

#include "gui/dialogs/pages/PreferencePage.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <vector>

namespace gui
{

class frmPrefPriority final : public PreferencePage
{
public:
    // Rows by defect kind code, shared with the engine.
    enum Kind
    {
        kArea = 0,
        kOffsetX = 1,
        kOffsetY = 2,
        kHeight = 3,
        kVolume = 4,
        kBridging = 5,
    };
    static constexpr int kKinds = 6;
    using Row = std::array<QRadioButton*, kKinds>;

    explicit frmPrefPriority(PreferencePageHost& host);

    std::array<QFrame*, kKinds> frames; // FrameArea ... FrameBridging
    Row AreaOption;
    Row OffsetXOption;
    Row OffsetYOption;
    Row HeightOption;
    Row VolumeOption;
    Row BridgingOption;
    std::array<QLabel*, kKinds> rowLabels; // LabelPriorityArea ...
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QCheckBox* chkSetPriority;
    QPushButton* cmdResetPriority;

    bool resetPressed = false;

    // The option of a kind's row in a column (0-based).
    QRadioButton* Option(int kind, int column) const;
    // Shows one element of a loaded order: the kind's option in the column
    // is chosen and the column cleared in the other rows; other codes
    // change nothing.
    void ShowPriority(int column, int kind);
    void cmdResetPriority_Click();

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    // A click on the option of row kind, column: the row's and the
    // column's other options are disabled.
    void Option_Click(int kind, int column);
    const Row& RowOf(int kind) const;
};

} // namespace gui
