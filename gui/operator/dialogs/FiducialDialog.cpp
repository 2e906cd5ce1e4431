/*
 * Gives the fiducial-failure dialogs a common frame, common texts and one way of wiring buttons. A
 * dialog's constructor calls SetUpFiducialDialog on controls it has already created, and its load
 * step calls SetFiducialTexts. Connect needs only a form and a button, so dialogs with other
 * frames use it too.
 */
#include "gui/operator/dialogs/FiducialDialog.h"

#include "gui/operator/general/CaptionSteps.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QLabel>
#include <QPushButton>

namespace gui
{

void SetUpFiducialDialog(Form& dialog, QLabel& text, PictureButton& help, int helpLeft, int helpTop)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint);
    dialog.SetControlBox(false);
    SizeTwips(dialog, 8910, 2385);
    // The size is frozen after SizeTwips, because size() has to be the converted pixel size by
    // then.
    dialog.setFixedSize(dialog.size());
    text.setFont(WindowsFont(QStringLiteral("Arial"), 14.25));
    text.setWordWrap(false);
    PlaceTwips(help, helpLeft, helpTop, 750, 750);
}

void SetFiducialTexts(Form& dialog, QLabel& text, PictureButton& help, QPushButton& retry)
{
    SkipOnError([&dialog] { LocaliseMod::SetLocalisedFormFont(dialog); });
    TextStep(120, [&dialog](const QString& t) { dialog.setWindowTitle(t); });
    TextStep(558,
             [&text](const QString& t)
             {
                 // With word wrap off, the label must grow to its new text, or a longer
                 // translation would be cut at the old width.
                 text.setText(t);
                 text.adjustSize();
             });
    TextStep(89, [&help](const QString& t) { help.setToolTip(t); });
    TextStep(123, [&retry](const QString& t) { retry.setText(t); });
    TextStep(124, [&retry](const QString& t) { retry.setToolTip(t); });
    SkipOnError(
        [&help]
        {
            if (const auto picture = ProgramPicture(kHelpPicture))
                help.SetPicture(*picture);
        });
}

void Connect(Form& dialog, QAbstractButton* button, const char* procedure,
             std::function<void()> handler)
{
    // The lambda keeps the procedure pointer itself, so pass a literal or another string that
    // outlives the connection. The dialog is the context object: Qt drops the connection when it
    // is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, &dialog,
                     [&dialog, procedure, handler = std::move(handler)]
                     { dialog.Guarded(procedure, handler); });
}

} // namespace gui
