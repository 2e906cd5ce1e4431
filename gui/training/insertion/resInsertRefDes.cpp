#include "gui/training/insertion/resInsertRefDes.h"

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/training/captions/CaptionSteps.h"
#include "gui/training/insertion/frmInsertRefDes.h"

#include <QLabel>

namespace gui::resInsertRefDes
{

void Resources_frmInsertRefDes(frmInsertRefDes& form, int& languageOffset)
{
    TraceScope trace("resInsertRefDes::Resources_frmInsertRefDes", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    using TrainingCaptions::Text;
    using Set = const QString&;
    TrainingCaptions::FontAndIcon(form);
    Text(882, [&form](Set t) { form.setWindowTitle(t); });
    Text(883, [&form](Set t) { form.cmdInsertDevice->setText(t); });
    Text(884, [&form](Set t) { form.cmdInsertDevice->setToolTip(t); });
    Text(147, [&form](Set t) { form.cmdCancel->setText(t); });
    Text(885, [&form](Set t) { form.cmdCancel->setToolTip(t); });
    Text(586, [&form](Set t) { form.pnlShape->SetCaption(t); });
    Text(886, [&form](Set t) { form.txtShapeCode->setToolTip(t); });
    Text(473, [&form](Set t) { form.pnlPartNumber->SetCaption(t); });
    Text(887, [&form](Set t) { form.txtPartNumber->setToolTip(t); });
    Text(148, [&form](Set t) { form.pnlReferenceDesignator->SetCaption(t); });
    Text(888, [&form](Set t) { form.txtRefDes->setToolTip(t); });
    Text(889, [&form](Set t) { form.pnlPlacementMachine->SetCaption(t); });
    Text(890, [&form](Set t) { form.txtMachine->setToolTip(t); });
    Text(891, [&form](Set t) { form.pnlMachineFeeder->SetCaption(t); });
    Text(892, [&form](Set t) { form.txtFeeder->setToolTip(t); });
    Text(812, [&form](Set t) { form.pnlOrientation->SetCaption(t); });
    Text(893, [&form](Set t) { form.cmbOrientation->setToolTip(t); });
    Text(3, [&form](Set t) { form.pnlDeviceType->SetCaption(t); });
    Text(894, [&form](Set t) { form.txtDeviceType->setToolTip(t); });
    Text(527, [&form](Set t) { form.pnlLocation->SetCaption(t); });
    Text(895, [&form](Set t) { form.txtXPosition->setToolTip(t); });
    Text(895, [&form](Set t) { form.txtYPosition->setToolTip(t); });
    using TrainingCaptions::Picture;
    // The label panels show their picture left of the caption.
    const auto beside = [](Panel3D& panel)
    {
        return [&panel](const QPixmap& p)
        {
            auto* icon = panel.findChild<QLabel*>(QStringLiteral("Picture"));
            if (!icon)
            {
                icon = new QLabel(&panel);
                icon->setObjectName(QStringLiteral("Picture"));
            }
            icon->setPixmap(p);
            icon->setGeometry(4, (panel.height() - p.height()) / 2, p.width(), p.height());
            icon->show();
            panel.setIndent(p.width() + 8);
        };
    };
    Picture(ProgramBitmap(99), beside(*form.pnlPartNumber));
    Picture(ProgramBitmap(100), beside(*form.pnlShape));
    Picture(ProgramBitmap(101), beside(*form.pnlReferenceDesignator));
}

} // namespace gui::resInsertRefDes
