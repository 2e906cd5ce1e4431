/*
 * Builds the component search window and keeps track of the chosen search type. Loading puts in
 * the translated texts and starts with algorithms as the type. The menu opens from the search-type
 * box, and the tool chosen there is looked up in kSearchTypes, which supplies label, icon, column
 * headings and code. The code is held in the Tag of two labels, where the search reads it back.
 * Picking a recent text can check the matching menu tool, so that route also ends in
 * ToolbarSearchType_ToolClick. A search fills the tree and then grows the window over the results
 * panel.
 */
#include "gui/training/search/frmFindNew.h"

#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/training/search/SearchResultMenus.h"
#include "gui/training/search/resFindNew.h"

#include <QEvent>
#include <QObject>

#include <array>

namespace gui
{

namespace
{

// What choosing an entry of the search-type menu sets.
struct SearchType
{
    const char* toolId;
    int captionId;
    int code;
    // The text shown in the box once the type is chosen. It can differ from the menu entry: the
    // algorithm row has 1618 in the menu but 56 in the box.
    int labelId;
    int bitmapId;
    int leftHeadingId;
    int rightHeadingId; // 0: empty
};
// The row order is the order of the menu entries. Choosing ID_FindShape, for example, puts string
// 586 in the box and over the left column, string 56 over the right one, shows bitmap 100 and
// stores the code kShape.
constexpr std::array<SearchType, 3> kSearchTypes = {{
    {"ID_FindShape", 586, frmFindNew::kShape, 586, 100, 586, 56},
    {"ID_FindReferenceDesignator", 1631, frmFindNew::kDeposit, 1631, 101, 149, 56},
    {"ID_FindDeviceType", 1618, frmFindNew::kAlgorithm, 56, 166, 56, 0},
}};

const QString kSearchTypeMenu = QStringLiteral("ID_searchtype");
const QString kSearchTypeGroup = QStringLiteral("Search Type");
constexpr int kLaidOutWidth = 5895;
constexpr int kLaidOutHeight = 2400;

// Names and places a new widget and hands it back, so that creation fits in one expression. The
// object name matters beyond this file: resFindNew finds the controls to translate by it, so
// renaming one here leaves its text untranslated.
template <class Widget>
Widget* Placed(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*widget, left, top, width, height);
    return widget;
}

QLabel* Label(QWidget* parent, const char* name, const char* text, int left, int top, int width,
              int height)
{
    return Placed(new QLabel(QString::fromLatin1(text), parent), name, left, top, width, height);
}

// Builds the bar from kSearchTypes. The tools are Option tools sharing one group, and their ids
// must stay equal to the table's, since the click handler matches on them.
ToolBarControl* SearchTypeMenu(QWidget* parent)
{
    auto* bar = new ToolBarControl("ToolbarSearchType", parent);
    bar->AddBand(kSearchTypeGroup, false);
    bar->AddTool(kSearchTypeMenu, QStringLiteral("searchtype"), ToolKind::Menu);
    bar->AddToBand(kSearchTypeGroup, kSearchTypeMenu);
    for (const SearchType& type : kSearchTypes)
    {
        const QString id = QString::fromLatin1(type.toolId);
        bar->AddTool(id, TextOrEmpty(type.captionId), ToolKind::Option, kSearchTypeGroup);
        bar->AddToMenu(kSearchTypeMenu, id);
    }
    // The bar itself is not meant to be seen; its menu is opened through PopupMenu.
    bar->hide();
    return bar;
}

// Opens the search-type menu on a left click of any part of the box.
class SearchTypeBoxClicks final : public QObject
{
public:
    // Being a child of the window, the filter is deleted with it, so the reference it holds does
    // not outlive the window.
    SearchTypeBoxClicks(frmFindNew& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            window_.Guarded("Picture2_Click", [this] { window_.Picture2_Click(); });
        // The event is passed on rather than swallowed, so the watched widget still gets it.
        return QObject::eventFilter(watched, event);
    }

private:
    frmFindNew& window_;
};

} // namespace

