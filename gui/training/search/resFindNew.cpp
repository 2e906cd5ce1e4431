/*
 * Puts the texts and pictures of the component search window in place from three tables: controls,
 * tabs and menu tools. A row pairs the name of a target with a string id, and TextStep receives
 * the id, the language offset and a setter that writes the text. Controls are found by object name
 * and toolbars through pointers to the window's members, so the window must have been built before
 * the call. The steps run one after another and do not use each other's results, apart from the
 * order in which they are applied.
 */
#include "gui/training/search/resFindNew.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/training/search/frmFindNew.h"

#include <vector>

namespace gui::resFindNew
{

namespace
{

// Selects which setter a row gets, CaptionOf or ToolTipOf; a control that needs both has two rows,
// as OptTrained does.
enum class Property
{
    Caption,
    ToolTip,
};

// A text of a control addressed by its design name (the window itself
// first, by its own name).
struct ControlText
{
    // Must equal the object name given when the window is built. For a name that no control
    // carries, such as OptTrained, Control returns a null pointer.
    const char* control;
    Property property;
    int id;
};

// The first three rows are applied before the tab texts and the remainder after them, so a row
// inserted among the first three shifts that split.
constexpr ControlText kControls[] = {
    {"frmFindNew", Property::Caption, 145},
    {"cmdClose", Property::Caption, 31},
    {"cmdSearch", Property::Caption, 145},
    {"lblSearchTypeStandard", Property::Caption, 3},
    {"lblSearchTypeAdvanced", Property::Caption, 3},
    {"Label1", Property::Caption, 565},
    {"Label2", Property::Caption, 566},
    {"Label4", Property::Caption, 566},
    {"Label5", Property::Caption, 567},
    {"OptTrained", Property::Caption, 568},
    {"OptTrained", Property::ToolTip, 659},
    {"OptUnTrained", Property::Caption, 569},
    {"OptUnTrained", Property::ToolTip, 570},
    {"OptMVC", Property::ToolTip, 571},
    {"ChkFindAll", Property::Caption, 572},
    {"ChkFindAll", Property::ToolTip, 573},
    {"SSPanel2", Property::Caption, 3},
    {"SSPanel1", Property::Caption, 149},
};

// The texts of the tools in the pop-up menus of one of the window's
// toolbar controls: on its toolbar of the given name, the menu tool, the
// tool in that tool's menu, the string.
struct ToolText
{
    const char* menu;
    const char* tool;
    // Ids may repeat: 576 serves the editing tools of several menus, so a change to that string
    // shows in all of those rows.
    int id;
};

struct ToolbarTexts
{
    // A pointer to member lets the table exist without a window; the toolbar is picked from the
    // given form when the texts are applied.
    ToolBarControl* frmFindNew::*control;
    const char* toolbar;
    std::vector<ToolText> tools;
};

const ToolbarTexts kToolbars[] = {
    {&frmFindNew::ToolbarSearchType,
     "Search Type",
     {
         {"ID_SearchType", "ID_FindShape", 586},
         {"ID_SearchType", "ID_FindPartNumber", 473},
         {"ID_SearchType", "ID_FindReferenceDesignator", 1631},
         {"ID_SearchType", "ID_FindDeviceType", 1618},
         {"ID_SearchType", "ID_FindFiducial", 647},
     }},
    {&frmFindNew::StandardSearchResults,
     "Search Results Standard",
     {
         {"ID_ShapeStandard", "ID_InspectShape", 574},
         {"ID_ShapeStandard", "ID_EditDevice", 576},
         {"ID_PartNumberStandard", "ID_InspectPartNo", 574},
         {"ID_LocationStandard", "ID_InspectLocation", 575},
         {"ID_LocationStandard", "ID_EditRefDesDevice", 576},
         {"ID_LocationStandard", "ID_SaveImage", 19},
         {"ID_DeviceTypeStandard", "ID_InspectDevice", 574},
         {"ID_DeviceTypeStandard", "ID_EditDevice", 576},
         {"ID_Fiducial", "ID_GotoFid", 575},
         {"ID_Fiducial", "ID_EditFid", 576},
     }},
    {&frmFindNew::AdvancedSearchResults,
     "Search Results Advanced",
     {
         {"ID_AdvancedLocation", "ID_Propeties", 579},
         {"ID_AdvancedLocation", "ID_RetrainLocation", 577},
         {"ID_AdvancedLocation", "ID_InspectLocation", 575},
         {"ID_AdvancedLocation", "ID_EditRefDesDevice", 576},
         {"ID_AdvancedLocation", "ID_SaveImage", 19},
         {"ID_TrainedbyShape", "ID_InspectShape", 574},
         {"ID_TrainedbyShape", "ID_EditPartOrShape", 576},
         {"ID_TrainedbyShape", "ID_RetrainShape", 577},
         {"ID_TrainedbyPartNumber", "ID_InspectPartNo", 574},
         {"ID_TrainedbyPartNumber", "ID_EditPartOrShape", 576},
         {"ID_TrainedbyPartNumber", "ID_RetrainPartNumber", 577},
         {"ID_ChildLocations", "ID_InspectLocation", 575},
         {"ID_ChildLocations", "ID_EditPartOrShape", 576},
         {"ID_ChildLocations", "ID_SaveImage", 19},
         {"ID_DeviceTypeAdvanced", "ID_InspectDevice", 574},
         {"ID_DeviceTypeAdvanced", "ID_EditDevice", 576},
         {"ID_ViewsAdvanced", "ID_GotoView", 1009},
         {"ID_ViewsAdvanced", "ID_Inspectview", 696},
         {"ID_UntrainedShape", "ID_InspectShape", 574},
         {"ID_UntrainedShape", "ID_TrainShape", 530},
         {"ID_UntrainedPartNumber", "ID_InspectPartNo", 574},
         {"ID_UntrainedPartNumber", "ID_TrainPartNumber", 530},
         {"ID_UntrainedLocation", "ID_InspectLocation", 575},
         {"ID_UntrainedLocation", "ID_TrainLocation", 530},
         {"ID_Fiducial", "ID_GotoFid", 575},
         {"ID_Fiducial", "ID_EditFid", 576},
     }},
};

// The same bitmap as in the algorithm row of kSearchTypes, which is the type Form_Load starts
// with.
constexpr int kSearchTypeBitmap = 166;

// Looks a control up by its design name, at any depth below the window, and returns a null pointer
// when there is none.
QWidget* Control(frmFindNew& form, const char* name)
{
    const QString designName = QString::fromLatin1(name);
    // findChild searches the descendants and not the window itself, so the window's own row needs
    // this test.
    if (form.objectName() == designName)
        return &form;
    return form.findChild<QWidget*>(designName);
}

} // namespace

void Resources_frmFindNew(frmFindNew& form, const int& languageOffset)
{
    TraceScope trace("resFindNew::Resources_frmFindNew", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // The parameter refers to the caller's variable, so a copy is taken once and the steps below
    // share one language even if that variable changes meanwhile.
    const int offset = languageOffset;
    // Wrapped on its own so that an error in setting the font does not keep the texts from being
    // set.
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    const auto controls = std::begin(kControls);
    // The window's caption and buttons, then the tabs, then the rest.
    for (auto row = controls; row != controls + 3; ++row)
        TextStep(row->id, offset, CaptionOf(Control(form, row->control)));
    // Tab 0 takes string 563 and tab 1 string 564. The second is set even though Form_Load has
    // hidden that tab.
    for (const auto& [tab, id] : {std::pair{0, 563}, std::pair{1, 564}})
        TextStep(id, offset,
                 [&form, tab = tab](const QString& text)
                 {
                     // setTabText does nothing for an index out of range, so the missing tab is
                     // turned into an explicit error for the step to handle.
                     if (tab >= form.SSTab1->count())
                         Raise(kErrSubscript);
                     form.SSTab1->setTabText(tab, text);
                 });
    for (auto row = controls + 3; row != std::end(kControls); ++row)
    {
        QWidget* control = Control(form, row->control);
        TextStep(row->id, offset,
                 row->property == Property::Caption ? CaptionOf(control) : ToolTipOf(control));
    }
    // A tool is addressed by toolbar, menu and tool name together. The first row leads to the path
    // Search Type, ID_SearchType, ID_FindShape on ToolbarSearchType and gives it string 586.
    for (const ToolbarTexts& toolbar : kToolbars)
        for (const ToolText& row : toolbar.tools)
            TextStep(row.id, offset,
                     [&form, &toolbar, &row](const QString& text)
                     {
                         (form.*toolbar.control)
                             ->SetText({QString::fromLatin1(toolbar.toolbar),
                                        QString::fromLatin1(row.menu),
                                        QString::fromLatin1(row.tool)},
                                       text);
                     });
    // Two names are tried, each inside its own SkipOnError, so failing to find ImgSearchType does
    // not stop ImgSearchTypeStandard from getting its picture.
    for (const char* image : {"ImgSearchType", "ImgSearchTypeStandard"})
        SkipOnError(
            [&form, image]
            {
                auto* label = qobject_cast<QLabel*>(Control(form, image));
                const std::optional<QPixmap> picture = ProgramBitmap(kSearchTypeBitmap);
                // Covers a missing control, a control that is no QLabel and a missing bitmap;
                // raising here also keeps the line below from using a null pointer.
                if (!label || !picture)
                    Raise(kErrObjectNotSet);
                label->setPixmap(*picture);
            });
}

} // namespace gui::resFindNew
