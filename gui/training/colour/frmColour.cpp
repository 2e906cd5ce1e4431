/*
 * Lets the user choose a colour category and pick image regions for it, and switch the displayed
 * channel and the colour mode. Form_Load fetches the category names, builds one row for each
 * through ReDraw and PlaceRow, and installs the pick link last; SetXYPositions then passes display
 * points to the engine. iChosenCategory holds a row number, one more than the engine's place,
 * because row 0 of the picker vectors is a hidden template. A pick raises bColoursChanged,
 * clearing or saving drops it, and Form_Unload reads it to decide whether to ask about saving.
 */
#include "gui/training/colour/frmColour.h"

#include "gui/runtime/controls/ClickRelay.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/training/client/DisplayToolsClient.h"
#include "gui/training/colour/resColour.h"

#include "Veskor/VeskorTypes.h"

#include <QEvent>

#include <algorithm>
#include <array>
#include <functional>

namespace gui
{

namespace
{

// Laid out 2070 wide with 675-twip buttons, which hold neither "Enregistrer"
// nor its like: the tool is as wide as three buttons of 900.
constexpr int kLaidOutWidth = 2790;
// Leaves 60 twips on either side of the frames, which are placed at left 60: 2790 - 120 = 2670.
constexpr int kFrameWidth = kLaidOutWidth - 120;
// The buttons start at 15, 930 and 1845, so the last one ends at 2745, inside the window's 2790.
constexpr int kCommandWidth = 900;
constexpr int kLaidOutHeight = 8460;
constexpr int kLaidOutFrameHeight = 645;
constexpr int kEyeBitmap = 109;
constexpr int kYesNoQuestion = 4 + 32;
// Side of the picked square with the large, medium and small pickers.
constexpr int kLargeSide = 8;
constexpr int kMediumSide = 3;
constexpr int kSmallSide = 1;
constexpr int kRGB = 0;
constexpr int kHSI = 1;

// The pure colours of the engine's overlay colours 0-5 (0x00BBGGRR).
constexpr std::array<std::uint32_t, frmColour::kSwatchColours> kSwatches = {
    0x0000FF, // kyvRED
    0x00FF00, // kyvGREEN
    0xFF0000, // kyvBLUE
    0xFFFF00, // kyvCYAN
    0x00FFFF, // kyvYELLOW
    0xFF00FF, // kyvMAGENTA
};

// Returns the widget under its own type, so that a control can be built, named and placed within
// one member initialiser.
template <class Widget>
Widget* Placed(Widget* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    PlaceTwips(*widget, left, top, width, height);
    return widget;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, int left, int top,
                 int width, int height)
{
    return Placed(new QGroupBox(QString::fromLatin1(caption), parent), QString::fromLatin1(name),
                  left, top, width, height);
}

Panel3D* Swatch(QWidget* parent, const char* name, std::uint32_t colour, int left, int top)
{
    auto* panel = Placed(new Panel3D(name, parent), QString::fromLatin1(name), left, top, 435, 315);
    panel->SetBackColour(colour);
    return panel;
}

Panel3D* EyePanel(QWidget* parent, const char* name, const char* tooltip, int left, int top)
{
    auto* panel = Placed(new Panel3D(name, parent), QString::fromLatin1(name), left, top, 435, 315);
    panel->setToolTip(QString::fromLatin1(tooltip));
    panel->setAlignment(Qt::AlignCenter);
    // This tag is the eye's state, read by EyeOn. It starts at 0 so that the first ShowChannel is
    // not taken for a repeat.
    panel->setProperty("Tag", QStringLiteral("0"));
    return panel;
}

OptionButton* Option(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width)
{
    auto* option =
        Placed(new OptionButton(name, parent), QString::fromLatin1(name), left, top, width, 255);
    option->setText(QString::fromLatin1(caption));
    return option;
}

PictureButton* PictureCommand(QWidget* parent, const char* name, const char* caption, int left)
{
    auto* button = Placed(new PictureButton(name, parent), QString::fromLatin1(name), left, 2745,
                          kCommandWidth, 630);
    button->setText(QString::fromLatin1(caption));
    button->SetCaptionBelowPicture(true);
    return button;
}

bool EyeOn(const Panel3D& eye)
{
    // toInt gives 0 for a missing or non-numeric tag, so such an eye counts as off.
    return eye.property("Tag").toString().toInt() != 0;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here. The
// header must therefore declare Frame1, framePicker, pnlBottom, fraRGBOrHSI and Frame2 before the
// controls that take them as parent.
frmColour::frmColour()
    : Form("frmColour"),
      Frame1(Frame(this, "Frame1", "Channel Visibility", 60, 30, kFrameWidth, 1545)),
      pnlRed(Swatch(Frame1, "pnlRed", kSwatches[kyvRED], 420, 315)),
      pnlGreen(Swatch(Frame1, "pnlGreen", kSwatches[kyvGREEN], 420, 675)),
      pnlBlue(Swatch(Frame1, "pnlBlue", kSwatches[kyvBLUE], 420, 1050)),
      pnlRedVis(EyePanel(Frame1, "pnlRedVis", "Toggle visibility of red channel (r)", 915, 300)),
      pnlGreenVis(
          EyePanel(Frame1, "pnlGreenVis", "Toggle visibility of green channel (g)", 915, 675)),
      pnlBlueVis(
          EyePanel(Frame1, "pnlBlueVis", "Toggle visibility of blue channel (b)", 915, 1050)),
      framePicker(Frame(this, "framePicker", "Region Picker", 60, kPickerFrameTop, kFrameWidth,
                        kLaidOutFrameHeight)),
      pnlBottom(Placed(new QWidget(this), QStringLiteral("pnlBottom"), 0,
                       kLaidOutHeight - kBottomPanelHeight, kLaidOutWidth, kBottomPanelHeight)),
      fraRGBOrHSI(Frame(pnlBottom, "fraRGBOrHSI", "Set Mode", 60, 0, kFrameWidth, 615)),
      optRGB(Option(fraRGBOrHSI, "optRGB", "RGB", 120, 240, 735)),
      optHSI(Option(fraRGBOrHSI, "optHSI", "HSI", 960, 240, 735)),
      Frame2(Frame(pnlBottom, "Frame2", "Picker Size", 60, 600, kFrameWidth, 1500)),
      optLarge(Option(Frame2, "optLarge", "Large", 285, 300, 1400)),
      optMedium(Option(Frame2, "optMedium", "Medium", 285, 675, 1400)),
      optSmall(Option(Frame2, "optSmall", "Small", 285, 1140, 1400)),
      chkDisplay(Placed(new CheckBox("chkDisplay", pnlBottom), QStringLiteral("chkDisplay"), 165,
                        2130, 1695, 375)),
      cmdClear(PictureCommand(pnlBottom, "cmdClear", "Clear", 15)),
      cmdSave(PictureCommand(pnlBottom, "cmdSave", "Save", 30 + kCommandWidth)),
      cmdSaveAll(PictureCommand(pnlBottom, "cmdSaveAll", "Save All", 45 + 2 * kCommandWidth))
{
    Tag = QStringLiteral("2");
    setWindowTitle(QStringLiteral("Colour Tools"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kLaidOutWidth, kLaidOutHeight);
    // Only the width is fixed here; the height depends on the number of categories and is fixed by
    // ReDraw.
    setFixedWidth(TwipsToPixels(kLaidOutWidth));
    chkDisplay->setText(QStringLiteral("Display Selection"));
    // Set before the handlers are attached below, so this first selection does not reach
    // optRGB_Click and the engine. Form_Load sends the mode itself.
    optRGB->SetValue(true);
    optLarge->SetValue(true);

    // The templates of the picker rows.
    lblPicker.push_back(Placed(new QLabel(QStringLiteral("1. Paste"), framePicker),
                               QStringLiteral("lblPicker_0"), 60, 300, 945, 210));
    pnlColourDisplay.push_back(Placed(new Panel3D("pnlColourDisplay_0", framePicker),
                                      QStringLiteral("pnlColourDisplay_0"), 1095, 240, 270,
                                      kSwatchHeight));
    pnlPicker.push_back(Placed(new Panel3D("pnlPicker_0", framePicker),
                               QStringLiteral("pnlPicker_0"), 1425, 240, 270, 300));
    pnlPicker[0]->SetBevel(Panel3D::Bevel::None);
    pnlPicker[0]->setAlignment(Qt::AlignCenter);
    // Row 0 lends its geometry and marker picture to the rows PlaceRow makes; the rows for
    // categories start at 1.
    for (QWidget* templateRow :
         {static_cast<QWidget*>(lblPicker[0]), static_cast<QWidget*>(pnlColourDisplay[0]),
          static_cast<QWidget*>(pnlPicker[0])})
        templateRow->hide();

    // The relay's function runs long after this lambda has returned, so procedure and handler are
    // captured by value.
    const auto click = [this](QWidget& control, const char* procedure, void (frmColour::*handler)())
    {
        new ClickRelay(control, [this, procedure, handler]
                       { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    // A channel's swatch and its eye share one handler, so a click on either shows the channel.
    click(*pnlRed, "pnlRed_Click", &frmColour::ToggleRedChannel);
    click(*pnlRedVis, "pnlRedVis_Click", &frmColour::ToggleRedChannel);
    click(*pnlGreen, "pnlGreen_Click", &frmColour::ToggleGreenChannel);
    click(*pnlGreenVis, "pnlGreenVis_Click", &frmColour::ToggleGreenChannel);
    click(*pnlBlue, "pnlBlue_Click", &frmColour::ToggleBlueChannel);
    click(*pnlBlueVis, "pnlBlueVis_Click", &frmColour::ToggleBlueChannel);
    chkDisplay->OnValueSet([this] { chkDisplay_Click(); });
    optRGB->OnValueSet([this] { optRGB_Click(); });
    optHSI->OnValueSet([this] { optHSI_Click(); });
    connect(cmdClear, &QPushButton::clicked, this,
            [this] { Guarded("cmdClear_Click", [this] { cmdClear_Click(); }); });
    connect(cmdSave, &QPushButton::clicked, this,
            [this] { Guarded("cmdSave_Click", [this] { cmdSave_Click(); }); });
    connect(cmdSaveAll, &QPushButton::clicked, this,
            [this] { Guarded("cmdSaveAll_Click", [this] { cmdSaveAll_Click(); }); });
}

int frmColour::MostRows()
{
    // The window below the frame's rows: the frame's top, its laid-out
    // height less one swatch, the bottom panel and one and a half pitches.
    const int fixed = kPickerFrameTop + kLaidOutFrameHeight - kSwatchHeight + kBottomPanelHeight +
                      kRowPitch * 3 / 2;
    // With n rows the window takes fixed + n * kRowPitch twips, the same sum as windowHeight_ in
    // ReDraw, and the two must change together. The division drops a row that would fit only in
    // part, and a screen smaller than the fixed part gives 0 instead of a negative count.
    return std::max(0, (ScreenTwips().height() - fixed) / kRowPitch);
}

// Row 1 thus lies one pitch below the frame's top, leaving the first pitch to the caption and the
// template.
int frmColour::RowTopTwips(int row) const
{
    return row * kRowPitch;
}

void frmColour::Form_Load()
{
    TraceScope trace("frmColour::Form_Load", Procedure::Sub);
    int offset = languageOffset;
    resColour::Resources_frmColour(*this, offset);
    const DisplayToolsClient engine;
    engine.ThreeColourSnap();
    // A list longer than the window holds loses its last names (traced).
    sCategories = engine.ColourCategories(MostRows() + 1);
    // One name more than fits was asked for, which is how an overflow shows: with room for 10
    // rows, 11 names come back and the last is cut.
    if (sCategories.size() > MostRows())
    {
        General::TraceLog(
            "frmColour::Form_Load", 0,
            QStringLiteral("Only %1 colour categories fit the window").arg(MostRows()));
        sCategories = sCategories.mid(0, MostRows());
    }
    iChosenCategory = -1;
    // Must be read before ReDraw resizes the frame, because ReDraw adds the rows to this base
    // height.
    iPickerFrameHeight = PixelsToTwips(framePicker->height());
    bColoursChanged = false;
    // ReDraw takes the last index, not the count: three categories pass 2, and an empty list
    // passes -1.
    ReDraw(static_cast<int>(sCategories.size()) - 1);
    engine.SetRGBOrHSIMode(kRGB);
    ToggleRedChannel();
    engine.RefreshColourMode();
    // Installed last, so that no pick arrives through the link before the rows and the engine's
    // mode are set up.
    pickSeam_ = SeamOf<ColourPickLink>().Install(*this);
}

void frmColour::Form_Unload()
{
    TraceScope trace("frmColour::Form_Unload", Procedure::Sub);
    // Removed first, so that no pick comes through the link while the question is open or the
    // colours are being saved.
    pickSeam_.Uninstall();
    const DisplayToolsClient engine;
    // Without unsaved picks the question is not asked, since the && stops at the flag. After a No
    // the picks are not saved, but the image is still refreshed below.
    if (bColoursChanged && Dialogs().StandardBox({TextOrEmpty(961), kYesNoQuestion,
                                                  TextOrEmpty(962), QString(), 0}) == box::kYes)
        engine.SaveColour();
    engine.RefreshImage();
}

void frmColour::Form_Resize()
{
    // The bottom panel stays at the window's bottom edge.
    pnlBottom->move(0, height() - pnlBottom->height());
}

// Places rows 1 to lastIndex + 1 and fits the frame and window around them. A lastIndex of 2 gives
// rows 1, 2 and 3 for categories 0, 1 and 2, and a frame of the base height plus three pitches
// less one swatch. With -1 the loop does not run and no row is placed.
void frmColour::ReDraw(int lastIndex)
{
    TraceScope trace("frmColour::ReDraw", Procedure::Sub, "Entering with parameters (%)",
                     lastIndex);
    frameHeight_ = iPickerFrameHeight;
    for (int row = 1; row <= lastIndex + 1; ++row)
    {
        // A failing row does not stop the others, and its pitch is still added, so the frame keeps
        // room for it.
        SkipOnError([this, row] { PlaceRow(row); });
        frameHeight_ += kRowPitch;
    }
    frameHeight_ -= kSwatchHeight;
    PlaceTwips(*framePicker, 60, kPickerFrameTop, kFrameWidth, frameHeight_);
    windowHeight_ = kPickerFrameTop + frameHeight_ + kBottomPanelHeight + kRowPitch * 3 / 2;
    setFixedHeight(TwipsToPixels(windowHeight_));
    // Moves the bottom panel to the new lower edge at once, without waiting for a resize event.
    Form_Resize();
}

// Makes the row's label, swatch and marker the first time and reuses them later; place, name and
// colour are set on each call. New controls are appended, so rows must be made in ascending order
// for the index in the vectors to equal the row number.
void frmColour::PlaceRow(int row)
{
    const auto made = [row](const auto& controls)
    { return static_cast<int>(controls.size()) > row; };
    // lblPicker answers for all three vectors, which grow together. With only the template present
    // its size is 1, so row 1 still has to be made.
    if (!made(lblPicker))
    {
        const QString index = QString::number(row);
        auto* label = new QLabel(framePicker);
        label->setObjectName(QStringLiteral("lblPicker_") + index);
        label->setGeometry(lblPicker[0]->geometry());
        auto* swatch =
            new Panel3D(qPrintable(QStringLiteral("pnlColourDisplay_") + index), framePicker);
        swatch->setGeometry(pnlColourDisplay[0]->geometry());
        auto* marker = new Panel3D(qPrintable(QStringLiteral("pnlPicker_") + index), framePicker);
        marker->setGeometry(pnlPicker[0]->geometry());
        marker->SetBevel(Panel3D::Bevel::None);
        marker->setAlignment(Qt::AlignCenter);
        // Copied once when the row is made; a picture given to the template afterwards does not
        // reach this marker.
        marker->setPixmap(pnlPicker[0]->pixmap());
        // Stays hidden until SetChosenCategory picks this row.
        marker->hide();
        lblPicker.push_back(label);
        pnlColourDisplay.push_back(swatch);
        pnlPicker.push_back(marker);
        new ClickRelay(*label, [this, row]
                       { Guarded("lblPicker_Click", [this, row] { lblPicker_Click(row); }); });
        new ClickRelay(
            *swatch, [this, row]
            { Guarded("pnlColourDisplay_Click", [this, row] { pnlColourDisplay_Click(row); }); });
    }
    const int top = TwipsToPixels(RowTopTwips(row));
    pnlColourDisplay[row]->move(pnlColourDisplay[row]->x(), top);
    pnlColourDisplay[row]->show();
    pnlPicker[row]->move(pnlPicker[row]->x(), top);
    lblPicker[row]->move(lblPicker[row]->x(), top);
    // Row 1 shows category 0. value() gives an empty text when the list is shorter, where at()
    // would be out of range.
    lblPicker[row]->setText(sCategories.value(row - 1));
    lblPicker[row]->show();
    // Comes last because the engine call in it can raise an error; the row is then already placed,
    // named and visible.
    SetPnlColourDisplay(row);
}

void frmColour::SetPnlColourDisplay(int row)
{
    TraceScope trace("frmColour::SetPnlColourDisplay", Procedure::Sub,
                     "Entering with parameters (%)", row);
    const int colour = DisplayToolsClient().ColourForCategory(row - 1);
    // A colour outside the table leaves the swatch as it was, and the test keeps the index within
    // kSwatches.
    if (colour >= 0 && colour < kSwatchColours)
        pnlColourDisplay.at(static_cast<std::size_t>(row))
            ->SetBackColour(kSwatches[static_cast<std::size_t>(colour)]);
}

void frmColour::SetChosenCategory(int row)
{
    TraceScope trace("frmColour::SetChosenCategory", Procedure::Sub, "Entering with parameters (%)",
                     row);
    // -1 means that no row has been chosen yet and must not be used as an index. Hiding comes
    // before showing, so a click on the row already chosen leaves its marker visible.
    if (iChosenCategory != -1)
        pnlPicker.at(static_cast<std::size_t>(iChosenCategory))->hide();
    iChosenCategory = row;
    pnlPicker.at(static_cast<std::size_t>(row))->show();
}

void frmColour::SetXYPositions(short x, short y)
{
    TraceScope trace("frmColour::SetXYPositions", Procedure::Sub, "Entering with parameters (%, %)",
                     x, y);
    // Set before the engine is called, so closing asks about saving even if the pick fails.
    bColoursChanged = true;
    // Small is not tested but is what remains when neither other option is set, so the side is 8,
    // 3 or 1.
    const int side = optLarge->Value() ? kLargeSide : optMedium->Value() ? kMediumSide : kSmallSide;
    const DisplayToolsClient engine;
    // Before any category is chosen the place is -2, which the engine
    // ignores.
    engine.ColourPicker(x, y, side, iChosenCategory - 1);
    if (chkDisplay->Value() == CheckBox::Checked)
        engine.RefreshColourMode();
}

// Works as a choice of one among three, not as a toggle: a channel already lit returns at once,
// and it goes dark only when another is shown or the eyes are cleared.
void frmColour::ShowChannel(Panel3D& eye, int colour)
{
    if (EyeOn(eye))
        return;
    ClearEyes();
    // A missing bitmap costs only the picture; the tag below still marks the eye as on.
    if (const auto picture = ProgramBitmap(kEyeBitmap))
        eye.setPixmap(*picture);
    eye.setProperty("Tag", QStringLiteral("1"));
    DisplayToolsClient().RedisplayColours(colour);
}

// Changes the panels only and tells the engine nothing, so callers light an eye and redisplay
// afterwards.
void frmColour::ClearEyes()
{
    for (Panel3D* eye : {pnlRedVis, pnlGreenVis, pnlBlueVis})
    {
        eye->setPixmap(QPixmap());
        eye->setProperty("Tag", QStringLiteral("0"));
    }
}

// Form_Load and cmdClear_Click run this too, which makes red the channel shown at the start and
// after clearing.
void frmColour::ToggleRedChannel()
{
    TraceScope trace("frmColour::ToggleRedChannel", Procedure::Sub);
    ShowChannel(*pnlRedVis, kyvRED);
}

void frmColour::ToggleGreenChannel()
{
    TraceScope trace("frmColour::ToggleGreenChannel", Procedure::Sub);
    ShowChannel(*pnlGreenVis, kyvGREEN);
}

void frmColour::ToggleBlueChannel()
{
    TraceScope trace("frmColour::ToggleBlueChannel", Procedure::Sub);
    ShowChannel(*pnlBlueVis, kyvBLUE);
}

void frmColour::chkDisplay_Click()
{
    TraceScope trace("frmColour::chkDisplay_Click", Procedure::Sub);
    // Unticking makes no engine call here; it only keeps SetXYPositions from refreshing after
    // later picks.
    if (chkDisplay->Value() == CheckBox::Checked)
        DisplayToolsClient().RefreshColourMode();
}

void frmColour::optRGB_Click()
{
    TraceScope trace("frmColour::optRGB_Click", Procedure::Sub);
    DisplayToolsClient().SetRGBOrHSIMode(kRGB);
}

void frmColour::optHSI_Click()
{
    TraceScope trace("frmColour::optHSI_Click", Procedure::Sub);
    DisplayToolsClient().SetRGBOrHSIMode(kHSI);
}

void frmColour::cmdClear_Click()
{
    TraceScope trace("frmColour::cmdClear_Click", Procedure::Sub);
    // The eyes must go dark first. If red were still lit, ToggleRedChannel at the end would return
    // without redisplaying it.
    ClearEyes();
    const DisplayToolsClient engine;
    engine.RedisplayColours(kyvRED);
    engine.ClearColour();
    // The picks have been cleared, so closing the window has nothing to ask about.
    bColoursChanged = false;
    ToggleRedChannel();
}

void frmColour::cmdSave_Click()
{
    TraceScope trace("frmColour::cmdSave_Click", Procedure::Sub);
    DisplayToolsClient().LocalSaveColour();
    // Reached only when the engine call has not raised an error, so after a failed save closing
    // still asks.
    bColoursChanged = false;
}

// Makes the same SaveColour call as a Yes on closing, and so spares the user that question.
void frmColour::cmdSaveAll_Click()
{
    TraceScope trace("frmColour::cmdSaveAll_Click", Procedure::Sub);
    DisplayToolsClient().SaveColour();
    bColoursChanged = false;
}

// The index is the row number from 1, which SetXYPositions lowers by one: row 3 picks for the
// engine's place 2.
void frmColour::lblPicker_Click(int index)
{
    TraceScope trace("frmColour::lblPicker_Click", Procedure::Sub, "Entering with parameters (%)",
                     index);
    SetChosenCategory(index);
}

// Does the same as a click on the row's label, so the swatch serves as a second target.
void frmColour::pnlColourDisplay_Click(int index)
{
    TraceScope trace("frmColour::pnlColourDisplay_Click", Procedure::Sub,
                     "Entering with parameters (%)", index);
    SetChosenCategory(index);
}

} // namespace gui
