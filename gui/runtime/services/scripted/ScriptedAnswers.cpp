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
    return Next(choices_);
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
