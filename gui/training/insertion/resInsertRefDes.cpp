/*
 * Puts the insertion window's texts in place, then the pictures of three label panels. A text step
 * pairs a text number with a lambda that sets one title, caption or tooltip; a picture step pairs
 * a program bitmap with a lambda that places it in a panel. The lambdas write straight through the
 * form's control pointers, so the form must have created its controls before the call.
 */
#include "gui/training/insertion/resInsertRefDes.h"

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/training/captions/CaptionSteps.h"
#include "gui/training/insertion/frmInsertRefDes.h"

#include <QLabel>

namespace gui::resInsertRefDes
{

void Resources_frmInsertRefDes(frmInsertRefDes& form, int& languageOffset)
{
    // The offset goes only into the trace; the steps below are given text numbers alone.
    TraceScope trace("resInsertRefDes::Resources_frmInsertRefDes", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    using Set = const QString&;
    TrainingCaptions::FontAndIcon(form);
    TextStep(882, [&form](Set t) { form.setWindowTitle(t); });
    TextStep(883, [&form](Set t) { form.cmdInsertDevice->setText(t); });
    TextStep(884, [&form](Set t) { form.cmdInsertDevice->setToolTip(t); });
    TextStep(147, [&form](Set t) { form.cmdCancel->setText(t); });
    TextStep(885, [&form](Set t) { form.cmdCancel->setToolTip(t); });
    TextStep(586, [&form](Set t) { form.pnlShape->SetCaption(t); });
    TextStep(886, [&form](Set t) { form.txtShapeCode->setToolTip(t); });
    TextStep(473, [&form](Set t) { form.pnlPartNumber->SetCaption(t); });
    TextStep(887, [&form](Set t) { form.txtPartNumber->setToolTip(t); });
    TextStep(148, [&form](Set t) { form.pnlReferenceDesignator->SetCaption(t); });
    TextStep(888, [&form](Set t) { form.txtRefDes->setToolTip(t); });
    TextStep(889, [&form](Set t) { form.pnlPlacementMachine->SetCaption(t); });
    TextStep(890, [&form](Set t) { form.txtMachine->setToolTip(t); });
    TextStep(891, [&form](Set t) { form.pnlMachineFeeder->SetCaption(t); });
    TextStep(892, [&form](Set t) { form.txtFeeder->setToolTip(t); });
    TextStep(812, [&form](Set t) { form.pnlOrientation->SetCaption(t); });
    TextStep(893, [&form](Set t) { form.cmbOrientation->setToolTip(t); });
    TextStep(3, [&form](Set t) { form.pnlDeviceType->SetCaption(t); });
    TextStep(894, [&form](Set t) { form.txtDeviceType->setToolTip(t); });
    TextStep(527, [&form](Set t) { form.pnlLocation->SetCaption(t); });
    // Both position boxes share one tooltip text.
    TextStep(895, [&form](Set t) { form.txtXPosition->setToolTip(t); });
    TextStep(895, [&form](Set t) { form.txtYPosition->setToolTip(t); });
    using TrainingCaptions::Picture;
    // The label panels show their picture left of the caption.
    const auto beside = [](Panel3D& panel)
    {
        return [&panel](const QPixmap& p)
        {
            // Looked up by object name, so a second run changes the picture in the existing label
            // instead of stacking another label on top.
            auto* icon = panel.findChild<QLabel*>(QStringLiteral("Picture"));
            if (!icon)
            {
                icon = new QLabel(&panel);
                icon->setObjectName(QStringLiteral("Picture"));
            }
            icon->setPixmap(p);
            // Centred by height: a 16-pixel picture in a 24-pixel panel gets a top of (24 - 16) /
            // 2 = 4.
            icon->setGeometry(4, (panel.height() - p.height()) / 2, p.width(), p.height());
            icon->show();
            // The picture ends at 4 plus its width, so this indent leaves 4 pixels before the
            // caption: a width of 16 gives 24.
            panel.setIndent(p.width() + 8);
        };
    };
    Picture(ProgramBitmap(99), beside(*form.pnlPartNumber));
    Picture(ProgramBitmap(100), beside(*form.pnlShape));
    Picture(ProgramBitmap(101), beside(*form.pnlReferenceDesignator));
}

} // namespace gui::resInsertRefDes
