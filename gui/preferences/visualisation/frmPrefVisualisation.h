#pragma once
// The visualisation page: the six error colours of failing measurements,
// the unit of stencil offsets and how many report files the engine's graphs
// take, all under KT-4\GUISettings. The unit and the count are stored as
// they change; the colours when the page is left, after which the program's
// colours are read again so that the open windows use them.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <cstdint>

namespace gui
{

class frmPrefVisualisation final : public PreferencePage
{
public:
    static constexpr std::uint32_t kDefaultColour = 0xFF; // red
    static constexpr int kFewestRepFiles = 2;
    static constexpr int kMostRepFiles = 10;

    // One error panel: its control, label, registry value, the code the
    // selector keeps while it edits the panel, and where the selector goes.
    struct ErrorPanel
    {
        Panel3D* panel;
        QLabel* label;
        const char* valueName;
        const char* code;
        int selectorTop;
        int selectorLeft;
    };
    // One swatch of the selector and the colour it gives.
    struct Swatch
    {
        Panel3D* panel;
        std::uint32_t colour;
    };

    explicit frmPrefVisualisation(PreferencePageHost& host);

    QGroupBox* frmDataTracking;
    QLabel* lblNumRepFiles;
    NumericBox* NumBoxNumOfRepFiles;
    QGroupBox* StencilSkewFrame;
    std::array<OptionButton*, 2> DisplayUnits; // 0 Mils, 1 Microns
    QGroupBox* ColorErrorDisplayFrame;
    // In the order the page reads and stores them: height, volume, area,
    // X offset, Y offset, bridging.
    std::array<ErrorPanel, 6> errorPanels;
    QPushButton* CmdResetColours;
    Panel3D* ErrorColourSelector;
    std::array<Swatch, 6> swatches; // RedColour ... White, left to right
    // The selector's Tag: the code of the error panel it edits (empty until
    // a panel is clicked).
    QString selectorCode;

    // The panel of a design name ("HeightColour"); null for another name.
    Panel3D* ErrorPanelNamed(const QString& name) const;

    void ErrorPanel_Click(std::size_t panel);
    void Swatch_Click(std::size_t swatch);
    void DisplayUnits_Click(int index);
    void NumBoxNumOfRepFiles_Change();
    void CmdResetColours_Click();

protected:
    void Page_Load() override;
    void Page_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCaptions();
};

} // namespace gui
