/*
 * Gives a QDialog the life cycle of the design's windows: Load registers it and runs Form_Load,
 * Unload asks Form_QueryUnload, runs Form_Unload, tells the listeners and deletes the window. The
 * flag loaded_ ties these together, since the event handlers pass activation, state and size
 * changes on only while it is set. User actions such as the close box, Alt+F4 and Escape end in
 * closeEvent or a click on the cancel button, and handlers started by events run through Guarded.
 */
#include "gui/runtime/forms/Form.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/DesignStyle.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/services/Services.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>

namespace gui
{

namespace
{

Qt::CursorShape ShapeOf(int pointer)
{
    switch (pointer)
    {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    // Pointer numbers without a case of their own get the arrow. 0 does not come here from
    // SetMousePointer, which removes the cursor instead.
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

Form::Form(const char* designName, QWidget* parent)
    : QDialog(parent), handle_(FormRegistry::NewHandle()),
      systemMenu_({QStringLiteral("Restore"), QStringLiteral("Move"), QStringLiteral("Size"),
                   QStringLiteral("Minimize"), QStringLiteral("Maximize"), QString(),
                   QStringLiteral("Close")})
{
    setObjectName(QString::fromLatin1(designName));
    setModal(false);
    UseDesignStyle();
    setFont(DesignFont());
}

Form::~Form()
{
    // Covers a window destroyed while still loaded; Unload has already taken the others out of the
    // registry.
    if (loaded_)
        FormRegistry::Removed(*this);
}

void Form::Load()
{
    if (loaded_)
        return;
    // Set before Form_Load runs, so that a Load called from inside it returns at once and an
    // Unload called there takes effect.
    loaded_ = true;
    FormRegistry::Added(*this);
    try
    {
        Form_Load();
    }
    catch (...)
    {
        loaded_ = false;
        FormRegistry::Removed(*this);
        throw;
    }
}

bool Form::Unload(UnloadMode mode)
{
    // The result tells whether the window is closed: true when it was not loaded, false for a call
    // made while an unload is still running.
    if (!loaded_ || unloading_)
        return !loaded_;
    if (Form_QueryUnload(mode))
        return false;
    if (!loaded_)
        return true; // its query-unload handler closed it already
    unloading_ = true;
    try
    {
        Form_Unload();
    }
    catch (...)
    {
        // A failed Form_Unload leaves the window loaded, and clearing the flag lets a later Unload
        // try again.
        unloading_ = false;
        throw;
    }
    // Goes through a copy, because a handler may add or remove listeners. Each handler has its own
    // SkipOnError, so one that fails does not keep the rest from being told.
    for (const auto& [listener, handler] : std::vector(unloadListeners_))
        if (listener)
            SkipOnError(handler);
    // Cleared before the window is hidden, so the events this causes no longer reach the form's
    // handlers.
    loaded_ = false;
    // Owned windows stay open (they are not part of this window).
    for (QObject* child : children())
        if (auto* owned = qobject_cast<QWidget*>(child); owned && owned->isWindow())
            owned->setParent(nullptr, owned->windowFlags());
    hide();
    FormRegistry::Removed(*this);
    // Deletion waits for the event loop, since Unload may have been called from one of this
    // window's own handlers, which still has to return.
    deleteLater();
    return true;
}

void Form::OnUnload(QObject& listener, std::function<void()> handler)
{
    // A listener has at most one handler; registering again replaces the earlier one.
    RemoveUnloadListener(listener);
    unloadListeners_.emplace_back(&listener, std::move(handler));
}

void Form::RemoveUnloadListener(const QObject& listener)
{
    std::erase_if(unloadListeners_, [&listener](const auto& entry)
                  { return !entry.first || entry.first == &listener; });
}

void Form::ShowModeless(QWidget* owner)
{
    Load();
    // A window that unloaded itself in its load is not shown.
    if (!loaded_)
        return;
    // setParent replaces the window flags, so they are passed along, with Qt::Dialog to keep this
    // a window of its own and not a control inside the owner. It also hides the window, so show
    // must follow.
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags() | Qt::Dialog);
    show();
    raise();
}

void Form::ShowModal(QWidget* owner)
{
    Load();
    if (!loaded_)
        return;
    Dialogs().RunModal(*this, owner);
}

void Form::SetMousePointer(int pointer)
{
    mousePointer_ = pointer;
    if (pointer == 0)
        unsetCursor();
    else
        setCursor(ShapeOf(pointer));
}

WindowState Form::State() const
{
    // Minimised is tested first, because Qt can hold both states for a window that was maximised
    // before.
    if (windowState() & Qt::WindowMinimized)
        return WindowState::Minimised;
    if (windowState() & Qt::WindowMaximized)
        return WindowState::Maximised;
    return WindowState::Normal;
}

void Form::SetState(WindowState state)
{
    Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == WindowState::Minimised)
        states |= Qt::WindowMinimized;
    else if (state == WindowState::Maximised)
        states |= Qt::WindowMaximized;
    if (states == windowState())
        return;
    // changeEvent may also run Form_Resize for this change, so the handler must bear being run
    // twice.
    setWindowState(states);
    // The platform may not report the change (no window manager): the window
    // is told of its new state either way.
    Guarded("Form_Resize", [this] { Form_Resize(); });
}

bool Form::RemoveSystemMenuItem(int position)
{
    if (!controlBox_ || position < 0 || position >= systemMenu_.size())
        return false;
    // Later entries move up by one. To take out "Close" and the separator above it, remove
    // position 6 and then 5.
    systemMenu_.removeAt(position);
    if (!UserMayClose())
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    return true;
}

void Form::SetControlBox(bool present)
{
    controlBox_ = present;
    setWindowFlag(Qt::WindowCloseButtonHint, UserMayClose());
    setWindowFlag(Qt::WindowSystemMenuHint, present);
}

bool Form::UserMayClose() const
{
    return controlBox_ && systemMenu_.contains(QStringLiteral("Close"));
}

void Form::Guarded(const char* procedure, const std::function<void()>& handler)
{
    // Kept in a local so that the pointer from constData stays valid during the call.
    const QByteArray name = objectName().toLatin1();
    RunGuarded(name.constData(), procedure, handler);
}

void Form::closeEvent(QCloseEvent* event)
{
    // The program closes its windows with Unload; a close event comes from
    // the user.
    event->ignore();
    if (unloading_ || !UserMayClose())
        return;
    // Unload hides and deletes the window itself, so the event stays ignored even when the unload
    // goes through.
    Guarded("Form_QueryUnload", [this] { Unload(UnloadMode::ControlMenu); });
}

void Form::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier))
    {
        // Goes through closeEvent, so Alt+F4 obeys the same control-box and system-menu rules as
        // the close box.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_)
    {
        // The outside callback runs before the form's own handler, each under its own guard.
        if (onActivation_)
            Guarded("Form_Activate", onActivation_);
        Guarded("Form_Activate", [this] { Form_Activate(); });
    }
    else if (event->type() == QEvent::WindowStateChange && loaded_)
        Guarded("Form_Resize", [this] { Form_Resize(); });
}

void Form::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // loaded_ is already set while Form_Load runs, so Form_Resize can be called before Form_Load
    // has finished.
    if (loaded_)
        Guarded("Form_Resize", [this] { Form_Resize(); });
}

void Form::reject()
{
    // QDialog calls this for Escape. With a cancel button set, Escape clicks it, or does nothing
    // while that button is hidden or disabled; without one it counts as a user's close.
    if (!cancelButton_)
        close();
    else if (cancelButton_->isVisible() && cancelButton_->isEnabled())
        cancelButton_->click();
}

} // namespace gui
