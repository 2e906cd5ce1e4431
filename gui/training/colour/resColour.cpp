#include "gui/training/colour/resColour.h"

#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/training/captions/CaptionSteps.h"
#include "gui/training/colour/frmColour.h"

namespace gui::resColour
{

void Resources_frmColour(frmColour& form, int& languageOffset)
{
    TraceScope trace("resColour::Resources_frmColour", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    using TrainingCaptions::Text;
    using Set = const QString&;
    TrainingCaptions::FontAndIcon(form);
    Text(947, [&form](Set t) { form.setWindowTitle(t); });
    Text(948, [&form](Set t) { form.Frame1->setTitle(t); });
    Text(949, [&form](Set t) { form.pnlRed->setToolTip(t); });
    Text(950, [&form](Set t) { form.pnlGreen->setToolTip(t); });
    Text(951, [&form](Set t) { form.pnlBlue->setToolTip(t); });
    Text(952, [&form](Set t) { form.framePicker->setTitle(t); });
    Text(953, [&form](Set t) { form.lblPicker.at(0)->setText(t); });
    Text(954, [&form](Set t) { form.fraRGBOrHSI->setTitle(t); });
    Text(955, [&form](Set t) { form.optRGB->setText(t); });
    Text(956, [&form](Set t) { form.optHSI->setText(t); });
    Text(957, [&form](Set t) { form.Frame2->setTitle(t); });
    Text(382, [&form](Set t) { form.optSmall->setText(t); });
    Text(384, [&form](Set t) { form.optMedium->setText(t); });
    Text(386, [&form](Set t) { form.optLarge->setText(t); });
    Text(958, [&form](Set t) { form.chkDisplay->setText(t); });
    Text(959, [&form](Set t) { form.cmdClear->setText(t); });
    Text(18, [&form](Set t) { form.cmdSave->setText(t); });
    Text(960, [&form](Set t) { form.cmdSaveAll->setText(t); });
    using TrainingCaptions::Picture;
    Picture(ProgramBitmap(84), [&form](const QPixmap& p) { form.pnlPicker.at(0)->setPixmap(p); });
    Picture(ProgramBitmap(46), [&form](const QPixmap& p) { form.cmdClear->SetPicture(p); });
    Picture(ProgramBitmap(108), [&form](const QPixmap& p) { form.cmdSave->SetPicture(p); });
    Picture(ProgramBitmap(108), [&form](const QPixmap& p) { form.cmdSaveAll->SetPicture(p); });
}

} // namespace gui::resColour
