/*
 * Asks for the three values of an animated wind chart in a modal dialog and returns them with a
 * flag that says whether to play. The static entry takes the default instance, lets Ask fill and
 * show it, and unloads it on success and on error alike. The buttons and the close box only set
 * the flag and hide the window, so the boxes can still be read when the modal call returns. Limits
 * go into the boxes before values, since the number of report files decides what they accept.
 */
#include "gui/setup/animation/frmAnimateParams.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/animation/resAnimateParams.h"
#include "gui/startup/client/StartupClient.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace gui
{

namespace
{

constexpr int kNoReportFiles = 1278;
constexpr int kTitle = 1272;
// Kept on top, with the window's own icon.
constexpr int kNoFilesFlags = box::kPicture | 0x10000;
// The report name's fixed parts: "zqx" and ".rep".
constexpr int kPrefixChars = 3;
constexpr int kSuffixChars = 4;

// The maximum and value given here are design values; Ask replaces both before the window is
// shown.
NumericBox* Box(const char* name, QWidget* parent, int top, int value, int maximum)
{
    auto* box = PlaceNamed(new NumericBox(name, parent), name, 2760, top, 855, 315);
    box->SetMinimum(1);
    box->SetMaximum(maximum);
    box->SetMinimumEnabled(true);
    box->SetMaximumEnabled(true);
    box->SetValue(value);
    return box;
}

// The 30 twips bring the text level with its box: a box at 600 has its label at 630. The caption
// stays empty until the resource step fills it.
QLabel* Title(int index, QWidget* parent, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblTitle_%1").arg(index));
    PlaceTwips(*label, 120, top + 30, 2535, 255);
    return label;
}

// The number of the engine's last report file (zqx037.rep gives 37), at
// most 512; nothing when its name holds none.
std::optional<int> LastReportNumber()
{
    const QString name = StartupClient().SummaryDataOnInspections().repFile;
    // "zqx.rep" alone has 7 characters, which leaves nothing for a number.
    if (name.size() <= kPrefixChars + kSuffixChars)
        return std::nullopt;
    // For zqx037.rep the size is 10, so mid(3, 3) gives "037".
    const std::optional<double> number =
        NumberFromText(name.mid(kPrefixChars, name.size() - kPrefixChars - kSuffixChars));
    // NaN has to be turned away here: clamp would let it through, and converting it to int is
    // undefined.
    if (!number || std::isnan(*number))
        return std::nullopt;
    // Clamping before the cast keeps the value in int range: 600 gives 512 and -3 gives 0, which
    // the start box then raises to its minimum of 1.
    return static_cast<int>(std::clamp(*number, 0.0, double(frmAnimateParams::kMostReports)));
}

} // namespace

frmAnimateParams::frmAnimateParams()
    : Form("frmAnimateParams"), lblTitle{Title(0, this, 180), Title(1, this, 600),
                                         Title(2, this, 1020)},
      nboStart(Box("nboStart", this, 180, 1, kMostReports)),
      nboLength(Box("nboLength", this, 600, 50, 999)),
      nboIterations(Box("nboIterations", this, 1020, 25, 999)),
      cmdAnimate(PlaceNamed(new QPushButton(this), "cmdAnimate", 1260, 1620, 1095, 375)),
      cmdCancel(PlaceNamed(new QPushButton(this), "cmdCancel", 2520, 1620, 1095, 375)),
      fraSep(PlaceNamed(new QFrame(this), "fraSep", -60, 1440, 3900, 30))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 3780, 2160);
    fraSep->setFrameShape(QFrame::HLine);
    fraSep->setFrameShadow(QFrame::Sunken);
    cmdAnimate->setDefault(true);
    SetCancelButton(cmdCancel);
    connect(cmdAnimate, &QPushButton::clicked, this,
            [this] { Guarded("cmdAnimate_Click", [this] { cmdAnimate_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("CmdCancel_Click", [this] { CmdCancel_Click(); }); });
}

int frmAnimateParams::CountRepFiles()
{
    TraceScope trace("frmAnimateParams::CountRepFiles", Procedure::Function);
    const std::vector<FileEntry> entries =
        ListFiles(installRoot + QStringLiteral("rep\\"), QStringLiteral("zqx*.rep"));
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [](const FileEntry& entry) { return !entry.isFolder; }));
}

