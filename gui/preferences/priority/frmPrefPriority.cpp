/*
 * Fills a grid of radio buttons from the engine's priority list and turns it back into such a list
 * on leaving. Page_Load passes the list to ShowPriority; checking an option fires its toggled
 * signal, which runs Option_Click and disables the rest of that row and column. A button group
 * keeps a row to one choice, while a column is kept to one choice by disabling and clearing, so a
 * full grid is a permutation. cmdResetPriority_Click reopens the grid and sets resetPressed, which
 * Page_Unload needs before it sends an order.
 */
#include "gui/preferences/priority/frmPrefPriority.h"

#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"

#include <QButtonGroup>

#include <algorithm>

namespace gui
{

namespace
{

// The object names of one grid row and the text id of its label.
struct RowDesign
{
    const char* frame;
    const char* options;
    const char* label;
    int textId;
};

// Indexed by the kind code, so the entries must stay in the order of the Kind enum and of the row
// arrays in the constructor and in RowOf.
constexpr std::array<RowDesign, frmPrefPriority::kKinds> kRows{{
    {"FrameArea", "AreaOption", "LabelPriorityArea", 1985},
    {"FrameOffsetX", "OffsetXOption", "LabelPriorityOffsetX", 1444},
    {"FrameOffsetY", "OffsetYOption", "LabelPriorityOffsetY", 1445},
    {"FrameHeight", "HeightOption", "LabelPriorityHeight", 1447},
    {"FrameVolume", "VolumeOption", "LabelPriorityVolume", 1986},
    {"FrameBridging", "BridgingOption", "LabelPriorityBridging", 1989},
}};

// Row n starts at 600 + n * 330, so the sixth row ends at 2580, just above Label3 at 2640.
constexpr int kRowTop = 600;
constexpr int kRowHeight = 330;
constexpr int kGridLeft = 1800;
constexpr int kColumnWidth = 420;

// A borderless frame whose six options exclude each other.
QFrame* RowFrame(QWidget* page, int kind, frmPrefPriority::Row& options)
{
    const RowDesign& design = kRows[static_cast<std::size_t>(kind)];
    auto* frame = PlaceNamed(new QFrame(page), design.frame, kGridLeft, kRowTop + kind * kRowHeight,
                             kColumnWidth * frmPrefPriority::kKinds, kRowHeight);
    // The group makes the options of one row exclusive; nothing in Qt does the same for a column.
    auto* group = new QButtonGroup(frame);
    for (int column = 0; column < frmPrefPriority::kKinds; ++column)
    {
        // Gives names such as AreaOption_0 to AreaOption_5, the suffix being the column.
        const QString name = QStringLiteral("%1_%2").arg(QLatin1String(design.options)).arg(column);
        auto* option = PlaceNamed(new QRadioButton(frame), name.toLatin1().constData(),
                                  column * kColumnWidth + 60, 30, 300, 270);
        group->addButton(option, column);
        options[static_cast<std::size_t>(column)] = option;
    }
    return frame;
}

// Clears an option even where its group would keep one chosen.
void Clear(QRadioButton& option)
{
    // Qt ignores unchecking the chosen button of an exclusive group, so exclusivity is lifted for
    // the moment of the change and then restored.
    QButtonGroup* group = option.group();
    const bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false);
    option.setChecked(false);
    if (exclusive)
        group->setExclusive(true);
}

} // namespace

frmPrefPriority::frmPrefPriority(PreferencePageHost& host)
    : PreferencePage("frmPrefPriority", host),
      Label1(PlaceNamed(new QLabel(QStringLiteral("1       2      3      4      5      6"), this),
                        "Label1", kGridLeft + 60, 360, 2520, 240)),
      Label2(PlaceNamed(new QLabel(this), "Label2", kGridLeft, 120, 2520, 240)),
      Label3(PlaceNamed(new QLabel(this), "Label3", 120, 2640, 5655, 375)),
      chkSetPriority(PlaceNamed(new QCheckBox(this), "chkSetPriority", 120, 3060, 4215, 315)),
      cmdResetPriority(PlaceNamed(new QPushButton(this), "cmdResetPriority", 4560, 3000, 1215, 375))
{
    SizeTwips(*this, 5850, 3405);
    // Same order as kRows and RowOf: the position is the kind code.
    std::array<Row*, kKinds> rows{&AreaOption,   &OffsetXOption, &OffsetYOption,
                                  &HeightOption, &VolumeOption,  &BridgingOption};
    for (int kind = 0; kind < kKinds; ++kind)
    {
        const auto index = static_cast<std::size_t>(kind);
        frames[index] = RowFrame(this, kind, *rows[index]);
        rowLabels[index] = PlaceNamed(new QLabel(this), kRows[index].label, 120,
                                      kRowTop + kind * kRowHeight + 30, 1620, 270);
        // The toggled signal also fires when code checks an option, so a loaded order locks the
        // grid just as a click does.
        for (int column = 0; column < kKinds; ++column)
            connect(Option(kind, column), &QRadioButton::toggled, this,
                    [this, kind, column](bool on)
                    {
                        // Options being cleared are ignored here; otherwise Clear would lock rows
                        // and columns again during a reset.
                        if (on)
                            Guarded("Option_Click",
                                    [this, kind, column] { Option_Click(kind, column); });
                    });
    }
    connect(cmdResetPriority, &QPushButton::clicked, this,
            [this] { Guarded("cmdResetPriority_Click", [this] { cmdResetPriority_Click(); }); });
}

