/*
 * Sets the title, labels, buttons and one tooltip of the automatic training wizard from the string
 * table. The font comes first, then one step per text, with the offset fixed for the whole run.
 */
#include "gui/training/wizard/AutoTrainWizCaptions.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/training/wizard/frmAutoTrainWiz.h"

#include <functional>

namespace gui::Resources
{

void Resources_frmAutoTrainWiz(frmAutoTrainWiz& window, int& languageOffset)
{
    TraceScope trace("Resources::Resources_frmAutoTrainWiz", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // Copied so that a change to the caller's variable during the run cannot mix two languages.
    const int offset = languageOffset;
    const auto step = [offset](int id, const TextSetter& set) { TextStep(id, offset, set); };
    SkipOnError([&] { LocaliseMod::SetLocalisedFormFont(window); });
    step(916, [&](const QString& text) { window.setWindowTitle(text); });
    step(917, [&](const QString& text) { window.SSPanel1->SetCaption(text); });
    // The stage labels use consecutive ids: stage 0 takes 918 and stage 3 takes 921. Since 927
    // belongs to Label1, there is room for nine stages.
    for (int stage = 0; stage < frmAutoTrainWiz::kStages; ++stage)
        step(918 + stage, [&](const QString& text) { window.lblStage[stage]->setText(text); });
    step(927, [&](const QString& text) { window.Label1->setText(text); });
    step(928, [&](const QString& text) { window.Label2->setText(text); });
    step(929, [&](const QString& text) { window.Check1->setText(text); });
    step(540, [&](const QString& text) { window.cmdHelp->setText(text); });
    step(930, [&](const QString& text) { window.cmdBack->setText(text); });
    step(931, [&](const QString& text) { window.cmdTrainingAssistant->setText(text); });
    // The same button has two texts, its caption from 931 and this tooltip.
    step(932, [&](const QString& text) { window.cmdTrainingAssistant->setToolTip(text); });
    step(147, [&](const QString& text) { window.cmdCancel->setText(text); });
}

} // namespace gui::Resources
