/*
 * Asks for a comment and reports the engine's current location as a false fail. The constructor
 * builds the window with English captions and Form_Load replaces them with localised ones. Save
 * passes the comment to the engine and then unloads the form; Close only unloads it. The form
 * keeps no location of its own, so the report applies to whichever one the engine holds as current
 * at the time of the click.
 */
#include "gui/operator/dialogs/frmFalseFail.h"

#include "gui/operator/dialogs/FiducialDialog.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui
{

frmFalseFail::frmFalseFail()
    : Form("frmFalseFail"), Label1(DialogLabel(this, "Label1", 165, 150, 1000, 255)),
      txtComment(new QLineEdit(this)),
      cmdMarkAsFalseFail(DialogButton(this, "cmdMarkAsFalseFail", 2130, 600, 1125, 495)),
      cmdClose(DialogButton(this, "cmdClose", 3405, 600, 1125, 495))
{
    // The title bar has its own close button here. Closing that way reports nothing either, as
    // only the Save handler calls the engine.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 4620, 1155);
    setFixedSize(size());
    Label1->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75));
    Label1->setWordWrap(false);
    Label1->setText(QStringLiteral("Comment:"));
    txtComment->setObjectName(QStringLiteral("txtComment"));
    PlaceTwips(*txtComment, 1230, 135, 3285, 360);
    cmdMarkAsFalseFail->setText(QStringLiteral("Save"));
    // As the default button, Save also answers Enter, so a comment can be typed and sent without
    // the mouse.
    cmdMarkAsFalseFail->setDefault(true);
    cmdClose->setText(QStringLiteral("Close"));
    Connect(*this, cmdMarkAsFalseFail, "cmdMarkAsFalseFail_Click",
            [this] { cmdMarkAsFalseFail_Click(); });
    Connect(*this, cmdClose, "cmdClose_Click", [this] { cmdClose_Click(); });
    // Centres on the primary screen: a window 308 pixels wide on a screen of 1920 gets left =
    // (1920 - 308) / 2 = 806. Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

void frmFalseFail::Form_Load()
{
    TraceScope trace("frmFalseFail::Form_Load", Procedure::Sub);
    TraceScope captions("Resources::Resources_frmFalseFail", Procedure::Sub,
                        "Entering with parameters (%)", languageOffset);
    // The font and each caption are separate steps, so a failure in one does not hold back the
    // others. A caption that is not replaced keeps the constructor's wording.
    SkipOnError([this] { LocaliseMod::SetLocalisedFormFont(*this); });
    TextStep(26, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1005, [this](const QString& t) { Label1->setText(t); });
    TextStep(18, [this](const QString& t) { cmdMarkAsFalseFail->setText(t); });
    TextStep(1006, [this](const QString& t) { cmdClose->setText(t); });
}

void frmFalseFail::cmdMarkAsFalseFail_Click()
{
    TraceScope trace("frmFalseFail::cmdMarkAsFalseFail_Click", Procedure::Sub);
    try
    {
        // The comment goes as typed: the engine puts the location's error
        // text in the log in place of a comment too short to say anything.
        StartupClient().MarkCurrentLocationAsFalseFail(txtComment->text());
        // Comes after the engine call on purpose: if that call raises, this line is skipped and
        // the form stays open with the comment still in the field, ready for another try.
        Unload(UnloadMode::Code);
    }
    catch (const RuntimeError& error)
    {
        ShowErrorBox(QStringLiteral("frmFalseFail:cmdMarkAsFalseFail_Click"), error.Description());
    }
}

void frmFalseFail::cmdClose_Click()
{
    TraceScope trace("frmFalseFail::cmdClose_Click", Procedure::Sub);
    Unload(UnloadMode::Code);
}

} // namespace gui