const frmPrefPriority::Row& frmPrefPriority::RowOf(int kind) const
{
    const std::array<const Row*, kKinds> rows{&AreaOption,   &OffsetXOption, &OffsetYOption,
                                              &HeightOption, &VolumeOption,  &BridgingOption};
    return *rows[static_cast<std::size_t>(kind)];
}

QRadioButton* frmPrefPriority::Option(int kind, int column) const
{
    return RowOf(kind)[static_cast<std::size_t>(column)];
}

void frmPrefPriority::Page_Load()
{
    // A new visit must not inherit an earlier Reset, or leaving would send back an order that was
    // merely displayed.
    resetPressed = false;
    const PreferencesClient engine;
    chkSetPriority->setChecked(engine.GetInspectDefectPriority());
    const std::vector<int> order = engine.GetAllDefectPriority();
    // A list of another length is not shown at all. The index is the column and the element the
    // kind: order[0] = 4 checks the volume row in the first column.
    if (order.size() == static_cast<std::size_t>(kKinds))
        for (int column = 0; column < kKinds; ++column)
            ShowPriority(column, order[static_cast<std::size_t>(column)]);
    TextStep(4028, CaptionOf(Label2));
    for (std::size_t kind = 0; kind < kRows.size(); ++kind)
        TextStep(kRows[kind].textId, CaptionOf(rowLabels[kind]));
    TextStep(4027, CaptionOf(Label3));
    TextStep(4026, CaptionOf(chkSetPriority));
    TextStep(239, CaptionOf(cmdResetPriority));
}

void frmPrefPriority::ShowPriority(int column, int kind)
{
    // A kind outside 0 to 5 leaves its column without a choice.
    if (kind < 0 || kind >= kKinds || column < 0 || column >= kKinds)
        return;
    Option(kind, column)->setChecked(true);
    // The row groups do not see each other, so the column has to be cleared by hand.
    for (int other = 0; other < kKinds; ++other)
        if (other != kind)
            Clear(*Option(other, column));
}

void frmPrefPriority::Option_Click(int kind, int column)
{
    // For kind 2 and column 0 this disables columns 1 to 5 of row 2 and column 0 of the other five
    // rows.
    for (int other = 0; other < kKinds; ++other)
    {
        if (other != column)
            Option(kind, other)->setEnabled(false);
        if (other != kind)
            Option(other, column)->setEnabled(false);
    }
    // An earlier choice in the same row or column may have disabled this option.
    Option(kind, column)->setEnabled(true);
}

void frmPrefPriority::cmdResetPriority_Click()
{
    for (int column = 0; column < kKinds; ++column)
        for (int kind = 0; kind < kKinds; ++kind)
        {
            Option(kind, column)->setEnabled(true);
            Clear(*Option(kind, column));
        }
    resetPressed = true;
}

void frmPrefPriority::Page_Unload()
{
    // -1 marks a priority without a kind.
    std::vector<int> order(kKinds, -1);
    for (int column = 0; column < kKinds; ++column)
        for (int kind = 0; kind < kKinds; ++kind)
            if (Option(kind, column)->isChecked())
                order[static_cast<std::size_t>(column)] = kind;
    const auto given =
        std::count_if(order.begin(), order.end(), [](int kind) { return kind != -1; });
    const bool apply = chkSetPriority->isChecked();
    const PreferencesClient engine;
    // With five columns filled, or with a full grid but no Reset, just the flag is sent and the
    // engine gets no order.
    if (given == kKinds && resetPressed)
        engine.SetAllDefectPriority(order, apply);
    else
        engine.SetInspectDefectPriority(apply);
}

} // namespace gui