frmFindNew::frmFindNew()
    : Form("frmFindNew"), SSTab1(Placed(new QTabWidget(this), "SSTab1", 60, 60, 4575, 2325))
{
    setWindowTitle(QStringLiteral("Search for Components"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    auto* standard = new QWidget;
    auto* advanced = new QWidget;
    SSTab1->addTab(standard, QStringLiteral("Standard Search"));
    SSTab1->addTab(advanced, QStringLiteral("Advanced"));

    Label5 = Label(standard, "Label5", "Of Type", 100, 800, 1035, 315);
    Picture2 = Placed(new QWidget(standard), "Picture2", 1620, 705, 2490, 360);
    Picture2->setAutoFillBackground(true);
    Picture2->setStyleSheet(QStringLiteral("background-color: white"));
    ImgSearchTypeStandard = Label(Picture2, "ImgSearchTypeStandard", "", 30, 30, 240, 240);
    ImgSearchTypeStandard->setScaledContents(true);
    lblSearchTypeStandard = Label(Picture2, "lblSearchTypeStandard", "", 315, 60, 1700, 240);
    cmdmenusearchtypeStandard =
        Placed(new QPushButton(Picture2), "cmdmenusearchtypeStandard", 2100, 0, 330, 300);
    Label4 = Label(standard, "Label4", "ContainingText:", 100, 1350, 1650, 330);
    cbSearchStringStandard = Placed(new ComboBox("cbSearchStringStandard", standard),
                                    "cbSearchStringStandard", 1620, 1305, 2490, 360);
    cbSearchStringStandard->setEditable(true);
    lblSearchTypeAdvanced = Label(advanced, "lblSearchTypeAdvanced", "", 315, 60, 1700, 240);
    cbSearchStringAdvanced = Placed(new ComboBox("cbSearchStringAdvanced", advanced),
                                    "cbSearchStringAdvanced", 1620, 1305, 2490, 360);
    cbSearchStringAdvanced->setEditable(true);

    cmdSearch =
        Placed(new QPushButton(QStringLiteral("Search"), this), "cmdSearch", 4680, 360, 1155, 495);
    cmdClose =
        Placed(new QPushButton(QStringLiteral("Cancel"), this), "cmdClose", 4680, 900, 1155, 495);
    // The panel starts at 2430 twips, below the laid-out height of 2400, so it stays out of view
    // until ShowResultsPanel enlarges the window.
    pnlSearchResultsHolder =
        Placed(new QWidget(this), "pnlSearchResultsHolder", 0, 2430, 5865, 2655);
    SSPanel1 =
        Placed(new Panel3D("SSPanel1", pnlSearchResultsHolder), "SSPanel1", 15, 15, 2955, 345);
    SSPanel2 =
        Placed(new Panel3D("SSPanel2", pnlSearchResultsHolder), "SSPanel2", 2970, 15, 2880, 345);
    SSPanel1->SetCaption(QStringLiteral("Component ID"));
    SSPanel2->SetCaption(QStringLiteral("Device Type"));
    TheSearchTree = Placed(new TreeControl("TheSearchTree", pnlSearchResultsHolder),
                           "TheSearchTree", 15, 360, 5835, 2280);
    ToolbarSearchType = SearchTypeMenu(this);
    StandardSearchResults =
        SearchResultMenus("StandardSearchResults", QStringLiteral("Search Results Standard"), this);
    AdvancedSearchResults = SearchResultMenus("AdvancedSearchResults",
                                              QStringLiteral("Search Results Advanced"), advanced);
    SetCancelButton(cmdClose);

    setGeometry(TwipsToPixels(1515), TwipsToPixels(1440), TwipsToPixels(kLaidOutWidth),
                TwipsToPixels(kLaidOutHeight));
    // Just the width is fixed; the height has to stay free for ShowResultsPanel to change it.
    setFixedWidth(TwipsToPixels(kLaidOutWidth));

    auto* clicks = new SearchTypeBoxClicks(*this);
    for (QWidget* part : {Picture2, static_cast<QWidget*>(ImgSearchTypeStandard),
                          static_cast<QWidget*>(lblSearchTypeStandard)})
        part->installEventFilter(clicks);
    // The button lies inside the box but is not among the filtered widgets, so its own signal is
    // joined to the same handler.
    connect(cmdmenusearchtypeStandard, &QPushButton::clicked, this,
            [this] { Guarded("cmdmenusearchtypeStandard_Click", [this] { Picture2_Click(); }); });
    connect(cmdSearch, &QPushButton::clicked, this,
            [this] { Guarded("cmdSearch_Click", [this] { cmdSearch_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this,
            [this] { Guarded("cmdClose_Click", [this] { cmdClose_Click(); }); });
    connect(cbSearchStringStandard, &QComboBox::activated, this,
            [this] {
                Guarded("cbSearchStringStandard_Click", [this] { cbSearchStringStandard_Click(); });
            });
    TheSearchTree->OnMouseDown([this](int button, int, int, int)
                               { TheSearchTree_MouseDown(button); });
    TheSearchTree->OnNodeClick(
        [this](TreeNode&, int button)
        {
            // The button goes to the press handler first, because TheSearchTree_Click takes no
            // argument that would tell it which button was used.
            TheSearchTree_MouseDown(button);
            Guarded("TheSearchTree_Click", [this] { TheSearchTree_Click(); });
        });
    StandardSearchResults->OnToolClick(
        [this](const Tool& tool) {
            Guarded("StandardSearchResults_ToolClick",
                    [&] { StandardSearchResults_ToolClick(tool); });
        });
    ToolbarSearchType->OnToolClick(
        [this](const Tool& tool)
        { Guarded("ToolbarSearchType_ToolClick", [&] { ToolbarSearchType_ToolClick(tool); }); });
}

void frmFindNew::Form_Load()
{
    TraceScope trace("frmFindNew::Form_Load", Procedure::Sub);
    SSTab1->setTabVisible(1, false);
    SSTab1->setCurrentIndex(0);
    SSTab1->setTabEnabled(0, true);
    // Has to come before the label texts below: it writes string 3 into both search-type labels,
    // which would otherwise replace the text of the starting type.
    resFindNew::Resources_frmFindNew(*this, languageOffset);
    for (ToolBarControl* results : {StandardSearchResults, AdvancedSearchResults})
        results->Tools(QStringLiteral("ID_MenuBreak")).SetStyle(Tool::kSeparatorStyle);
    // Matches string 56 in the labels and the bitmap 166 that the resource step loads, so code,
    // text and icon agree on algorithms from the start.
    SetSearchTypeTag(kAlgorithm);
    lblSearchTypeStandard->setText(TextOrEmpty(56));
    lblSearchTypeAdvanced->setText(TextOrEmpty(56));
    TheSearchTree->Nodes().Clear();
    recentStandard_.Attach(*cbSearchStringStandard, QString(), 5);
    recentAdvanced_.Attach(*cbSearchStringAdvanced, QString(), 5);
}

void frmFindNew::Form_Unload()
{
    TraceScope trace("frmFindNew::Form_Unload", Procedure::Sub);
    // Counterpart of the Attach calls in Form_Load, made for both lists although the second tab is
    // hidden.
    recentStandard_.Persist();
    recentAdvanced_.Persist();
}

int frmFindNew::SearchTypeCode() const
{
    // Without a Tag the conversion gives 0, which is also kDeposit, so the Tag must be set before
    // a search; Form_Load does that.
    return lblSearchTypeStandard->property("Tag").toString().toInt();
}

// Writes the code as text, for example 3 for kAlgorithm, to both labels so that they do not drift
// apart.
void frmFindNew::SetSearchTypeTag(int code)
{
    for (QLabel* label : {lblSearchTypeStandard, lblSearchTypeAdvanced})
        label->setProperty("Tag", QString::number(code));
}

void frmFindNew::Picture2_Click()
{
    TraceScope trace("frmFindNew::Picture2_Click", Procedure::Sub);
    // mapTo gives pixels inside the window while the menu position is built in twips, hence the
    // conversion before anything is added.
    const QPoint box(PixelsToTwips(Picture2->mapTo(this, QPoint()).x()),
                     PixelsToTwips(Picture2->mapTo(this, QPoint()).y()));
    // Adds the window's own position to the box's, and its height to the vertical part so that the
    // menu opens below the box. The 75 and 315 are fixed extra distances in twips.
    const QPoint menu(box.x() + PixelsToTwips(x()) + 75,
                      box.y() + PixelsToTwips(y()) + PixelsToTwips(Picture2->height()) + 315);
    ToolbarSearchType->PopupMenu(kSearchTypeMenu, menu);
}

void frmFindNew::ToolbarSearchType_ToolClick(const Tool& tool)
{
    TraceScope trace("frmFindNew::ToolbarSearchType_ToolClick", Procedure::Sub,
                     "Entering with parameters (%)", tool.Id());
    for (const SearchType& type : kSearchTypes)
    {
        // Ids are compared without regard to case. A tool that matches no row changes nothing.
        if (tool.Id().compare(QLatin1String(type.toolId), Qt::CaseInsensitive) != 0)
            continue;
        cbSearchStringStandard->setStyleSheet(QStringLiteral("background-color: rgb(255,255,255)"));
        cbSearchStringStandard->setEnabled(true);
        cbSearchStringStandard->setFocus();
        // For other states the text box has already been enabled and focused, but the search type
        // stays as it was.
        if (tool.State() != 0 && tool.State() != 1)
            return;
        lblSearchTypeStandard->setText(TextOrEmpty(type.labelId));
        // When the bitmap cannot be had, the former icon stays while the texts and the code still
        // change.
        if (const std::optional<QPixmap> icon = ProgramBitmap(type.bitmapId))
            ImgSearchTypeStandard->setPixmap(*icon);
        SSPanel1->SetCaption(TextOrEmpty(type.leftHeadingId));
        // An id of 0 stands for no heading and must not reach the string table; the algorithm row
        // uses it.
        SSPanel2->SetCaption(type.rightHeadingId ? TextOrEmpty(type.rightHeadingId) : QString());
        // From here on SearchTypeCode returns the new type, so the next search uses it.
        SetSearchTypeTag(type.code);
        return;
    }
}

void frmFindNew::cbSearchStringStandard_Click()
{
    TraceScope trace("frmFindNew::cbSearchStringStandard_Click", Procedure::Sub);
    bool isNumber = false;
    const int code = recentStandard_.GetExtraValue(cbSearchStringStandard->Text()).toInt(&isNumber);
    // A text with no numeric code stored beside it leaves the current type alone. The check is
    // needed because a failed conversion yields 0, which would pass for kDeposit.
    if (!isNumber)
        return;
    // Checking the entry raises its click, which switches the type.
    if (code == kDeposit)
        ToolbarSearchType->Tools(QStringLiteral("ID_FindReferenceDesignator")).SetState(1);
    else if (code == kShape)
        ToolbarSearchType->Tools(QStringLiteral("ID_FindShape")).SetState(1);
}

void frmFindNew::cmdSearch_Click()
{
    TraceScope trace("frmFindNew::cmdSearch_Click", Procedure::Sub);
    // Read before the pointer is changed, so that whatever was set earlier is what comes back.
    const int kept = MousePointer();
    SetMousePointer(11);
    // The pointer comes back also when the search fails.
    struct RestorePointer
    {
        frmFindNew& window;
        int pointer;
        ~RestorePointer() { window.SetMousePointer(pointer); }
    } restore{*this, kept};
    GetResultsForStandardSearch();
}

void frmFindNew::cmdClose_Click()
{
    TraceScope trace("frmFindNew::cmdClose_Click", Procedure::Sub);
    Unload(UnloadMode::Code);
}

void frmFindNew::ShowResultsPanel()
{
    // The results panel ends at 2430 + 2655 = 5085 twips, which fits in the 5490 set here.
    // Repeating a search sets the same height again.
    resize(width(), TwipsToPixels(kResultsHeight));
}

} // namespace gui
