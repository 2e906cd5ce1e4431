/*
 * Gives the fiducial editor its font, pictures and language texts as a run of independent steps.
 * Pictures pass through SkipOnError and texts through TextStep, which receives a text number, the
 * language offset and a setter that applies the text to one control. Lookups that can fail, such
 * as an array element or a strip item, are made inside the setter, so that a failure belongs to
 * that one step.
 */
#include "gui/training/fiducial/resFidEditor.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/training/fiducial/AlternativePictures.h"
#include "gui/training/fiducial/frmFidEditor.h"

#include <functional>

namespace gui::resFidEditor
{

namespace
{

// The inspection picture of the two inspect buttons, drawn at the buttons'
// picture size.
constexpr int kInspectBitmap = 2;
constexpr int kInspectPictureSize = 24;

// Gives no picture when the program has none under this number, and Picture then leaves the button
// alone. The aspect ratio is kept, so a 48 x 32 picture becomes 24 x 16, not 24 x 24.
std::optional<QPixmap> InspectPicture()
{
    const std::optional<QPixmap> picture = ProgramPicture(kInspectBitmap);
    if (!picture)
        return std::nullopt;
    return picture->scaled(kInspectPictureSize, kInspectPictureSize, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
}

// Binds the language offset once, so that the steps below name just a text number and a target.
class Steps
{
public:
    explicit Steps(int offset) : offset_(offset) {}

    void Text(int id, const TextSetter& set) const { TextStep(id, offset_, set); }

    // An element of a control array; an element the window lacks is
    // skipped like a missing text.
    template <class Control, std::size_t N, class Set>
    void ElementText(const std::array<Control*, N>& array, int index, int id, Set set) const
    {
        // The element is checked inside the setter so that the error is raised within the text
        // step. The range test comes first and guards the null test against reading past the
        // array.
        Text(id,
             [&](const QString& text)
             {
                 if (index < 0 || static_cast<std::size_t>(index) >= N || !array[index])
                     Raise(kErrElementNotFound);
                 set(*array[static_cast<std::size_t>(index)], text);
             });
    }

private:
    int offset_;
};

// Sets the normal or the disabled picture; a null button or an absent picture changes nothing, so
// the design look remains.
void Picture(PictureButton* button, std::optional<QPixmap> picture, bool disabled = false)
{
    SkipOnError(
        [&]
        {
            if (!button || !picture)
                return;
            if (disabled)
                button->SetDisabledPicture(*picture);
            else
                button->SetPicture(*picture);
        });
}

// A free function, so that its address can be handed to ElementText; taking QWidget lets it serve
// both number boxes and options.
void SetTip(QWidget& widget, const QString& text)
{
    widget.setToolTip(text);
}

void SetCaption(QAbstractButton& button, const QString& text)
{
    button.setText(text);
}

} // namespace

void Resources_frmFidEditor(frmFidEditor& form, const int& languageOffset)
{
    TraceScope trace("resFidEditor::Resources_frmFidEditor", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });

    Picture(form.cmdReleaseFromFid, InspectPicture());
    Picture(form.cmdInspectAlts, InspectPicture());
    Picture(form.cmdNextAlternative, AlternativePicture(77));
    Picture(form.cmdPreviousAlternative, AlternativePicture(76));
    // The disabled state has its own pictures: 32 for next and 33 for previous, against 77 and 76
    // while enabled.
    Picture(form.cmdNextAlternative, AlternativePicture(32), true);
    Picture(form.cmdPreviousAlternative, AlternativePicture(33), true);

    const Steps steps(languageOffset);
    // These helpers hold steps by reference and are used within this procedure alone; the control
    // pointer is copied into each setter.
    const auto caption = [&steps](QLabel* label, int id)
    { steps.Text(id, [label](const QString& text) { label->setText(text); }); };
    const auto tip = [&steps](QWidget* widget, int id)
    { steps.Text(id, [widget](const QString& text) { SetTip(*widget, text); }); };

    steps.Text(1228, [&form](const QString& text) { form.cmdInspectAlts->setText(text); });
    caption(form.lblTemplate, 91);
    caption(form.lblInnerRadius, 92);
    caption(form.lblXAxis, 93);
    caption(form.lblOuterRadius, 94);
    caption(form.lblYAxis, 95);
    caption(form.lblBackGround, 96);
    caption(form.lblMiddle, 97);
    caption(form.lblForeGround, 98);
    caption(form.lblInnerDC, 99);
    caption(form.lblColour, 100);
    caption(form.lblViewOffset, 101);
    caption(form.lblSearchLength, 436);
    caption(form.lblBadCorrValue, 102);
    // The box tool tips, element by element: X, Y or grey value.
    constexpr int kBoxTips[frmFidEditor::kBoxCount] = {103, 104, 103, 104, 103, 104, 105, 105,
                                                       105, 105, 103, 104, 103, 104, 105};
    // The list runs parallel to the box indexes: box 11, the Y view offset, takes tip 104, while
    // box 14 takes 105.
    for (int i = 0; i < frmFidEditor::kBoxCount; ++i)
        steps.ElementText(form.prmFiducial, i, kBoxTips[i], &SetTip);
    steps.Text(106, [&form](const QString& text) { form.Frame1->setTitle(text); });
    // The options in the order 0, 1, 3, 2, 4, 5; both bow ties take one text.
    constexpr std::pair<int, int> kOptionCaptions[] = {{0, 107}, {1, 108}, {3, 109},
                                                       {2, 110}, {4, 655}, {5, 655}};
    for (const auto& [index, id] : kOptionCaptions)
        steps.ElementText(form.optfidtype, index, id, &SetCaption);
    // Unlike their shared caption, the bow ties have separate tips, 656 and 657.
    constexpr std::pair<int, int> kOptionTips[] = {{0, 111}, {1, 112}, {3, 113},
                                                   {2, 114}, {4, 656}, {5, 657}};
    for (const auto& [index, id] : kOptionTips)
        steps.ElementText(form.optfidtype, index, id, &SetTip);
    steps.Text(658, [&form](const QString& text) { form.cmdAutoTrainFids->setText(text); });
    tip(form.cmdAutoTrainFids, 658);
    steps.Text(421, [&form](const QString& text) { form.cmdReleaseFromFid->setText(text); });
    tip(form.cmdReleaseFromFid, 421);
    // Item 1 takes text 119 as both its text and its tool tip, in two steps so that either can
    // fail alone.
    steps.Text(119, [&form](const QString& text)
               { InspectionValueStrip::SetText(form.SmartUI1->Item(1), text); });
    steps.Text(119, [&form](const QString& text)
               { InspectionValueStrip::SetDescription(form.SmartUI1->Item(1), text); });
    // Item 2 gets a tool tip but no text here, because its text is the score.
    steps.Text(119, [&form](const QString& text)
               { InspectionValueStrip::SetDescription(form.SmartUI1->Item(2), text); });
    steps.Text(543, [&form](const QString& text) { form.AlternativesFrame->setTitle(text); });
    tip(form.cmdInsertAlternative, 625);
    tip(form.cmdDeleteAlternative, 16);
    tip(form.cmdPreviousAlternative, 4);
    tip(form.cmdNextAlternative, 7);
}

} // namespace gui::resFidEditor