WindChartAnimation frmAnimateParams::GetParameterData(const std::vector<int>& dataBlock)
{
    TraceScope trace("frmAnimateParams::GetParameterData", Procedure::Function);
    frmAnimateParams& window = FormInstance<frmAnimateParams>();
    WindChartAnimation result;
    try
    {
        result = window.Ask(dataBlock);
    }
    catch (...)
    {
        // An error in Ask must not leave the dialog loaded. Mode Code is let through by
        // Form_QueryUnload, which holds back the close box only.
        window.Unload(UnloadMode::Code);
        throw;
    }
    window.Unload(UnloadMode::Code);
    return result;
}

WindChartAnimation frmAnimateParams::Ask(const std::vector<int>& dataBlock)
{
    resAnimateParams::Resources_frmAnimateParams(*this, languageOffset);
    const int count = std::min(CountRepFiles(), kMostReports);
    // With no files the maximum would be 0, below the boxes' minimum of 1, so the dialog is not
    // shown at all.
    if (count == 0)
        return NoReportFiles();
    nboStart->SetMaximum(count);
    nboLength->SetMaximum(count);
    nboIterations->SetMaximum(kMostRepetitions);
    ProposeValues(dataBlock, count);
    // Cleared before showing, so that an end other than cmdAnimate counts as a cancel.
    animate_ = false;
    QWidget* owner = nullptr;
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        owner = &engineer->Window();
    ShowModal(owner);
    // The boxes are read after a cancel too; the flag alone tells the caller whether the numbers
    // were accepted.
    return {animate_, CInt(nboStart->Value()), CInt(nboLength->Value()),
            CInt(nboIterations->Value())};
}

WindChartAnimation frmAnimateParams::NoReportFiles()
{
    QString key = QStringLiteral("AnimateWindChart");
    const QPixmap icon = windowIcon().pixmap(32, 32);
    MessageBox::Create()->MsgBoxEx(TextOrEmpty(kNoReportFiles), kNoFilesFlags, TextOrEmpty(kTitle),
                                   QString(), 0, key, 0, &icon, QString());
    return {false, 1, 1, 1};
}

// With 40 files, no earlier values and zqx037.rep as the last report, this proposes 37, 40 and 1.
// A block of {5, 20} gives 5, 20 and 1.
void frmAnimateParams::ProposeValues(const std::vector<int>& dataBlock, int count)
{
    int start = 1;
    int boards = count;
    int repetitions = 1;
    if (!dataBlock.empty())
    {
        start = dataBlock[0];
        if (dataBlock.size() > 1)
            boards = dataBlock[1];
        if (dataBlock.size() > 2)
            repetitions = dataBlock[2];
    }
    else if (const std::optional<int> last = LastReportNumber())
        start = *last;
    // The boxes bring each value within their limits.
    nboStart->SetValue(start);
    nboLength->SetValue(boards);
    nboIterations->SetValue(repetitions);
}

void frmAnimateParams::cmdAnimate_Click()
{
    TraceScope trace("frmAnimateParams::cmdAnimate_Click", Procedure::Sub);
    animate_ = true;
    hide();
}

void frmAnimateParams::CmdCancel_Click()
{
    TraceScope trace("frmAnimateParams::CmdCancel_Click", Procedure::Sub);
    animate_ = false;
    hide();
}

bool frmAnimateParams::Form_QueryUnload(UnloadMode mode)
{
    if (mode != UnloadMode::ControlMenu)
        return false;
    CmdCancel_Click();
    return true;
}

// The line starts 60 twips left of the window and is 120 wider, so both its ends lie outside the
// edges.
void frmAnimateParams::Form_Resize()
{
    const QSize inner = contentsRect().size();
    PlaceTwips(*fraSep, -60, 1440, PixelsToTwips(inner.width()) + 120, 30);
}

} // namespace gui
