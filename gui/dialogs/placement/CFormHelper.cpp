/*
 * Carries a window's placement between the settings store and the window. Attaching installs an
 * event filter and an unload listener; from then on move, resize and state events refresh four
 * floats in twips, and the unload writes them out. Restoring runs the other way: stored texts
 * become numbers, are fitted to the screen and are then applied to the window in pixels.
 * AttachFormEx begins and DetachForm ends with DoInitialise, which drops the link to the window
 * without saving anything.
 */
#include "gui/dialogs/placement/CFormHelper.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/settings/SettingsStore.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace gui
{

namespace
{

const QString kDefaultApplication = QStringLiteral("Kyvora\\RW-38");
const QString kTrueText = QStringLiteral("True");
const QString kFalseText = QStringLiteral("False");

// Stored places and sizes are read back within what a window can take.
constexpr double kLargestTwips = 1'000'000;

// Rounds to the nearest whole twip before converting, so 1499.6 goes in as 1500 and not 1499.
int PlacementPixels(float twips)
{
    return TwipsToPixels(static_cast<int>(std::lround(twips)));
}

// Whether a rectangle (pixels) shows on any screen.
bool OnSomeScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(rect))
            return true;
    // With no screen at all the answer is true, which also keeps Restore from using a null
    // primaryScreen().
    return QGuiApplication::screens().isEmpty();
}

} // namespace

CFormHelper::CFormHelper() : projectRegistryKey_(kDefaultApplication) {}

// Letting go here does not save: the settings are written when the window unloads while still
// attached.
CFormHelper::~CFormHelper()
{
    TraceScope trace("CFormHelper::Class_Terminate", Procedure::Sub);
    DoInitialise();
}

void CFormHelper::SetFormName(const QString& name)
{
    TraceScope trace("CFormHelper::FormName", Procedure::Property, "Entering with parameters (%)",
                     name);
    formName_ = name;
}

void CFormHelper::SetProjectRegistryKey(const QString& key)
{
    TraceScope trace("CFormHelper::ProjectRegistryKey", Procedure::Property,
                     "Entering with parameters (%)", key);
    QString text = key.trimmed();
    // The doubled backslash goes first, so that two leading ones are both removed: "\\A\B\"
    // becomes "\A\B\", then "A\B\", then "A\B".
    const qsizetype doubled = text.indexOf(QStringLiteral("\\\\"));
    if (doubled >= 0)
        text.remove(doubled, 1);
    if (text.startsWith(QLatin1Char('\\')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('\\')))
        text.chop(1);
    projectRegistryKey_ = text;
}

void CFormHelper::SetAlwaysOnTop(bool onTop)
{
    TraceScope trace("CFormHelper::AlwaysOnTop", Procedure::Property,
                     "Entering with parameters (%)", onTop);
    if (!attached_ || !frmParent_)
        return trace.Exit();
    Form& window = *frmParent_;
    SkipOnError(
        [&window, onTop]
        {
            // Changing the flag hides a shown window; it is shown again as it was.
            const bool shown = window.isVisible();
            // The flag is touched only when it differs, which spares a shown window from being
            // hidden and shown for nothing.
            if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
                window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
            if (shown)
            {
                window.show();
                window.raise();
            }
        });
    // Kept even when the window could not take the flag, so the unload stores what was asked for.
    alwaysOnTop_ = onTop;
}

void CFormHelper::AttachForm(Form* window, bool restore)
{
    TraceScope trace("CFormHelper::AttachForm", Procedure::Sub, "Entering with parameters (%, %)",
                     window ? window->objectName() : QString(), restore);
    if (!window)
        return trace.Exit();
    // DoInitialise does not clear the name, so a helper attached to a second window goes on using
    // the first one's section unless SetFormName is called in between.
    if (formName_.isEmpty())
        formName_ = window->objectName();
    AttachFormEx(*window, restore);
}

void CFormHelper::DetachForm()
{
    TraceScope trace("CFormHelper::DetachForm", Procedure::Sub);
    DoInitialise();
}

