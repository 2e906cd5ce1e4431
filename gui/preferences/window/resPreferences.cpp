/*
 * Puts the preference window and its interface page into the language of an offset, one caption or
 * tool tip per step. The window's function sets its own captions, rebuilds the tree and then hands
 * a loaded interface page to the page's function, which can also be called alone.
 */
#include "gui/preferences/window/resPreferences.h"

#include "gui/preferences/interface/frmPrefInterface.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

namespace gui::resPreferences
{

void Resources_frmPreferences(frmPreferences& form, int languageOffset)
{
    TraceScope trace("resPreferences::Resources_frmPreferences", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(197, languageOffset, [&form](const QString& t) { form.setWindowTitle(t); });
    TextStep(379, languageOffset, CaptionOf(form.SSPanel2));
    // Leaves text 213 alone in the title; ConfigTree_NodeClick appends the node's text at the next
    // change of page.
    TextStep(213, languageOffset, CaptionOf(form.PanelTitle));
    // BuildTree takes no offset: its texts come from TextOrEmpty or the row's fixed text, not from
    // languageOffset. It also selects the first node again.
    SkipOnError([&form] { form.BuildTree(); });
    for (PreferencePage* page : form.LoadedPages())
        if (auto* interfacePage = dynamic_cast<frmPrefInterface*>(page))
            Resources_frmPrefInterface(*interfacePage, languageOffset);
}

void Resources_frmPrefInterface(frmPrefInterface& page, int languageOffset)
{
    // One text for one control, set as its tool tip or as its caption.
    struct Step
    {
        int id;
        QWidget* control;
        bool toolTip;
    };
    // A control that needs both has two rows. The check boxes use one id twice, such as 225 for
    // chkAllowOperatorsFF, while lblResetBoardCount takes 842 as caption and 844 as tool tip.
    const Step steps[] = {
        {214, page.lblLang, false},
        {215, page.cmdLanguage, true},
        {216, page.ribLanguage[0], true},
        {217, page.ribLanguage[1], true},
        {82, page.lblConsoleOutput, false},
        {843, page.cmdConsole, true},
        {842, page.lblResetBoardCount, false},
        {844, page.lblResetBoardCount, true},
        {225, page.chkAllowOperatorsFF, false},
        {225, page.chkAllowOperatorsFF, true},
        {858, page.chkNoOperatorsAOF, false},
        {858, page.chkNoOperatorsAOF, true},
        {1024, page.chkConfirmationDialogs, false},
        {1024, page.chkConfirmationDialogs, true},
        {1025, page.chkAutoInspect, false},
        {1025, page.chkAutoInspect, true},
        {1344, page.lblSystemInfo, false},
        {1640, page.lblBoardInformation, false},
        {4006, page.NoPassBoardButtonForOperators, false},
    };
    for (const Step& step : steps)
        TextStep(step.id, languageOffset,
                 step.toolTip ? ToolTipOf(step.control) : CaptionOf(step.control));
}

} // namespace gui::resPreferences
