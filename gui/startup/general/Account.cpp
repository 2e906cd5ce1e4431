#include "gui/startup/general/Account.h"

#include "gui/runtime/trace/TraceScope.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace gui::Account
{

QString GetUser()
{
    TraceScope trace("Account::GetUser", Procedure::Function);
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace gui::Account
