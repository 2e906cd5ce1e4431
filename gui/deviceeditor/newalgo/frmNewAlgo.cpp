/*
 * Takes a name for a new device type, checks it, has the engine copy the base type under that name
 * and shows the result in the windows that list types. The controls are built with English texts,
 * which Form_Load replaces with those of the interface language before it centres the window. A
 * click on Create runs the checks first; only a name that passes reaches the engine, is committed
 * and is then selected in the open lists.
 */
#include "gui/deviceeditor/newalgo/frmNewAlgo.h"

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/deviceeditor/devicetypes/DeviceMod.h"
#include "gui/deviceeditor/devicetypes/DeviceTypeGlobals.h"
#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"
#include "gui/deviceeditor/links/DeviceTypeListsLink.h"
#include "gui/deviceeditor/newalgo/resNewAlgo.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace gui
{

namespace
{

// In twips: at 96 dpi 15 of them make a pixel, so the window's area is 332 by 184 pixels.
constexpr int kWidth = 4980;
constexpr int kHeight = 2760;

QLabel* NewLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                 int height)
{
    return PlaceNamed(new QLabel(QString::fromLatin1(text), parent), name, left, top, width,
                      height);
}

void StandardBox(int textId, int buttons)
{
    Dialogs().StandardBox({TextOrEmpty(textId), buttons, QString(), QString(), 0});
}

} // namespace

// Members are initialised in the header's order, and Qt's Tab order follows creation: the name
// field, then Create, then Cancel. Reordering the declarations changes it.
frmNewAlgo::frmNewAlgo()
    : Form("frmNewAlgo"),
      txtNewDeviceType(PlaceNamed(new QLineEdit(this), "txtNewDeviceType", 1560, 1230, 3240, 360)),
      lblRefdeviceType(NewLabel(this, "lblRefdeviceType", "", 1560, 750, 3240, 360)),
      PnlNewGraphic(
          PlaceNamed(new Panel3D("PnlNewGraphic", this), "PnlNewGraphic", 120, 120, 600, 600)),
      cmdCreate(PlaceNamed(new QPushButton(QStringLiteral("Create"), this), "cmdCreate", 2280, 1800,
                           1215, 405)),
      cmdCancel(PlaceNamed(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel", 3600, 1800,
                           1215, 405)),
      Label3(NewLabel(this, "Label3", "Create a new device type", 840, 240, 3960, 360)),
      Label2(NewLabel(this, "Label2_1", "Based on", 120, 780, 1380, 330)),
      Label1(NewLabel(this, "Label1", "New Name", 120, 1260, 1380, 330))
{
    setWindowTitle(QStringLiteral("New Device Type"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kWidth, kHeight);
    // Freezes the size just set, so this must follow SizeTwips.
    setFixedSize(size());
    txtNewDeviceType->setMaxLength(kNameLength);
    txtNewDeviceType->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75));
    lblRefdeviceType->setFrameShape(QFrame::Box);
    lblRefdeviceType->setFont(WindowsFont(QStringLiteral("Verdana"), 9.75));
    cmdCreate->setDefault(true);
    SetCancelButton(cmdCancel);
    connect(cmdCreate, &QPushButton::clicked, this,
            [this] { Guarded("cmdCreate_Click", [this] { cmdCreate_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
}

void frmNewAlgo::Form_Load()
{
    TraceScope trace("frmNewAlgo::Form_Load", Procedure::Sub);
    resNewAlgo::Resources_frmNewAlgo(*this, languageOffset);
    // Subtracting the window's own centre puts middle on middle: in a free area of 1920 by 1040 a
    // window of 332 by 184 goes to 794, 428. Without a screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool frmNewAlgo::NameAccepted(const QString& name)
{
    // Refused before the engine sees it: a control character would split
    // the library's record.
    if (std::any_of(name.begin(), name.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
    {
        ShowMessage(TextOrEmpty(1372), box::kInformation, QString());
        return false;
    }
    // The one refusal that closes the window; returning false still matters, because the caller
    // would otherwise go on to create the type.
    if (!DeviceEditorClient().IsValidAlgorithmName(name))
    {
        StandardBox(1016, box::kOkOnly);
        Unload(UnloadMode::Code);
        return false;
    }
    if (name.contains(u' '))
    {
        ShowMessage(TextOrEmpty(1372), box::kInformation, QString());
        return false;
    }
    if (DeviceTypesClient().DeviceTypeExists(name))
    {
        StandardBox(1017, box::kOkOnly);
        return false;
    }
    // A separate check from the library lookup above: a name free there is still refused when the
    // folder in selectedAlgorithmFolder lists it.
    if (EngineerClient().DeviceTypesOfAlgorithm(selectedAlgorithmFolder).contains(name))
    {
        StandardBox(673, box::kInformation);
        return false;
    }
    return true;
}

void frmNewAlgo::cmdCreate_Click()
{
    TraceScope trace("frmNewAlgo::cmdCreate_Click", Procedure::Sub);
    const QString name = txtNewDeviceType->text();
    if (!NameAccepted(name))
        return trace.Exit();
    const DeviceTypesClient engine;
    // The label starts empty, so the base type must have been put in it before Create is clicked.
    engine.AddSimilarDeviceType(lblRefdeviceType->text(), name);
    // While the editor is loaded, currentDeviceType stays as it is; only without the editor does
    // the new type become current.
    if (!FormMod::IsFormLoaded(QStringLiteral("frmDeviceEditor")))
        currentDeviceType = name;
    // Committed before the lists are refreshed and the window closes; an exception here skips both
    // and leaves the window open.
    engine.CommitChangesToDatabase();
    ShowInOpenWindows(name);
    Unload(UnloadMode::Code);
}

void frmNewAlgo::ShowInOpenWindows(const QString& name)
{
    // Each window has its own SkipOnError, so a failure in one list stops neither the other nor
    // the closing of this window.
    if (TrainingAssistantTypesLink* assistant = SeamOf<TrainingAssistantTypesLink>().Find())
        SkipOnError([&] { DeviceMod::EnsureNewDeviceTypeVisible(name, *assistant); });
    if (frmDeviceTypes* types = LoadedInstance<frmDeviceTypes>())
        SkipOnError([&] { DeviceMod::EnsureNewDeviceTypeVisible(name, *types); });
}

void frmNewAlgo::cmdCancel_Click()
{
    TraceScope trace("frmNewAlgo::cmdCancel_Click", Procedure::Sub);
    Unload(UnloadMode::Code);
}

} // namespace gui
