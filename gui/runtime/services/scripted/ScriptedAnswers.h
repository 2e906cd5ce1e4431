#pragma once
// The scripted input box, pop-up menu and outside programs: each records
// what was asked and answers from the test's script.
//
//     services.input.Answer("new.dat");      // the next input box: OK with this text
//     services.popups.Choose("ID_EditFid");  // the next pop-up: this entry
//     services.programs.Install("c:\\tools\\viewer");

#include "gui/runtime/services/InputService.h"
#include "gui/runtime/services/PopupMenuService.h"
#include "gui/runtime/services/ProgramService.h"

#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace gui
{

class ScriptedInput final : public InputService
{
public:
    std::optional<QString> AskText(const InputRequest& request) override;
    // The next box's answer; nothing cancels it (also the default).
    void Answer(std::optional<QString> text) { answers_.push_back(std::move(text)); }
    const std::vector<InputRequest>& Requests() const { return requests_; }

private:
    std::vector<InputRequest> requests_;
    std::deque<std::optional<QString>> answers_;
};

class ScriptedPopupMenus final : public PopupMenuService
{
public:
    struct Shown
    {
        QString menuId;
        std::vector<MenuEntry> entries;
        std::optional<QPoint> screenTwips;
    };

    std::optional<QString> Popup(const QString& menuId, const std::vector<MenuEntry>& entries,
                                 std::optional<QPoint> screenTwips) override;
    // The next menu's choice; nothing dismisses it (also the default), and so
    // does an id the user could not pick there (hidden, disabled, absent).
    void Choose(std::optional<QString> id) { choices_.push_back(std::move(id)); }
    const std::vector<Shown>& ShownMenus() const { return shown_; }

private:
    std::vector<Shown> shown_;
    std::deque<std::optional<QString>> choices_;
};

class ScriptedPrograms final : public ProgramService
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
    };

    bool ProgramExists(const QString& windowsPath) override;
    // Starts an installed program (recorded); false for any other.
    bool StartDetached(const QString& windowsPath, const QStringList& arguments) override;

    // A program that exists from now on (paths compared without regard to case).
    void Install(const QString& windowsPath) { installed_.insert(windowsPath.toLower()); }
    const std::vector<Started>& StartedPrograms() const { return started_; }
    const QStringList& ExistenceChecks() const { return checked_; }

private:
    std::set<QString> installed_;
    std::vector<Started> started_;
    QStringList checked_;
};

} // namespace gui
