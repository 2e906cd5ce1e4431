/*
 * Puts the current language's texts on the database window and on its existing-file question. Both
 * procedures set the font first and then fetch each caption by its text number, handing it to a
 * setter for one control. The steps share no results, so a missing text leaves just its own
 * control unchanged.
 */
#include "gui/results/database/resDatabase.h"

#include "gui/results/database/frmDatabase.h"
#include "gui/results/database/frmNewDatabaseOption.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

namespace gui::resDatabase
{

void Resources_frmDatabase(frmDatabase& form, int& languageOffset)
{
    TraceScope trace("resDatabase::Resources_frmDatabase", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    using Set = const QString&;
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(533, languageOffset, CaptionOf(&form));
    // The array index is the tab index: tab 0 takes text 534, tab 1 takes 535 and tab 2 takes
    // 1722. A tab added or moved in the window needs the same change here.
    for (int tab = 0; tab < 3; ++tab)
        TextStep(std::array{534, 535, 1722}[tab], languageOffset,
                 [&form, tab](Set t) { form.SSTab2->setTabText(tab, t); });
    TextStep(537, languageOffset, CaptionOf(form.Label1));
    TextStep(538, languageOffset, CaptionOf(form.Label2));
    TextStep(539, languageOffset, CaptionOf(form.CmdCreate));
    TextStep(143, languageOffset, CaptionOf(form.CmdLoad));
    // ProgramBitmap may give no picture; the panel is then left as it was, and the window still
    // opens with its captions set.
    SkipOnError(
        [&form]
        {
            if (const std::optional<QPixmap> arrow = ProgramBitmap(66))
            {
                form.cmdCreateMenu->setPixmap(*arrow);
                form.cmdCreateMenu->setAlignment(Qt::AlignCenter);
            }
        });
}

} // namespace gui::resDatabase

namespace gui::resNewDatabaseOption
{

void Resources_frmNewDatabaseOption(frmNewDatabaseOption& form, const QString& fileName)
{
    TraceScope trace("resNewDatabaseOption::Resources_frmNewDatabaseOption", Procedure::Sub,
                     "Entering with parameters (%)", fileName);
    using Set = const QString&;
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(533, CaptionOf(&form));
    // The text is the file name, the fixed word "exists", an empty line and then text 1721. For
    // "C:\a.dat" it starts "C:\a.dat exists".
    TextStep(1721, [&form, &fileName](Set t)
             { form.lblMsg->setText(fileName + QStringLiteral(" exists\r\n\r\n") + t); });
    TextStep(1358, CaptionOf(form.CmdOverwrite));
    TextStep(1720, CaptionOf(form.CmdBackup));
    TextStep(147, CaptionOf(form.CmdCancel));
}

} // namespace gui::resNewDatabaseOption