void CFormHelper::AttachFormEx(Form& window, bool restore)
{
    TraceScope trace("CFormHelper::AttachFormEx", Procedure::Sub, "Entering with parameters (%, %)",
                     window.objectName(), restore);
    // The previous window must be released first, while frmParent_ still points to it. The new
    // pointer and attached_ are set before Restore, since Sizeable and SetAlwaysOnTop depend on
    // them.
    DoInitialise();
    frmParent_ = &window;
    attached_ = true;
    window.installEventFilter(this);
    window.OnUnload(*this, [this] { frmParent_Unload(); });
    if (projectRegistryKey_.isEmpty())
        return trace.Exit();
    if (!restore)
    {
        frmParent_Resize();
        return trace.Exit();
    }
    Restore(window);
}

void CFormHelper::Restore(Form& window)
{
    SkipOnError(
        [this]
        {
            // Accepts "True" and "False" in any letter case, or a number, where anything but 0
            // means true. Other text leaves alwaysOnTop_ as it was.
            const QString stored = GetSetting(projectRegistryKey_, formName_,
                                              QStringLiteral("AlwaysOnTop"), kFalseText);
            if (stored.compare(kTrueText, Qt::CaseInsensitive) == 0)
                alwaysOnTop_ = true;
            else if (stored.compare(kFalseText, Qt::CaseInsensitive) == 0)
                alwaysOnTop_ = false;
            else if (const std::optional<double> number = NumberFromText(stored))
                alwaysOnTop_ = *number != 0;
        });
    left_ = static_cast<float>(StoredNumber("Left", PixelsToTwips(window.x())));
    top_ = static_cast<float>(StoredNumber("Top", PixelsToTwips(window.y())));
    left_ = std::max(left_, 0.0f);
    top_ = std::max(top_, 0.0f);
    if (Sizeable())
    {
        width_ = static_cast<float>(StoredNumber("Width", PixelsToTwips(window.width())));
        height_ = static_cast<float>(StoredNumber("Height", PixelsToTwips(window.height())));
        const QSize screen = ScreenTwips();
        // Moves the window back by what sticks out: on a screen 15360 twips wide, left 12000 with
        // width 6000 would end at 18000, so left becomes 9360.
        if (left_ + width_ > static_cast<float>(screen.width()))
            left_ = static_cast<float>(screen.width()) - width_;
        if (top_ + height_ > static_cast<float>(screen.height()))
            top_ = static_cast<float>(screen.height()) - height_;
        // At least one pixel each way, because StoredNumber returns 0 for a size it cannot read.
        window.resize(std::max(PlacementPixels(width_), 1), std::max(PlacementPixels(height_), 1));
    }
    // The size comes from the window itself, since width_ and height_ are not filled for a window
    // of fixed size.
    QRect wanted(PlacementPixels(left_), PlacementPixels(top_), window.width(), window.height());
    if (!OnSomeScreen(wanted))
    {
        // Stored for a screen that is gone: back onto the primary screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The inner max keeps the upper bound from falling below 0 for a window larger than the
        // screen, which std::clamp does not allow. On a screen 1920 pixels wide, a window 800 wide
        // at x 2500 comes back to 1120.
        wanted.moveTo(std::clamp(wanted.x(), 0, std::max(screen.width() - wanted.width(), 0)),
                      std::clamp(wanted.y(), 0, std::max(screen.height() - wanted.height(), 0)));
        left_ = static_cast<float>(PixelsToTwips(wanted.x()));
        top_ = static_cast<float>(PixelsToTwips(wanted.y()));
    }
    window.move(wanted.topLeft());
    SkipOnError(
        [this, &window]
        {
            const QString stored =
                GetSetting(projectRegistryKey_, formName_, QStringLiteral("WindowState"),
                           QString::number(static_cast<int>(window.State())));
            const std::optional<double> state = NumberFromText(stored);
            // Compared before the cast, so that a stored 1.5 is ignored instead of being cut down
            // to 1.
            if (state && (*state == 0 || *state == 1 || *state == 2))
                window.SetState(static_cast<WindowState>(static_cast<int>(*state)));
        });
    // Until this call the value read above is only in the member; this brings it to the window's
    // flag.
    SetAlwaysOnTop(alwaysOnTop_);
}

