/*
 * Edits display settings kept in the registry: a report file count, a unit and six error colours.
 * Two constant tables drive the colour part: the constructor turns them into panels and swatches,
 * and the click handlers find their entry by index. A click on an error panel puts its code in
 * selectorCode and opens the shared selector; a click on a swatch then colours the panel with that
 * code. Unit and count are written by their change handlers, whereas colours live only in the
 * panels until Page_Unload writes them.
 */
#include "gui/preferences/visualisation/frmPrefVisualisation.h"

#include "gui/preferences/window/PageSettings.h"
#include "gui/runtime/controls/ClickRelay.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/machine/MachineSettings.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

namespace gui
{

namespace
{

const QString kGuiSettings = QStringLiteral("GUISettings");
const QString kSkewSettings = QStringLiteral("SkewSettings");
const QString kNumRepFiles = QStringLiteral("NumRepFilesForVisualiser");
// The unit is stored as one of these two words and compared exactly when it is read back, so
// changing either word would orphan the values already stored.
const QString kMicrons = QStringLiteral("microns");
const QString kMils = QStringLiteral("mils");

// One row of the error panel table. Positions are in twips; the code is what selectorCode holds
// while the panel is edited, so it must differ from row to row.
struct PanelDesign
{
    const char* panel;
    const char* label;
    int textId;
    const char* valueName;
    const char* code;
    int top; // in the frame
    int left;
    // Measured on the page and not in the frame, because the selector is a child of the page.
    int selectorTop;
    int selectorLeft;
};

// Height, volume, area, X offset, Y offset, bridging: the order of reading
// and storing. Height, area and volume stand in the left column, X, Y and
// bridging in the right.
constexpr std::array<PanelDesign, 6> kPanels{{
    {"HeightColour", "HeightLabel", 1984, "HeightErrorColour", "HColour", 240, 1140, 2160, 2692},
    {"VolColour", "VolumeLabel", 1986, "VolumeErrorColour", "VColour", 960, 1140, 2880, 2692},
    {"AreaColour", "AreaLabel", 1985, "AreaErrorColour", "AColour", 600, 1140, 2520, 2692},
    {"XColour", "XOffsetLabel", 1988, "XErrorColour", "XColour", 240, 3060, 2520, 4616},
    {"Ycolour", "YOffsetLabel", 1987, "YErrorColour", "YColour", 600, 3060, 2160, 4616},
    {"BridgeColour", "BridgeLabel", 1989, "BridgeErrorColour", "BColour", 960, 3060, 2880, 4616},
}};

// Colours carry blue in the highest of the three bytes and red in the lowest, so 0xFF0000 is blue
// and 0x00FFFF is yellow.
struct SwatchDesign
{
    const char* name;
    std::uint32_t colour;
};

// The order here is the order on screen and the index that Swatch_Click receives.
constexpr std::array<SwatchDesign, 6> kSwatches{{
    {"RedColour", 0x808080}, // grey, although named red
    {"BlueColour", 0xFF0000},
    {"YellowColour", 0x00FFFF},
    {"MagColour", 0xFF00FF},
    {"CyanColour", 0xFFFF00},
    {"White", 0xFFFFFF},
}};

} // namespace

frmPrefVisualisation::frmPrefVisualisation(PreferencePageHost& host)
    : PreferencePage("frmPrefVisualisation", host),
      frmDataTracking(PlaceNamed(new QGroupBox(this), "frmDataTracking", 60, 0, 2775, 1095)),
      lblNumRepFiles(
          PlaceNamed(new QLabel(frmDataTracking), "lblNumRepFiles", 120, 300, 1695, 615)),
      NumBoxNumOfRepFiles(PlaceNamed(new NumericBox("NumBoxNumOfRepFiles", frmDataTracking),
                                     "NumBoxNumOfRepFiles", 1920, 360, 675, 315)),
      StencilSkewFrame(PlaceNamed(new QGroupBox(this), "StencilSkewFrame", 2940, 0, 2925, 1095)),
      DisplayUnits{PlaceNamed(new OptionButton("DisplayUnits_0", StencilSkewFrame),
                              "DisplayUnits_0", 240, 300, 2500, 285),
                   PlaceNamed(new OptionButton("DisplayUnits_1", StencilSkewFrame),
                              "DisplayUnits_1", 240, 660, 2500, 285)},
      ColorErrorDisplayFrame(
          PlaceNamed(new QGroupBox(this), "ColorErrorDisplayFrame", 60, 1200, 5805, 2265)),
      errorPanels{}, CmdResetColours(PlaceNamed(new QPushButton(ColorErrorDisplayFrame),
                                                "CmdResetColours", 120, 1440, 1815, 375)),
      ErrorColourSelector(new Panel3D("ErrorColourSelector", this)), swatches{}
{
    SizeTwips(*this, 5925, 3525);
    // The lower limit is enforced by the box but the upper one is not, so a count above
    // kMostRepFiles can be typed; the change handler and the event filter deal with it.
    NumBoxNumOfRepFiles->SetMinimum(kFewestRepFiles);
    NumBoxNumOfRepFiles->SetMinimumEnabled(true);
    NumBoxNumOfRepFiles->SetMaximumEnabled(false);
    // Value and unit get their starting state before the handlers are attached further down, so
    // building the page writes nothing to the registry.
    NumBoxNumOfRepFiles->SetValue(5);
    DisplayUnits[0]->setChecked(true);
    for (std::size_t i = 0; i < kPanels.size(); ++i)
    {
        const PanelDesign& design = kPanels[i];
        auto* panel = new Panel3D(design.panel, ColorErrorDisplayFrame);
        gui::PlaceTwips(*panel, design.left, design.top, 615, 255);
        // The label ends 45 twips before its panel: for a panel at 1140 it starts at 1140 - 1020 =
        // 120 and, being 975 wide, ends at 1095.
        auto* label = PlaceNamed(new QLabel(ColorErrorDisplayFrame), design.label,
                                 design.left - 1020, design.top, 975, 255);
        errorPanels[i] = {
            panel, label, design.valueName, design.code, design.selectorTop, design.selectorLeft};
        // The index is captured by value, since the loop variable is gone by the time of a click.
        new ClickRelay(*panel, [this, i]
                       { Guarded("ErrorPanel_Click", [this, i] { ErrorPanel_Click(i); }); });
    }
    // Two lines beside its box, as the design's labels wrap.
    lblNumRepFiles->setWordWrap(true);
    gui::PlaceTwips(*ErrorColourSelector, 0, 0, 3015, 615);
    ErrorColourSelector->SetBevel(Panel3D::Bevel::Raised);
    for (std::size_t i = 0; i < kSwatches.size(); ++i)
    {
        auto* swatch = new Panel3D(kSwatches[i].name, ErrorColourSelector);
        // Swatches are 375 wide at a pitch of 480. The sixth starts at 120 + 5 * 480 = 2520 and
        // ends at 2895, which leaves the same 120 margin on the right of the 3015 wide selector.
        gui::PlaceTwips(*swatch, 120 + static_cast<int>(i) * 480, 120, 375, 375);
        swatch->SetBackColour(kSwatches[i].colour);
        swatches[i] = {swatch, kSwatches[i].colour};
        new ClickRelay(*swatch,
                       [this, i] { Guarded("Swatch_Click", [this, i] { Swatch_Click(i); }); });
    }
    // A click on a frame itself (a click on a panel in it reaches the frame
    // too, the panel not taking it) hides the selector.
    for (QGroupBox* frame : {frmDataTracking, StencilSkewFrame, ColorErrorDisplayFrame})
        frame->installEventFilter(this);
    // These handlers also run when code sets a value, which Page_Load relies on to store a missing
    // unit.
    for (int index = 0; index < 2; ++index)
        DisplayUnits[static_cast<std::size_t>(index)]->OnValueSet(
            [this, index]
            { Guarded("DisplayUnits_Click", [this, index] { DisplayUnits_Click(index); }); });
    NumBoxNumOfRepFiles->OnChange(
        [this]
        { Guarded("NumBoxNumOfRepFiles_Change", [this] { NumBoxNumOfRepFiles_Change(); }); });
    // The filter watches for the box losing focus; the change handler alone cannot hold the
    // operator there.
    NumBoxNumOfRepFiles->installEventFilter(this);
    connect(CmdResetColours, &QPushButton::clicked, this,
            [this] { Guarded("CmdResetColours_Click", [this] { CmdResetColours_Click(); }); });
}

// The comparison is case-sensitive and uses the design names as spelled in the table, for example
// "Ycolour" with a small c.
Panel3D* frmPrefVisualisation::ErrorPanelNamed(const QString& name) const
{
    for (const ErrorPanel& error : errorPanels)
        if (error.panel->objectName() == name)
            return error.panel;
    return nullptr;
}

void frmPrefVisualisation::SetCaptions()
{
    TextStep(1925, CaptionOf(frmDataTracking));
    TextStep(1924, CaptionOf(lblNumRepFiles));
    TextStep(1991, CaptionOf(StencilSkewFrame));
    TextStep(1981, CaptionOf(DisplayUnits[0]));
    TextStep(1982, CaptionOf(DisplayUnits[1]));
    TextStep(1983, CaptionOf(ColorErrorDisplayFrame));
    // The table and errorPanels share their index, as the constructor filled one from the other.
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        TextStep(kPanels[i].textId, CaptionOf(errorPanels[i].label));
    TextStep(1990, CaptionOf(CmdResetColours));
}

void frmPrefVisualisation::Page_Load()
{
    SetCaptions();
    // A count that is no number reads as the default.
    const QString count = ReadPageSetting(kGuiSettings, kNumRepFiles, QStringLiteral("5"));
    bool whole = false;
    // Text such as "5.5" fails the conversion and gives 5, while " 7 " is trimmed and gives 7.
    const int files = count.trimmed().toInt(&whole);
    NumBoxNumOfRepFiles->SetValue(whole ? files : 5);
    ErrorColourSelector->hide();
    // Choosing the unit that is not shown yet stores it: a missing value is
    // stored as microns.
    const bool microns = ReadPageSetting(kGuiSettings, kSkewSettings, kMicrons) == kMicrons;
    // The constructor checks Mils, so on a first load a stored "mils" finds its button already
    // checked and nothing is written. Text other than "microns" also selects Mils.
    OptionButton* unit = DisplayUnits[microns ? 1 : 0];
    if (!unit->isChecked())
        unit->SetValue(true);
    for (const ErrorPanel& error : errorPanels)
    {
        const QString text =
            ReadPageSetting(kGuiSettings, QLatin1String(error.valueName), QStringLiteral("&HFF"));
        // A missing value arrives as "&HFF", and text that cannot be read as a colour falls back
        // to the same red.
        error.panel->SetBackColour(General::ColourFromText(text).value_or(kDefaultColour));
    }
}

void frmPrefVisualisation::ErrorPanel_Click(std::size_t panel)
{
    const ErrorPanel& error = errorPanels.at(panel);
    // One selector serves the six panels, so it is moved beside the clicked one and raised above
    // the frames before it is shown.
    MoveTwips(*ErrorColourSelector, error.selectorLeft, error.selectorTop);
    selectorCode = QLatin1String(error.code);
    ErrorColourSelector->raise();
    ErrorColourSelector->show();
}

void frmPrefVisualisation::Swatch_Click(std::size_t swatch)
{
    // The codes are distinct, so at most one panel changes, and none while selectorCode is still
    // empty. The registry is not touched here.
    for (const ErrorPanel& error : errorPanels)
        if (selectorCode == QLatin1String(error.code))
            error.panel->SetBackColour(swatches.at(swatch).colour);
    ErrorColourSelector->hide();
}

void frmPrefVisualisation::DisplayUnits_Click(int index)
{
    WritePageSetting(kGuiSettings, kSkewSettings, index == 0 ? kMils : kMicrons, REG_SZ);
    ErrorColourSelector->hide();
}

void frmPrefVisualisation::NumBoxNumOfRepFiles_Change()
{
    // Only a count the graphs take is stored; the box keeps the focus until
    // it holds one.
    const int files = static_cast<int>(NumBoxNumOfRepFiles->Value());
    // With limits of 2 and 10, a typed 10 is stored, while a typed 12 leaves the earlier stored
    // count in place.
    if (files >= kFewestRepFiles && files <= kMostRepFiles)
        WritePageSetting(kGuiSettings, kNumRepFiles, QString::number(files), REG_DWORD);
    ErrorColourSelector->hide();
}

bool frmPrefVisualisation::eventFilter(QObject* watched, QEvent* event)
{
    auto* frame = qobject_cast<QGroupBox*>(watched);
    // The position is relative to the frame, so childAt finds the panel when its click is passed
    // up to the frame. The selector that this click has just opened therefore stays visible; a
    // bare spot yields null and hides it.
    if (frame && event->type() == QEvent::MouseButtonRelease &&
        !frame->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        ErrorColourSelector->hide();
    if (watched == NumBoxNumOfRepFiles && event->type() == QEvent::FocusOut)
    {
        const double files = NumBoxNumOfRepFiles->Value();
        // The focus is returned through a zero timer, after the current focus change has finished.
        // The box is the timer's context object, so the call is dropped if the box is destroyed
        // first.
        if (files < kFewestRepFiles || files > kMostRepFiles)
            QTimer::singleShot(0, NumBoxNumOfRepFiles,
                               [box = NumBoxNumOfRepFiles] { box->setFocus(); });
    }
    // The filter only observes; whether an event is consumed is left to the base class.
    return PreferencePage::eventFilter(watched, event);
}

void frmPrefVisualisation::CmdResetColours_Click()
{
    // Changes the panels alone; the red reaches the registry when the page unloads.
    for (const ErrorPanel& error : errorPanels)
        error.panel->SetBackColour(kDefaultColour);
    ErrorColourSelector->hide();
}

void frmPrefVisualisation::Page_Unload()
{
    // Each colour is written as decimal text, so red 0xFF becomes "255". Untouched panels are
    // written too, which stores the default for values that were missing.
    for (const ErrorPanel& error : errorPanels)
        WritePageSetting(kGuiSettings, QLatin1String(error.valueName),
                         QString::number(error.panel->BackColour()), REG_DWORD);
    // Must follow the loop, or the program would read back the colours from before the edit.
    General::ReadErrorColours();
}

} // namespace gui
