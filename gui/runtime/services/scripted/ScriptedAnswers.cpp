#include "gui/runtime/services/scripted/ScriptedAnswers.h"

namespace gui
{

namespace
{

std::optional<QString> Next(std::deque<std::optional<QString>>& script)
{
    std::optional<QString> answer;
    if (!script.empty())
    {
        answer.swap(script.front());
        script.pop_front();
    }
    return answer;
}

// The entry a user could pick under that id (compared without regard to
// case, as tool ids are): shown, enabled, not a separator, not a sub-menu's
// heading, inside shown and enabled sub-menus.
const MenuEntry* Pickable(const std::vector<MenuEntry>& entries, const QString& id)
{
    for (const MenuEntry& entry : entries)
    {
        if (!entry.visible || !entry.enabled || entry.separator)
            continue;
        if (!entry.submenu.empty())
        {
            if (const MenuEntry* inner = Pickable(entry.submenu, id))
                return inner;
            continue;
        }
        if (entry.id.compare(id, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

std::optional<QString> ScriptedInput::AskText(const InputRequest& request)
{
    requests_.push_back(request);
    return Next(answers_);
}

std::optional<QString> ScriptedPopupMenus::Popup(const QString& menuId,
                                                 const std::vector<MenuEntry>& entries,
                                                 std::optional<QPoint> screenTwips)
{
    shown_.push_back({menuId, entries, screenTwips});
    // A choice the user could not make (hidden, disabled, not in this menu)
    // dismisses the menu, as a click beside the real one does.
    const std::optional<QString> choice = Next(choices_);
    const MenuEntry* picked = choice ? Pickable(entries, *choice) : nullptr;
    if (!picked)
        return std::nullopt;
    return picked->id;
}

bool ScriptedPrograms::ProgramExists(const QString& windowsPath)
{
    checked_ << windowsPath;
    return installed_.count(windowsPath.toLower()) > 0;
}

bool ScriptedPrograms::StartDetached(const QString& windowsPath, const QStringList& arguments)
{
    if (!installed_.count(windowsPath.toLower()))
        return false;
    started_.push_back({windowsPath, arguments});
    return true;
}

} // namespace gui
