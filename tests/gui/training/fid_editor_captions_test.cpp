// The fiducial editor's caption procedure on a window that is made, not
// loaded (no engine call): texts in the language of the offset, pictures,
// the same texts after a second run, and every other step still applied
// when controls are missing.

#include "GuiTest.h"

#include "gui/strings/StringTable.h"
#include "gui/training/fiducial/AlternativePictures.h"
#include "gui/training/fiducial/frmFidEditor.h"
#include "gui/training/fiducial/resFidEditor.h"

#include <QAbstractButton>
#include <QGroupBox>

using namespace gui;

namespace
{

// Every text, tool tip and group title of the window's controls, by name.
QStringList AllTexts(const frmFidEditor& form)
{
    QStringList texts;
    // The search goes through nested children as well. Each entry starts with the control's name,
    // so a failed comparison shows which control differs; kinds not handled below add only their
    // tool tip.
    for (const QWidget* widget : form.findChildren<QWidget*>())
    {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            text = group->title();
        texts << widget->objectName() + u'=' + text + u'|' + widget->toolTip();
    }
    return texts;
}

// A text absent from the table becomes "(missing)", so it cannot pass by matching a control that
// was left empty.
QString Text(int id, int offset)
{
    return strings::Text(id, offset).value_or(QStringLiteral("(missing)"));
}

} // namespace

// Each test gets its own form, built directly as a member, so no texts carry over from one test to
// the next.
class FidEditorCaptions : public guitest::GuiTest
{
protected:
    frmFidEditor form;
};

TEST_F(FidEditorCaptions, TextsComeInTheLanguageOfTheOffsetAndASecondRunChangesNothing)
{
    // French must stay last: the checks after the loop read the texts left by the final round.
    for (const int offset : {strings::kEnglish, strings::kFrench})
    {
        resFidEditor::Resources_frmFidEditor(form, offset);
        const QStringList once = AllTexts(form);
        resFidEditor::Resources_frmFidEditor(form, offset);
        // The second run has to replace texts, not add to them; the whole window is compared, not
        // just the controls listed below.
        EXPECT_EQ(AllTexts(form), once) << offset;

        EXPECT_EQ(form.lblTemplate->text(), Text(91, offset));
        EXPECT_EQ(form.lblInnerDC->text(), Text(99, offset));
        EXPECT_EQ(form.lblSearchLength->text(), Text(436, offset));
        EXPECT_EQ(form.Frame1->title(), Text(106, offset));
        EXPECT_EQ(form.prmFiducial[10]->toolTip(), Text(103, offset));
        EXPECT_EQ(form.prmFiducial[13]->toolTip(), Text(104, offset));
        EXPECT_EQ(form.prmFiducial[9]->toolTip(), Text(105, offset));
        EXPECT_EQ(form.optfidtype[2]->text(), Text(110, offset));
        EXPECT_EQ(form.optfidtype[3]->text(), Text(109, offset));
        EXPECT_EQ(form.optfidtype[4]->text(), Text(655, offset));
        // Types 4 and 5 share one text, and the tool tip of 5 is checked as well.
        EXPECT_EQ(form.optfidtype[5]->text(), Text(655, offset));
        EXPECT_EQ(form.optfidtype[5]->toolTip(), Text(657, offset));
        EXPECT_EQ(form.cmdReleaseFromFid->text(), Text(421, offset));
        EXPECT_EQ(form.cmdAutoTrainFids->toolTip(), Text(658, offset));
        EXPECT_EQ(form.SmartUI1->Item(1).text(), Text(119, offset));
        // Text 119 is the caption of item 1 but only the tool tip of item 2, whose own text stays
        // empty.
        EXPECT_EQ(form.SmartUI1->Item(2).toolTip(), Text(119, offset));
        EXPECT_TRUE(form.SmartUI1->Item(2).text().isEmpty());
        EXPECT_EQ(form.AlternativesFrame->title(), Text(543, offset));
        EXPECT_EQ(form.cmdNextAlternative->toolTip(), Text(7, offset));
    }
    // French "Template" is the text stored at 10091.
    EXPECT_EQ(form.lblTemplate->text(), strings::TextAt(10091).value());
    // English is stored at 91 and French at 10091, 10000 higher. Were the two texts equal, the
    // check above could not tell the languages apart.
    EXPECT_NE(form.lblTemplate->text(), strings::TextAt(91).value());
    // The window's own caption is not the procedure's.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Global Fiducials"));
}

TEST_F(FidEditorCaptions, ButtonsTakeTheirPicturesAndDisabledArrowsTheGreyedOnes)
{
    resFidEditor::Resources_frmFidEditor(form, strings::kEnglish);
    // An enabled arrow shows its normal picture, here 77; the disabled one below must show its
    // greyed picture, 33.
    EXPECT_EQ(form.cmdNextAlternative->ShownPicture().toImage(), AlternativePicture(77)->toImage());
    form.cmdPreviousAlternative->setEnabled(false);
    EXPECT_EQ(form.cmdPreviousAlternative->ShownPicture().toImage(),
              AlternativePicture(33)->toImage());
    EXPECT_FALSE(form.cmdReleaseFromFid->ShownPicture().isNull());
    EXPECT_FALSE(form.cmdInspectAlts->ShownPicture().isNull());
}

TEST_F(FidEditorCaptions, MissingControlsAreSkippedOneByOne)
{
    // The pointers are kept because the form's own entries are cleared next; the controls
    // themselves live on and can still be inspected.
    NumericBox* third = form.prmFiducial[3];
    QRadioButton* cross = form.optfidtype[3];
    form.prmFiducial[3] = nullptr;
    form.optfidtype[3] = nullptr;
    resFidEditor::Resources_frmFidEditor(form, strings::kFrench);
    // The detached controls keep what they had when made: no tool tip, and the English "Cross"
    // even after a French run.
    EXPECT_TRUE(third->toolTip().isEmpty());
    EXPECT_EQ(cross->text(), QStringLiteral("Cross"));
    // Box 4 follows the gap at 3 and the arrow belongs to another group, so a missing control ends
    // neither its own loop nor the later steps.
    EXPECT_EQ(form.prmFiducial[4]->toolTip(), Text(103, strings::kFrench));
    EXPECT_EQ(form.optfidtype[2]->text(), Text(110, strings::kFrench));
    EXPECT_EQ(form.cmdNextAlternative->toolTip(), Text(7, strings::kFrench));
    // Puts the pointers back so the form is whole again when it is destroyed.
    form.prmFiducial[3] = third;
    form.optfidtype[3] = cross;
}
