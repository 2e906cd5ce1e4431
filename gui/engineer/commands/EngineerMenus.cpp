/*
 * Two constant tables describe the toolbar's menus and tools, and AddEngineerMenus turns them into
 * a ToolBarControl. Ids tie everything together: a menu row lists its entries by id, and each id
 * is itself a row of the tool table or of the menu table. The build therefore registers bands,
 * tools and menu tools first, and only then puts menus on bands and entries into menus. Captions,
 * visibility, enabled state and the starting marks are adjusted last, when the tools they refer to
 * exist. EngineerToolIds walks the same two tables, so a new row shows up in its list without
 * further change.
 */
#include "gui/engineer/commands/EngineerMenus.h"

#include "gui/engineer/commands/ToolCommands.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"

#include <array>

namespace gui
{

namespace
{

// Serves both as the id of the first row in EngineerTools and as an entry inside the menus. It is
// one tool listed many times, not a new tool for each line drawn.
const char* const kBreak = "ID_MenuBreak";
// A menu row's band must be one of the two names AddEngineerMenus passes to AddBand, or nullptr
// for a sub-menu. The same name also begins the path given to SetText there: band, menu, entry.
const char* const kBoardBand = "Board";
const char* const kTreeBand = "Tree";

// The option groups: the side panel's content, the file list's order and
// presentation, and the main display's view.
const char* const kViewGroup = "View";
// Holds the options that order the file list, by name as well as by date, in spite of the group's
// text.
const char* const kOrderGroup = "Date/Time";
// Kept apart from the order group, so that a presentation and an order can both be marked at the
// same time.
const char* const kPresentationGroup = "View Type";
// Its members are spread over several menus: the Window menu has most of them, but the OnComponent
// and CAD Verification pop-ups hold some too. An option's group is thus independent of the menu it
// stands in.
const char* const kWindowGroup = "Window";

// The options marked when the window starts.
constexpr std::array<const char*, 3> kMarkedAtStart = {"ID_Boards", "ID_Name", "ID_ReportView"};

} // namespace

// The table is built on the first call, and later calls return a reference to the same object. A
// row with a band is a menu or pop-up of its own; a row with nullptr is a sub-menu, reached
// through the entry of another row that names its id. One id may be listed in several places:
// "ID_Zoom" is a sub-menu of both "ID_ViewConfig" and "ID_OnBareBoard", and "ID_BoardGraphic"
// stands in both "ID_Board" and "ID_Window". A new sub-menu needs its own row and an entry in a
// parent, or nobody can open it.
const std::vector<EngineerMenuDef>& EngineerMenus()
{
    // Each row reads band, then id and caption of the menu itself, then its entries from top to
    // bottom. The menu's group is left out and stays nullptr. The rows store bare pointers, so the
    // texts must live as long as the table; string literals do, while a pointer into a temporary
    // string would dangle.
    static const std::vector<EngineerMenuDef> menus = {
        // Side panel selector; "ID_KT-4Guide" is the guide's place.
        {kBoardBand,
         {"ID_View", "View"},
         {"ID_Boards", "ID_BoardTree", "ID_PlacementErrors", "ID_SelectImgDir",
          "ID_SavedGoodImages", "ID_InspectGoodImages", "ID_SavedImages", "ID_InspectErrorImages",
          kBreak, "ID_KT-4Guide"}},
        {kBoardBand,
         {"ID_Board", "Board"},
         {"ID_Inspect", "ID_TrainMenuBoard", "ID_TileBoard", kBreak, "ID_BoardGraphic",
          "ID_AutoBridge", "ID_ModifyProXML", "ID_LinkedFiles", kBreak, "ID_ManageDatabase",
          "ID_RotateCAD", "ID_CrawlTest", "ID_PITest", kBreak, "ID_Sendto:"}},
        {kBoardBand, {"ID_File", "File"}, {"ID_Open", kBreak, "ID_Sendto:", "ID_Rename"}},
        {nullptr, {"ID_Sendto:", "Send copy to:"}, {"ID_31/2Floppy(A)"}},
        {nullptr, {"ID_RotateCAD", "Rotate CAD"}, {"ID_RotateCAD90", "ID_RotateCAD180"}},
        {nullptr, {"ID_TrainMenuBoard", "Train"}, {"ID_TrainBoardAuto", "ID_TrainMVC"}},
        // Main display selector; the error images and the animated wind
        // chart are views the display switches to, so they stand here too.
        {kBoardBand,
         {"ID_Window", "Window"},
         {"ID_CameraView", "ID_ResultsView", "ID_Charts", "ID_BoardGraphic", "ID_ErrorImages1",
          "ID_EntireFrame", "ID_TextEditor", "ID_WindChart", "ID_WindChartAnim", "ID_SkewHistory",
          kBreak, "ID_DeveloperTools",
          // The tools that take their points from the main display.
          "ID_ColourTools", "ID_InsertRefDesBox"}},
        {kBoardBand,
         {"ID_Viewby..", "View by.."},
         {"ID_Name", "ID_Date", "ID_Size", kBreak, "ID_IconView", "ID_ReportView"}},
        {kBoardBand,
         {"ID_ViewConfig", "View Config"},
         {"ID_x1", "ID_x2", "ID_x4", kBreak, "ID_Zoom", kBreak, "ID_SaveViewImage"}},
        {nullptr, {"ID_Zoom", "Magnify from here by:"}, {"ID_Zoomx1", "ID_Zoomx2", "ID_Zoomx4"}},
        // Pop-ups of a location on the display.
        {kBoardBand,
         {"ID_OnComponent", "OnComponent"},
         {"ID_InspectLocation2D",
          "ID_InspectLocation",
          "ID_InspectAllRowsForLargeSOIC",
          "ID_SavedImageCrawlTest",
          kBreak,
          "ID_TrainMenu",
          "ID_EditMenu",
          "ID_InsertMenu",
          kBreak,
          "ID_SetTopLeftCorner",
          "ID_ToggleDark/Light",
          "ID_RotateComponent",
          "ID_FalseFail",
          "ID_FalseAccept",
          "ID_EnterSoicMode",
          "ID_CancelSOICMode",
          "ID_ListSimilarComponents",
          "ID_EditDeposit",
          "ID_Rendering",
          "ID_LocationOnBoard",
          "ID_DepositHistory",
          "ID_IgnoreComponent",
          "ID_Skip"}},
        {nullptr,
         {"ID_TrainMenu", "Train"},
         {"ID_TrainCompAuto", "ID_TrainCompManual", kBreak, "ID_TrainJointMVC"}},
        {nullptr,
         {"ID_EditMenu", "Edit"},
         {kBreak, "ID_EditJointMVC", "ID_EditOCRRegion", "ID_EditOCVRegion", "ID_EditBarcodeRegion",
          "ID_ProgramByTypeRef", "ID_ProgramByHeight", "ID_ProgramByPackage"}},
        {nullptr,
         {"ID_InsertMenu", "Insert"},
         {"ID_InsertFiducial", kBreak, "ID_InsertOCRRegion", "ID_InsertOCVRegion",
          "ID_InsertBarcodeRegion"}},
        {nullptr,
         {"ID_EditDeposit", "Edit Deposit"},
         {"ID_PartMover", "ID_Delete", "ID_InsertRefdes"}},
        // Pop-up of the bare board (a press on no location).
        {kBoardBand,
         {"ID_OnBareBoard", "OnBareBoard"},
         {"ID_Testthispointas..", "ID_GotoFid", "ID_DualLaneSetup", kBreak, "ID_Zoom",
          "ID_InsertOnBareBoard", "ID_EditMenuBoard", "ID_EditDeposit"}},
        {nullptr,
         {"ID_Testthispointas..", "Test this point as.."},
         {"ID_SetFiducial1", "ID_SetFiducial2", "ID_SetFiducial3", kBreak, "ID_AutoCheck"}},
        {nullptr,
         {"ID_GotoFid", "Inspect (Go to)"},
         {"ID_GotoFiducial1", "ID_GotoFiducial2", "ID_GotoFiducial3", kBreak,
          "ID_InspectBlockSkipMarks"}},
        {nullptr,
         {"ID_DualLaneSetup", "Dual Lane Setup"},
         {"ID_SetFiducial1Board1", "ID_SetFiducial1Board2", kBreak, "ID_GotoFiducial1Board1",
          "ID_GotoFiducial1Board2"}},
        {nullptr,
         {"ID_InsertOnBareBoard", "Insert"},
         {"ID_InsertFiducial", kBreak, "ID_InsertOCRRegion", "ID_InsertOCVRegion",
          "ID_InsertBarcodeRegion", "ID_InsertRefdes"}},
        {nullptr,
         {"ID_EditMenuBoard", "Edit"},
         {"ID_EditFid", kBreak, "ID_EditOCRRegion", "ID_EditOCVRegion", "ID_EditBarcodeRegion"}},
        {kBoardBand, {"ID_UntrainedLoc", "UntrainedLoc"}, {"ID_TrainLocation", "ID_SaveImage"}},
        {kBoardBand,
         {"ID_InspectType", "InspectType"},
         {"ID_InspectBoard1AsGood", "ID_InspectBoard2AsBad"}},
        {kBoardBand,
         {"ID_CADVerification", "CAD Verification"},
         {"ID_PickAreaToVerify", "ID_2DCadVerification"}},
        // Pop-ups of the board tree and the file list.
        {kTreeBand, {"ID_Views", "Views"}, {"ID_GotoView", "ID_Inspectview"}},
        {kTreeBand, {"ID_ShapeOnTree", "Untrained Shape On Tree"}, {"ID_TrainShape"}},
        {kTreeBand, {"ID_PartNoOnTree", "Untrained Part No On Tree"}, {"ID_TrainPartNumber"}},
        {kTreeBand, {"ID_RefDesOnTree", "Untrained RefDes On Tree"}, {"ID_TrainRefDes"}},
        {kTreeBand,
         {"ID_TrainedRefDesOnTree", "TrainedRefDesOnTree"},
         {"ID_Retrain", "ID_ProgramByType", "ID_ProgramByHeight", "ID_ProgramByPackage",
          "ID_DepositHistory", "ID_PartHistory"}},
        {kTreeBand,
         {"ID_DeviceType", "DeviceType"},
         {"ID_EditDevice", "ID_ExportDeviceType", kBreak, "ID_DeviceTypeOptions"}},
        {kTreeBand,
         {"ID_FiducialonTree", "FiducialonTree"},
         {"ID_Inspect(Goto)onTree", "ID_EditFid"}},
        {kTreeBand,
         {"ID_ImageInspect", "ImageInspect"},
         {"ID_InspectOriginal", "ID_EditImageAlgorithm", "ID_InspectModified"}},
    };
    return menus;
}

// A row with a third value becomes an option of that group, a row without one a plain button.
// Captions are not unique, so a tool must be looked up by id: "ID_SetFiducial1" and
// "ID_GotoFiducial1" both read "-    Fiducial 1", yet one sets the fiducial and the other goes to
// it.
const std::vector<EngineerToolDef>& EngineerTools()
{
    // A tool's place in a menu comes from the entry lists in EngineerMenus, not from its position
    // here. A row added only here is registered but appears in no menu, and an id used as an entry
    // there needs a row here unless it names a sub-menu.
    static const std::vector<EngineerToolDef> tools = {
        {kBreak, "MenuBreak"},
        // Side panel.
        {"ID_Boards", "Boards", kViewGroup},
        {"ID_BoardTree", "Board Tree", kViewGroup},
        {"ID_PlacementErrors", "Inspection List", kViewGroup},
        {"ID_SelectImgDir", "Select Img Dir"},
        {"ID_SavedGoodImages", "Saved Good Images", kViewGroup},
        {"ID_InspectGoodImages", "Inspect Good Images"},
        {"ID_SavedImages", "Saved Images", kViewGroup},
        {"ID_InspectErrorImages", "Inspect Error Images"},
        {"ID_KT-4Guide", "KT-4 Guide"},
        {"ID_LinkedFiles", "View Linked Files"},
        {"ID_Name", "Name", kOrderGroup},
        {"ID_Date", "Date", kOrderGroup},
        {"ID_Size", "Size"},
        {"ID_IconView", "Icon View", kPresentationGroup},
        {"ID_ReportView", "Report View", kPresentationGroup},
        // Main display views; the location views are options of the same
        // group, so the marked entry follows the view shown.
        {"ID_CameraView", "Camera View", kWindowGroup},
        {"ID_ResultsView", "Results", kWindowGroup},
        {"ID_Charts", "Charts", kWindowGroup},
        {"ID_BoardGraphic", "View Board Graphic", kWindowGroup},
        {"ID_ErrorImages1", "Error Images", kWindowGroup},
        {"ID_EntireFrame", "Entire Frame", kWindowGroup},
        {"ID_TextEditor", "Text Editor", kWindowGroup},
        {"ID_WindChart", "Wind Chart (static)", kWindowGroup},
        {"ID_WindChartAnim", "Wind Chart (animated)", kWindowGroup},
        {"ID_SkewHistory", "Skew History", kWindowGroup},
        {"ID_DeveloperTools", "Developer Tools", kWindowGroup},
        {"ID_InspectLocation2D", "InspectLocation2D", kWindowGroup},
        {"ID_InspectLocation", "Inspect", kWindowGroup},
        {"ID_PickAreaToVerify", "Pick Area to Verify", kWindowGroup},
        {"ID_2DCadVerification", "2D CAD Verification", kWindowGroup},
        {"ID_LocationOnBoard", "LocationOnBoard"},
        // Zoom and the view image.
        {"ID_x1", "-     x 1"},
        {"ID_x2", "-     x 2"},
        {"ID_x4", "-     x 4"},
        {"ID_Zoomx1", "-     x1"},
        {"ID_Zoomx2", "-     x2"},
        {"ID_Zoomx4", "-     x4"},
        {"ID_SaveViewImage", "Save View Image"},
        // Board programs.
        {"ID_Inspect", "Inspect"},
        {"ID_Open", "Open"},
        {"ID_Rename", "Rename"},
        {"ID_RotateCAD90", "90"},
        {"ID_RotateCAD180", "180"},
        {"ID_31/2Floppy(A)", "3 1/2  Floppy (A)"},
        {"ID_ManageDatabase", "Database Management"},
        {"ID_ModifyProXML", "Inspection Parameters"},
        {"ID_AutoBridge", "Auto Bridge Enable"},
        {"ID_TileBoard", "Tile Board"},
        {"ID_CrawlTest", "Crawl Test"},
        {"ID_TrainBoardAuto", "Auto"},
        {"ID_TrainBoardManual", "Manual"},
        {"ID_TrainMVC", "Train MVC"},
        {"ID_InspectBoard1AsGood", "InspectBoard1AsGood"},
        {"ID_InspectBoard2AsBad", "InspectBoard2AsBad"},
        {"ID_PITest", "PI Test Wizard"},
        // Saved images.
        {"ID_InspectOriginal", "Inspect Original"},
        {"ID_InspectModified", "Inspect Modified"},
        {"ID_EditImageAlgorithm", "Edit Image Algorithm"},
        // A location on the display.
        {"ID_SaveImage", "Save Image"},
        {"ID_Skip", "Delete"},
        {"ID_PartMover", "Move Deposit"},
        {"ID_InsertRefdes", "Insert Deposit"},
        {"ID_Delete", "Delete Deposit"},
        {"ID_DepositHistory", "Deposit History"},
        {"ID_PartHistory", "Part History"},
        {"ID_Rendering", "Solid Shape Modelling"},
        {"ID_ListSimilarComponents", "List Similar Components"},
        {"ID_InspectAllRowsForLargeSOIC", "Inspect Large SOIC"},
        {"ID_EnterSoicMode", "Enter SOIC Mode"},
        {"ID_SetTopLeftCorner", "Set Top Left Corner"},
        {"ID_CancelSOICMode", "Cancel Mode"},
        {"ID_SavedImageCrawlTest", "Saved Image Crawl Test"},
        {"ID_DeviceTypeOptions", "Device Type Options"},
        {"ID_ToggleDark/Light", "Toggle Dark/Light"},
        {"ID_RotateComponent", "Rotate Component"},
        {"ID_FalseFail", "False Fail"},
        {"ID_FalseAccept", "False Accept"},
        {"ID_IgnoreComponent", "Ignore Component"},
        // Training and device types.
        {"ID_TrainCompAuto", "Auto"},
        {"ID_TrainCompManual", "Manual"},
        {"ID_TrainJointMVC", "Joint MVC"},
        {"ID_TrainLocation", "Train"},
        {"ID_TrainRefDes", "Train Ref Des"},
        {"ID_TrainShape", "Train Shape"},
        {"ID_TrainPartNumber", "Train Part Number"},
        {"ID_Retrain", "Retrain"},
        {"ID_EditDevice", "Edit"},
        {"ID_ProgramByType", "Program By Type"},
        {"ID_ProgramByHeight", "Program By Height"},
        {"ID_ProgramByPackage", "Program By Package"},
        {"ID_ProgramByTypeRef", "Program By Type"},
        {"ID_ExportDeviceType", "Export >>"},
        {"ID_GotoView", "Go to View"},
        {"ID_Inspectview", "Inspect"},
        {"ID_Inspect(Goto)onTree", "Inspect (Go to)"},
        {"ID_EditFid", "Edit Fiducial"},
        {"ID_ColourTools", "Colour Tools"},
        {"ID_InsertRefDesBox", "Insert Reference Designator"},
        {"ID_EditJointMVC", "Joint MVC"},
        {"ID_EditOCRRegion", "OCR Region"},
        {"ID_EditOCVRegion", "OCV Region"},
        {"ID_EditBarcodeRegion", "Barcode Region"},
        {"ID_InsertFiducial", "Fiducial"},
        {"ID_InsertOCRRegion", "OCR Region"},
        {"ID_InsertOCVRegion", "OCV Region"},
        {"ID_InsertBarcodeRegion", "Barcode Region"},
        // Fiducials.
        {"ID_SetFiducial1", "-    Fiducial 1"},
        {"ID_SetFiducial2", "-    Fiducial 2"},
        {"ID_SetFiducial3", "-    Fiducial 3"},
        {"ID_AutoCheck", "AutoCheck"},
        {"ID_GotoFiducial1", "-    Fiducial 1"},
        {"ID_GotoFiducial2", "-    Fiducial 2"},
        {"ID_GotoFiducial3", "-    Fiducial 3"},
        {"ID_InspectBlockSkipMarks", "Block Skip Marks"},
        {"ID_SetFiducial1Board1", "Set Fiducial 1 (Board 1)"},
        {"ID_SetFiducial1Board2", "Set Fiducial 1 (Board 2)"},
        {"ID_GotoFiducial1Board1", "Goto Fiducial 1 (Board 1)"},
        {"ID_GotoFiducial1Board2", "Goto Fiducial 1 (Board 2)"},
        // Tools of the layout that stand in no menu and run no command.
        {"ID_UsesMVC", "Uses MVC"},
        {"ID_EditRefDes", "Algorithm"},
        {"ID_ReTrainLocation", "Retrain"},
        {"ID_Train", "Train"},
        {"ID_RotateCAD90_", "90"},
        {"ID_MyFolder", "My Folder"},
        {"ID_MailRecipient", "Mail Recipient"},
        {"ID_FalseFailOrAccept", "False Fail or Accept"},
        {"ID_Display_histogram", "Display histogram"},
        {"ID_SavedErrorImages", "Saved Error Images"},
    };
    return tools;
}

// The list starts with the separator's id, followed by the other tools and then the menus in table
// order. Nothing removes duplicates, so an id must be a row in only one of the tables, and only
// once.
QStringList EngineerToolIds()
{
    QStringList ids;
    // fromLatin1 reads one character per byte, which suits the plain ASCII ids. A literal with
    // multi-byte characters would come out garbled.
    for (const EngineerToolDef& tool : EngineerTools())
        ids << QString::fromLatin1(tool.id);
    // Only the menu's own id is added. Its entries are left out because each of them is already a
    // row of one of the two tables and would otherwise be listed twice.
    for (const EngineerMenuDef& menu : EngineerMenus())
        ids << QString::fromLatin1(menu.menu.id);
    return ids;
}

// Works in passes whose order matters: create everything by id, connect it, then adjust single
// tools. Moving a later step forward would make it refer to a tool or band that has not been added
// yet. It also adds without checking what the bar already holds, so it is meant to run once for
// each bar.
void AddEngineerMenus(ToolBarControl& bar)
{
    bar.AddBand(QString::fromLatin1(kBoardBand), false);
    bar.AddBand(QString::fromLatin1(kTreeBand), false);
    // Every row is registered here, including the tools that no menu lists. The links to the menus
    // follow further down.
    for (const EngineerToolDef& tool : EngineerTools())
    {
        // The group pointer alone decides the kind. "ID_Boards" has the group "View" and becomes
        // an Option in it; "ID_SelectImgDir" has none and becomes a Button with an empty group
        // name.
        const bool option = tool.group != nullptr;
        bar.AddTool(QString::fromLatin1(tool.id), QString::fromLatin1(tool.caption),
                    option ? ToolKind::Option : ToolKind::Button,
                    option ? QString::fromLatin1(tool.group) : QString());
    }
    // Setting the style once is enough, since all menus list the same tool. It has to wait until
    // the loop above has added it.
    bar.Tools(QString::fromLatin1(kBreak)).SetStyle(Tool::kSeparatorStyle);
    // All menu tools are created before any menu is filled, because a menu may list a sub-menu
    // whose row comes later: "ID_Board" names "ID_TrainMenuBoard", which stands four rows below
    // it. Filling in this loop would refer to that id too early.
    for (const EngineerMenuDef& menu : EngineerMenus())
        bar.AddTool(QString::fromLatin1(menu.menu.id), QString::fromLatin1(menu.menu.caption),
                    ToolKind::Menu);
    for (const EngineerMenuDef& menu : EngineerMenus())
    {
        const QString id = QString::fromLatin1(menu.menu.id);
        // Sub-menus skip this step and are placed only by the AddToMenu call for their parent's
        // entry.
        if (menu.band)
            bar.AddToBand(QString::fromLatin1(menu.band), id);
        // Entries are added in table order, which gives the order in the menu. The separator may
        // come up several times in one menu; "ID_Board" has it three times.
        for (const char* entry : menu.entries)
            bar.AddToMenu(id, QString::fromLatin1(entry));
    }
    // The fiducial entry reads differently in the bare board's pop-up.
    bar.SetText({QString::fromLatin1(kBoardBand), QStringLiteral("ID_OnBareBoard"),
                 QStringLiteral("ID_Testthispointas..")},
                QStringLiteral("Set this point as.."));
    // The tool is hidden but still registered, so it keeps its place in the Window menu and its id
    // in EngineerToolIds.
    bar.Tools(QStringLiteral("ID_DeveloperTools")).SetVisible(false);
    // These entries are disabled rather than hidden, so this step leaves them in their menus. Each
    // id must belong to a tool or menu added above.
    for (const QString& id : PendingToolIds())
        bar.Tools(id).SetEnabled(false);
    // The guard needs a name: it then lives to the end of the function and covers every SetState
    // call below. An unnamed temporary would be gone before the loop began.
    ToolClickGuard quiet(bar);
    // Marks one option in each of three groups: "ID_Boards" in "View", "ID_Name" in "Date/Time"
    // and "ID_ReportView" in "View Type". The "Window" group gets no mark here.
    for (const char* id : kMarkedAtStart)
        bar.Tools(QString::fromLatin1(id)).SetState(1);
}

} // namespace gui
