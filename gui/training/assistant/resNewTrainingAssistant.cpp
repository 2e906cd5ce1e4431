/*
 * Puts the training assistant's texts on its controls: font, window title, three headings, two
 * status texts and the captions of the tools. Each text goes through its own TextStep, which takes
 * a text number, the language offset and a setter for one control. The form's controls must exist
 * before the call, since the setters reach straight into them.
 */
#include "gui/training/assistant/resNewTrainingAssistant.h"

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/training/assistant/frmNewTrainingAssistant.h"

namespace gui::resNewTrainingAssistant
{

namespace
{

// Pairs a tool's key in the toolbar with the number of its caption text; ID_New, for example,
// takes text 593.
struct ToolText
{
    const char* id;
    int textId;
};
// The tools are shared by both pop-up menus: one caption each.
constexpr ToolText kTools[] = {
    {"ID_New", 593},
    {"ID_Edit", 594},
    {"ID_Delete", 595},
    {"ID_Search", 596},
    {"ID_assign", 597},
    {"ID_Break", 598},
    {"ID_AsignToRefDes", 599},
    {"ID_AssignToRefDesShape", 600},
    {"ID_AssignToRefDesPartNumber", 601},
};

} // namespace

void Resources_frmNewTrainingAssistant(frmNewTrainingAssistant& form, int languageOffset)
{
    TraceScope trace("resNewTrainingAssistant::Resources_frmNewTrainingAssistant", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // Run under SkipOnError so that a failing font change does not keep the texts below from being
    // set.
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(585, languageOffset, [&form](const QString& t) { form.setWindowTitle(t); });
    TextStep(589, languageOffset, CaptionOf(form.pnlTitle_0));
    TextStep(590, languageOffset, CaptionOf(form.pnlFoldersTitle));
    TextStep(591, languageOffset, CaptionOf(form.pnlTitle_2));
    TextStep(592, languageOffset, [&form](const QString& t) { form.StatusBar1->SetText(1, t); });
    TextStep(57, languageOffset, [&form](const QString& t) { form.StatusBar1->SetText(2, t); });
    for (const ToolText& tool : kTools)
        TextStep(tool.textId, languageOffset,
                 [&form, &tool](const QString& t) {
                     // The key must match one the form's toolbar knows. The captured tool refers
                     // into kTools, which outlives the loop.
                     form.TrainingAssisToolBars->Tools(QString::fromLatin1(tool.id)).SetCaption(t);
                 });
}

} // namespace gui::resNewTrainingAssistant
