// The pictures the operator screen and its run dialogs show, drawn by the
// program: each button its own picture and a grey copy while disabled, the
// history and layout buttons sharing theirs, the progress bar's gradient,
// and the machine pictures of the emergency stop and the fiducial failures.

#include "OperatorFixture.h"

#include "gui/operator/dialogs/frmEmStopDialog.h"
#include "gui/operator/dialogs/frmFidFailEngineer.h"
#include "gui/operator/dialogs/frmFidFailOperator.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/resources/Pictures.h"

#include <QCryptographicHash>

#include <set>

using namespace gui;
using guitest::OperatorFixture;

namespace
{

using ScreenPictures = OperatorFixture;

// Pixels that are drawn (not transparent), and of those the coloured ones.
struct PixelCounts
{
    int drawn = 0;
    int coloured = 0;
};

PixelCounts Count(const QImage& image)
{
    PixelCounts counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++counts.drawn;
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                ++counts.coloured;
        }
    return counts;
}

QByteArray Fingerprint(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return QCryptographicHash::hash(QByteArrayView(argb.constBits(), argb.sizeInBytes()),
                                    QCryptographicHash::Sha1);
}

QImage Shown(PictureButton& button, bool enabled)
{
    button.setEnabled(enabled);
    return button.ShownPicture().toImage();
}

} // namespace

TEST_F(ScreenPictures, EachButtonShowsItsPictureAndAGreyCopyWhileDisabled)
{
    frmOperator& screen = OpenScreen();
    const std::vector<PictureButton*> buttons = {
        screen.cmdSkew,      screen.cmdTypeHistory, screen.cmdRefDesHistory,  screen.cmdBoardSelect,
        screen.cmdFailBoard, screen.cmdPassBoard,   screen.cmdNext,           screen.cmdPrevious,
        screen.cmdImage,     screen.cmd2DView,      screen.cmdGlyptor,        screen.cmdResults,
        screen.cmdViewCAD,   screen.cmdFalseFail,   screen.bnDunselEjectBoard};
    std::set<QByteArray> different;
    for (PictureButton* button : buttons)
    {
        const std::string name = button->objectName().toStdString();
        const QImage picture = Shown(*button, true);
        EXPECT_EQ(picture.size(), QSize(32, 32)) << name;
        const PixelCounts enabled = Count(picture);
        EXPECT_GT(enabled.drawn, 100) << name;
        EXPECT_GT(enabled.coloured, 20) << name;
        const PixelCounts disabled = Count(Shown(*button, false));
        // The same drawing (the failed board's grey copy is shown scaled from 33 pixels).
        EXPECT_NEAR(disabled.drawn, enabled.drawn, enabled.drawn / 10) << name;
        EXPECT_EQ(disabled.coloured, 0) << name;
        different.insert(Fingerprint(picture));
    }
    // Two pairs share their pictures; the rest differ.
    EXPECT_EQ(different.size(), buttons.size() - 2);
    EXPECT_EQ(Fingerprint(Shown(*screen.cmdTypeHistory, true)),
              Fingerprint(Shown(*screen.cmdRefDesHistory, true)));
    EXPECT_EQ(Fingerprint(Shown(*screen.cmdResults, true)),
              Fingerprint(Shown(*screen.cmdViewCAD, true)));
    EXPECT_EQ(ProgramPicture(138)->size(), QSize(33, 33));
    EXPECT_FALSE(ProgramPicture(145));
    EXPECT_EQ(screen.cmdNext->text(), "Next");

    // The progress bar: a purple gradient, dark at the edges, stretched over the bar.
    const QImage bar = screen.theProgressBar->pixmap().toImage();
    ASSERT_EQ(bar.size(), QSize(1, 20));
    EXPECT_TRUE(screen.theProgressBar->hasScaledContents());
    const QColor edge = bar.pixelColor(0, 0);
    const QColor middle = bar.pixelColor(0, 10);
    EXPECT_LT(edge.lightness(), middle.lightness());
    EXPECT_EQ(middle.red(), middle.blue());
    EXPECT_GT(middle.red(), middle.green());
}

TEST_F(ScreenPictures, TheRunDialogsShowTheMachineWithAWarningAndWithAQuestion)
{
    frmEmStopDialog& emergency = FormInstance<frmEmStopDialog>();
    frmFidFailOperator& operatorFiducial = FormInstance<frmFidFailOperator>();
    frmFidFailEngineer& engineerFiducial = FormInstance<frmFidFailEngineer>();
    const QImage warning = ProgramPicture(73)->toImage();
    const QImage help = ProgramPicture(48)->toImage();
    EXPECT_NE(Fingerprint(warning), Fingerprint(help));
    for (const Panel3D* panel :
         {emergency.pnlPicture, operatorFiducial.PnlPicture, engineerFiducial.PnlPicture})
        EXPECT_EQ(Fingerprint(panel->pixmap().toImage()), Fingerprint(warning))
            << panel->objectName().toStdString();
    for (PictureButton* button : {emergency.cmdEmStopHelp, operatorFiducial.cmdOperFidFailHelp,
                                  engineerFiducial.cmdEngFidFailHelp})
        EXPECT_GT(Count(Shown(*button, true)).coloured, 20) << button->objectName().toStdString();
}