// The current measure serves as the default, so a window without stored settings stays where it
// is. Text that is no finite number gives 0, and larger values are cut to the limit: 5000000
// becomes 1000000.
double CFormHelper::StoredNumber(const char* key, double current) const
{
    QString stored;
    SkipOnError(
        [&]
        {
            stored = GetSetting(projectRegistryKey_, formName_, QString::fromLatin1(key),
                                NumberText(current));
        });
    const std::optional<double> number = NumberFromText(stored);
    if (!number || !std::isfinite(*number))
        return 0;
    return std::clamp(*number, -kLargestTwips, kLargestTwips);
}

// Forgets the window and its measures but keeps the name, the key and alwaysOnTop_ for the next
// attach. frmParent_ is null once the window has been destroyed, and then there is nothing to
// unhook.
void CFormHelper::DoInitialise()
{
    TraceScope trace("CFormHelper::DoInitialise", Procedure::Sub);
    if (frmParent_)
    {
        frmParent_->removeEventFilter(this);
        frmParent_->RemoveUnloadListener(*this);
    }
    left_ = top_ = width_ = height_ = 0;
    attached_ = false;
    frmParent_ = nullptr;
}

bool CFormHelper::Sizeable() const
{
    // A fixed size shows as equal minimum and maximum sizes, which is what setFixedSize sets.
    return frmParent_ && frmParent_->minimumSize() != frmParent_->maximumSize();
}

bool CFormHelper::eventFilter(QObject* watched, QEvent* event)
{
    // Only the kinds of event the placement follows are compared with the
    // window: a window being destroyed still sends others (activation), when
    // it is no Form any more.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         event->type() == QEvent::WindowStateChange) &&
        watched == frmParent_)
        frmParent_Resize();
    // The event is only observed; false lets the window handle it as usual.
    return false;
}

void CFormHelper::frmParent_Resize()
{
    TraceScope trace("CFormHelper::frmParent_Resize", Procedure::Sub);
    // Measures are taken in the normal state alone, so a minimized or maximized window does not
    // overwrite the place it goes back to.
    if (!frmParent_ || frmParent_->State() != WindowState::Normal)
        return trace.Exit();
    left_ = static_cast<float>(PixelsToTwips(frmParent_->x()));
    top_ = static_cast<float>(PixelsToTwips(frmParent_->y()));
    if (Sizeable())
    {
        width_ = static_cast<float>(PixelsToTwips(frmParent_->width()));
        height_ = static_cast<float>(PixelsToTwips(frmParent_->height()));
    }
}

void CFormHelper::frmParent_Unload()
{
    TraceScope trace("CFormHelper::frmParent_Unload", Procedure::Sub);
    if (projectRegistryKey_.isEmpty() || !frmParent_)
        return trace.Exit();
    // Picks up the latest place of a window in its normal state; in another state the last normal
    // measures are stored, together with that state.
    frmParent_Resize();
    const auto save = [this](const char* key, const QString& value)
    {
        // Each value has its own error skip, so one that cannot be written does not stop the ones
        // after it.
        SkipOnError(
            [&] { SaveSetting(projectRegistryKey_, formName_, QString::fromLatin1(key), value); });
    };
    save("AlwaysOnTop", alwaysOnTop_ ? kTrueText : kFalseText);
    save("Left", NumberText(static_cast<double>(left_)));
    save("Top", NumberText(static_cast<double>(top_)));
    if (Sizeable())
    {
        save("Width", NumberText(static_cast<double>(width_)));
        save("Height", NumberText(static_cast<double>(height_)));
    }
    save("WindowState", QString::number(static_cast<int>(frmParent_->State())));
}

} // namespace gui
