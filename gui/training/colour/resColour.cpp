/*
 * Fills a colour tools form with its window title, captions, tooltips and button pictures. Each
 * text step pairs a text number with a lambda that puts the resulting string on one control, and
 * each picture step does the same with a program bitmap. The font and icon come first, then the
 * texts, then the pictures. The form has to exist with its controls built, because the lambdas
 * write straight through its member pointers.
 */
#include "gui/training/colour/resColour.h"

#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/training/captions/CaptionSteps.h"
#include "gui/training/colour/frmColour.h"

namespace gui::resColour
{

// languageOffset is only traced here; the steps pass plain text numbers.
void Resources_frmColour(frmColour& form, int& languageOffset)
{
    TraceScope trace("resColour::Resources_frmColour", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    using Set = const QString&;
    TrainingCaptions::FontAndIcon(form);
    TextStep(947, [&form](Set t) { form.setWindowTitle(t); });
    TextStep(948, [&form](Set t) { form.Frame1->setTitle(t); });
    TextStep(949, [&form](Set t) { form.pnlRed->setToolTip(t); });
    TextStep(950, [&form](Set t) { form.pnlGreen->setToolTip(t); });
    TextStep(951, [&form](Set t) { form.pnlBlue->setToolTip(t); });
    TextStep(952, [&form](Set t) { form.framePicker->setTitle(t); });
    // Row 0 is the hidden template of the picker rows. at() throws on an empty vector, so the
    // template must already be there.
    TextStep(953, [&form](Set t) { form.lblPicker.at(0)->setText(t); });
    TextStep(954, [&form](Set t) { form.fraRGBOrHSI->setTitle(t); });
    TextStep(955, [&form](Set t) { form.optRGB->setText(t); });
    TextStep(956, [&form](Set t) { form.optHSI->setText(t); });
    TextStep(957, [&form](Set t) { form.Frame2->setTitle(t); });
    TextStep(382, [&form](Set t) { form.optSmall->setText(t); });
    TextStep(384, [&form](Set t) { form.optMedium->setText(t); });
    TextStep(386, [&form](Set t) { form.optLarge->setText(t); });
    TextStep(958, [&form](Set t) { form.chkDisplay->setText(t); });
    TextStep(959, [&form](Set t) { form.cmdClear->setText(t); });
    TextStep(18, [&form](Set t) { form.cmdSave->setText(t); });
    TextStep(960, [&form](Set t) { form.cmdSaveAll->setText(t); });
    using TrainingCaptions::Picture;
    Picture(ProgramBitmap(84), [&form](const QPixmap& p) { form.pnlPicker.at(0)->setPixmap(p); });
    Picture(ProgramBitmap(46), [&form](const QPixmap& p) { form.cmdClear->SetPicture(p); });
    Picture(ProgramBitmap(108), [&form](const QPixmap& p) { form.cmdSave->SetPicture(p); });
    // Both save buttons carry the same bitmap; only their captions differ.
    Picture(ProgramBitmap(108), [&form](const QPixmap& p) { form.cmdSaveAll->SetPicture(p); });
}

} // namespace gui::resColour
