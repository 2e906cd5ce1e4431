// "kyvconsole joint-mvc <type>": the joint classifier tool's menu host for
// one device type of the loaded board. A key picks a command from the menu;
// the selection loops, questions and typed values read the console input,
// so a script drives it as a person does; the end of the input ends it.

#include "engine/console/ConsoleTools.h"

#include "engine/components/joints/classifier/JointMvcTool.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "platform/paths/Paths.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace
{

// Runs a key loop around a table of classifier services. The entry point checks the type name,
// shows the menu, then passes each key it reads to RunKey, which picks a helper or calls a service
// directly. The helpers keep no state between calls: they work through the services reference and
// the one type name fixed at the start. A helper that refuses an answer just returns, so the loop
// goes on with the next key.
constexpr int kEscape = 27;
// These two values are tool states handed to the services; they have nothing to do with the menu
// keys '3' and '4'.
constexpr int kFalseFailTool = 3;
constexpr int kFalseAcceptTool = 4;
constexpr std::array<int, 3> kFirstFeatures{0, 1, 2};

std::optional<std::string> Ask(const char* prompt)
{
    // No value means that no line could be read, an empty string that the line was blank; the
    // callers take both as a cancel and change nothing.
    return console_input().ReadLine(prompt);
}

void ShowStatus(const JointMvcToolServices& t, const std::string& type)
{
    JointPopulationEntry entry;
    if (t.find_population_entry(type, &entry) == 0)
    {
        ConsolePrintf("%s: not in the joint classifier's population", type.c_str());
        return;
    }
    std::array<int, 10> mask{};
    // The result is the number of features, negative when there is no model. The loop then adds
    // nothing, and it also stops at the array's ten entries, so a count of 12 would print ten
    // values.
    const int features = t.mask(type, mask);
    std::string maskText;
    for (int j = 0; j < features && j < static_cast<int>(mask.size()); ++j)
        maskText += std::to_string(mask[static_cast<std::size_t>(j)]) + " ";
    ConsolePrintf("%s: good %d bad %d model %d, threshold factor %.3f, mask %s, from file %d",
                  type.c_str(), entry.good_count, entry.bad_count, entry.model_count,
                  static_cast<double>(t.threshold_factor(type)),
                  features < 0 ? "(no model)" : maskText.c_str(), t.from_file_flag(type));
}

void ShowGlobalStatus(const JointMvcToolServices& t)
{
    const int types = t.number_of_types();
    ConsolePrintf("joint classifier: %d types, mode %d", types, t.training_mode());
    for (int i = 0; i < types; ++i)
    {
        const JointPopulationEntry e = t.population_entry(i);
        ConsolePrintf("%-20s good %5d bad %5d model %5d on board %d", e.name.c_str(), e.good_count,
                      e.bad_count, e.model_count, e.occurrences);
    }
}

void Correct(const JointMvcToolServices& t, const std::string& type, int toolState)
{
    // The state must be set before the selection loop starts and go back to 0 after it; a return
    // added in between would have to reset it too.
    t.set_tool_state(toolState);
    if (toolState == kFalseFailTool)
        t.false_fail_selection(type);
    else
        t.false_accept_selection(type);
    t.set_tool_state(0);
}

void SetFactor(const JointMvcToolServices& t, const std::string& type)
{
    const auto answer = Ask("Threshold factor: ");
    if (!answer || answer->empty())
        return;
    char* end = nullptr;
    const float factor = std::strtof(answer->c_str(), &end);
    // The whole answer must be one number: "1.5" passes, "1.5x" leaves end on the x and is
    // refused. The finite test catches "inf", "nan" and an overflow such as "1e50".
    if (end == answer->c_str() || *end != '\0' || !std::isfinite(factor) || factor <= 0.0F)
    {
        ConsolePrintf("\"%s\" is no threshold factor above 0", answer->c_str());
        return;
    }
    t.set_threshold_factor(type, factor);
}

void SetMask(const JointMvcToolServices& t, const std::string& type)
{
    const auto answer = Ask("Feature mask (eight values 0 or 1): ");
    if (!answer || answer->empty())
        return;
    std::istringstream in(*answer);
    std::array<int, 8> mask{};
    // Values are separated by blanks: "1 1 1 0 0 0 0 0" is accepted, while "11100000" reads as one
    // number and is refused. The mask is set only after all eight have passed, so a refused answer
    // leaves the old one in place.
    for (int& v : mask)
        if (!(in >> v) || (v != 0 && v != 1))
        {
            ConsolePuts("the mask takes eight values 0 or 1");
            return;
        }
    t.set_mask(type, mask);
}

void CopyEquivalent(const JointMvcToolServices& t, const std::string& type)
{
    const auto source = Ask("Equivalent type: ");
    // The folder is asked even after a blank type name; only a missing line skips the question.
    const auto folder = source ? Ask("Its folder (data/Mv/mvc_<board>/): ") : std::nullopt;
    if (!source || !folder || source->empty() || folder->empty())
        return;
    // Codes start at 1, so entry 0 is a filler; code 2 prints "the source has no good-sample file"
    // and a code outside 1 to 4 prints "?".
    static constexpr std::array<const char*, 5> kOutcomes{
        "", "copied", "the source has no good-sample file", "the source has no model file",
        "a file cannot be written or the source model file is empty"};
    const int code = t.copy_equivalent_database(type, *source, *folder);
    ConsolePrintf("equivalent database: %s",
                  code >= 1 && code <= 4 ? kOutcomes[static_cast<std::size_t>(code)] : "?");
}

void Remove(const JointMvcToolServices& t, const std::string& type)
{
    const std::string question = "Remove the joint model of " + type + " (y/n)? ";
    if (!console_input().AskYesNo(question))
        return;
    // Here 0 is the success code, so the table needs no filler entry.
    static constexpr std::array<const char*, 3> kOutcomes{
        "removed", "the good-sample file is missing or cannot be rewritten",
        "the model file cannot be deleted"};
    const int code = t.reset_type(type);
    ConsolePrintf("remove: %s",
                  code >= 0 && code <= 2 ? kOutcomes[static_cast<std::size_t>(code)] : "?");
}

void ShowDatabase(const JointMvcToolServices& t, const std::string& type, bool withBad)
{
    // The bad samples have to be loaded before the display call that is told to include them.
    if (withBad)
        t.load_bad_data(type);
    // Only a result of 1 means something was shown, and only then is the view reset, with the same
    // bad-sample flag.
    if (t.show_database(type, kFirstFeatures, withBad ? 1 : 0, 1) == 1)
        t.reset_view(withBad ? 1 : 0);
    else
        ConsolePrintf("%s: no joint model held", type.c_str());
}

// One menu key; false when it ends the tool.
bool RunKey(const JointMvcToolServices& t, const std::string& type, int key)
{
    switch (key)
    {
    case 'x':
    case kEscape:
        return false;
    case '3':
        ShowDatabase(t, type, false);
        break;
    case '4':
        ShowDatabase(t, type, true);
        break;
    case 'f':
        Correct(t, type, kFalseFailTool);
        break;
    case 'a':
        Correct(t, type, kFalseAcceptTool);
        break;
    case 'p':
        ConsolePrintf("pruning %s: %d", type.c_str(), t.prune(type));
        break;
    case 'r':
        Remove(t, type);
        break;
    case 't':
        SetFactor(t, type);
        break;
    case 'm':
        SetMask(t, type);
        break;
    case 'e':
        CopyEquivalent(t, type);
        break;
    case 'b':
        t.build_data_matrix(type, 0);
        break;
    case 's':
        ShowStatus(t, type);
        break;
    case 'g':
        ShowGlobalStatus(t);
        break;
    default:
        // An unknown key, such as the line feed after a script's letter, skips the menu below, so
        // the menu is not printed again for it.
        return true;
    }
    show_joint_mvc_menu(type);
    return true;
}

} // namespace

int run_console_joint_classifier(int count, char** arguments)
{
    // The count includes the tool's own name, and testing it first keeps a missing argument from
    // being read. The name check comes before the type reaches any service.
    if (count != 2 || !kyv::paths::IsSafeName(arguments[1]))
    {
        ConsolePuts("usage: kyvconsole joint-mvc <device type>");
        return 2;
    }
    const std::string type = arguments[1];
    const JointMvcToolServices& t = joint_mvc_tool_services();
    show_joint_mvc_menu(type);
    ConsoleInput& input = console_input();
    // A stop request seen here, between two keys, gives exit code 1; a negative key or an exit key
    // gives 0.
    while (check_stop_request() == 0)
    {
        if (!input.HasKeySource())
            return 0;
        const int key = input.ReadKey();
        if (key < 0 || !RunKey(t, type, key))
            return 0;
    }
    return 1;
}
