#pragma once
// The tile-board page: Tile clears and refreshes the display, asks the
// engine for a tiling run of the whole board (JPEG or PGM tiles, lighting
// flags always off) and closes the preference window; tilingActive tells
// the engineering window that the run which follows is a tiling run.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QPushButton>

namespace gui
{

class frmPrefTileBoard final : public PreferencePage
{
public:
    explicit frmPrefTileBoard(PreferencePageHost& host);

    Panel3D* pnlTileBoard;
    QGroupBox* fraLighting;
    CheckBox* chkLedsOn;
    CheckBox* chkTertiaryLedsOn;
    QGroupBox* fraImageType;
    CheckBox* chkJpeg;
    QPushButton* cmdTile;

    void cmdTile_Click();

protected:
    void Page_Load() override;

private:
    void ClearDisplay();
};

} // namespace gui
