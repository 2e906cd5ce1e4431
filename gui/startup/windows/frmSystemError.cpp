/*
 * Shows one error at a time in a small window of fixed size, with the category in bold. SetError
 * is static and writes to the single shared instance, so callers need not hold the window. The
 * error text itself steers the behaviour: one particular text swaps the Close button for a timer,
 * and another makes Close take the preferences window down too. Both are recognised by comparing
 * with the text table in the current language, so callers must pass the table's text unchanged.
 */
#include "gui/startup/windows/frmSystemError.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QIcon>

namespace gui
{

namespace
{

// The texts that decide what the window does.
constexpr int kInvalidBarcodeText = 721;
constexpr int kLightingMenuText = 1572;

QLabel* NewLabel(QWidget* window, const char* name, const QString& text)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(QString::fromLatin1(name));
    // Error texts come from outside the window; as plain text, characters such as < are shown and
    // not read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

frmSystemError::frmSystemError()
    : Form("frmSystemError"), Label1(NewLabel(this, "Label1", QStringLiteral("Category"))),
      LblCategory(NewLabel(this, "LblCategory", QString())),
      Label2(NewLabel(this, "Label2", QStringLiteral("Error String"))),
      LblErrorString(NewLabel(this, "LblErrorString", QString())),
      SSPanel1(new Panel3D("SSPanel1", this)),
      cmdClose(new QPushButton(QStringLiteral("&Close"), this)), Timer1(Timers().CreateTimer())
{
    setWindowTitle(QStringLiteral("System Error"));
    if (const auto icon = ProgramPicture(kProgramIconId))
        setWindowIcon(QIcon(*icon));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 6495, 2130);
    // Pins the size SizeTwips has just set, so it must come after it.
    setFixedSize(size());
    PlaceTwips(*SSPanel1, 285, 285, 780, 870);
    PlaceTwips(*Label1, 1320, 285, 1200, 255);
    PlaceTwips(*LblCategory, 2640, 285, 3600, 255);
    QFont bold = LblCategory->font();
    bold.setBold(true);
    LblCategory->setFont(bold);
    PlaceTwips(*Label2, 1320, 720, 1200, 255);
    PlaceTwips(*LblErrorString, 2640, 720, 3600, 675);
    LblErrorString->setWordWrap(true);
    LblErrorString->setAttribute(Qt::WA_TranslucentBackground);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    PlaceTwips(*cmdClose, 5040, 1500, 1215, 375);
    connect(cmdClose, &QPushButton::clicked, this,
            [this] { Guarded("cmdClose_Click", [this] { cmdClose_Click(); }); });
    // Only the interval in milliseconds and the handler are set here; SetError starts the timer
    // when it is needed.
    Timer1->SetInterval(2000);
    Timer1->OnTick([this] { Guarded("Timer1_Timer", [this] { Timer1_Timer(); }); });
}

void frmSystemError::SetError(const QString& sCategory, const QString& sErrorString)
{
    TraceScope trace("frmSystemError::SetError", Procedure::Sub, "Entering with parameters (%, %)",
                     sCategory, sErrorString);
    // The labels are reached through this instance because a static method has no window of its
    // own.
    frmSystemError& window = FormInstance<frmSystemError>();
    window.LblCategory->setText(sCategory);
    window.LblErrorString->setText(sErrorString);
    // LoadText gives an optional: if the table lacks the text, the comparison is false for every
    // string, even an empty one, and the window keeps its Close button.
    if (sErrorString == LoadText(kInvalidBarcodeText))
    {
        // The user cannot close this one with the button; Timer1_Timer unloads it after the 2000
        // ms interval.
        window.cmdClose->hide();
        window.Timer1->SetEnabled(true);
    }
}

void frmSystemError::cmdClose_Click()
{
    TraceScope trace("frmSystemError::cmdClose_Click", Procedure::Sub);
    // The lighting menu's error closes the preferences that could not show it.
    if (LblErrorString->text() == LoadText(kLightingMenuText))
        if (Form* preferences = FormRegistry::Find(QStringLiteral("frmPreferences")))
            preferences->Unload(UnloadMode::Code);
    Unload(UnloadMode::Code);
}

void frmSystemError::Timer1_Timer()
{
    TraceScope trace("frmSystemError::Timer1_Timer", Procedure::Sub);
    // Stopped before the unload, so that no second tick asks to close the window again.
    Timer1->SetEnabled(false);
    Unload(UnloadMode::Code);
}

} // namespace gui
