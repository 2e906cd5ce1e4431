#pragma once
// A window of the GUI, as the window code expects one to behave: it is
// loaded once (its load handler runs and it enters the list of loaded
// windows), shown modeless with an owner or modal through the dialog service,
// and unloaded with a reason (its query-unload handler may refuse, then its
// unload handler runs and it leaves the list). A close asked by the user
// (close box, Alt+F4) is refused while the window has no Close item in its
// window menu. Its design name is its objectName; its controls carry their
// design names ("name_index" for an element of a control array).
//
// Sizes and places are in twips (Twips.h). Engine events and timers reach
// the window's handlers through Guarded(), so no error escapes a handler.

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gui
{

// Why a window unloads (the values the query-unload handlers test).
enum class UnloadMode
{
    ControlMenu = 0, // the user: close box, window menu, Alt+F4
    Code = 1,        // the program
};

enum class WindowState
{
    Normal = 0,
    Minimised = 1,
    Maximised = 2,
};

class Form : public QDialog
{
public:
    explicit Form(const char* designName, QWidget* parent = nullptr);
    ~Form() override;

    QString DesignName() const { return objectName(); }

    // Runs the load handler once; from then on the window is loaded.
    void Load();
    bool IsLoaded() const { return loaded_; }
    // Unloads the window; false when its query-unload handler refused.
    bool Unload(UnloadMode mode = UnloadMode::Code);

    // Shows the window (loading it first) without waiting; an owned window
    // stays above its owner. A window that unloads itself in its load is
    // not shown (by either).
    void ShowModeless(QWidget* owner = nullptr);
    // Shows the window modally through the dialog service and returns when
    // it has been hidden or unloaded.
    void ShowModal(QWidget* owner = nullptr);

    // The window's handle for the engine (a token unique in this program).
    std::int32_t Handle() const { return handle_; }

    QString Tag;

    // 0 default, 1 arrow, 11 hourglass (and the other standard values).
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);

    WindowState State() const;
    void SetState(WindowState state);

    // The window menu: removing the "Close" item stops the user's close.
    QStringList SystemMenu() const { return systemMenu_; }
    // Removes the item at a 0-based position; false when there is none.
    bool RemoveSystemMenuItem(int position);
    // A window without a control box has no window menu at all.
    void SetControlBox(bool present);
    bool UserMayClose() const;

    // The button that Esc presses. A window without one takes Esc as the
    // user's close (its close box, refused where that is): a screen without
    // a window manager shows no close box.
    void SetCancelButton(QAbstractButton* button) { cancelButton_ = button; }

    // Runs whenever the window becomes active, before its activate handler
    // (a window that shows the engine's frames binds the display again).
    void OnActivation(std::function<void()> bind) { onActivation_ = std::move(bind); }

    // Helpers attached to the window (its placement memory) hear its unload
    // after its own unload handler, while it still stands; a listener that
    // has gone is passed over. One handler per listener: a second replaces it.
    void OnUnload(QObject& listener, std::function<void()> handler);
    void RemoveUnloadListener(const QObject& listener);

    // Runs a handler of this window; an error it raises is shown by
    // General::KyvErrorHandler with this window's name.
    void Guarded(const char* procedure, const std::function<void()>& handler);

protected:
    // The window's handlers.
    virtual void Form_Load() {}
    // True refuses the unload.
    virtual bool Form_QueryUnload(UnloadMode) { return false; }
    virtual void Form_Unload() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    void accept() override {}

private:
    std::int32_t handle_;
    bool loaded_ = false;
    bool unloading_ = false;
    int mousePointer_ = 0;
    bool controlBox_ = true;
    QStringList systemMenu_;
    QPointer<QAbstractButton> cancelButton_;
    std::function<void()> onActivation_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> unloadListeners_;
};

} // namespace gui
