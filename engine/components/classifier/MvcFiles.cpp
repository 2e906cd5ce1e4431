/*
 * Adds text to files, replaces files whole and tests relative names part by part. Both writers
 * create the parent folder first and report failure through their result, while only the rewrite
 * logs it.
 */
#include "engine/components/classifier/MvcFiles.h"

#include "engine/frame/legacy/OlderLog.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cstdio>

bool mvc_append_to_file(const std::filesystem::path& path, std::string_view text)
{
    std::error_code error;
    // The error from making the folder isn't looked at: if the folder is still missing, opening
    // the file fails and gives false.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr)
        return false;
    // A short write doesn't return at once, because fclose must still run and can itself report
    // buffered text that was not written.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

bool mvc_rewrite_file(const std::filesystem::path& path, std::string_view text)
{
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    if (kyv::files::WriteFileAtomic(path, text, error))
        return true;
    log_printf("MVC: cannot write %s: %s", path.c_str(), error.message().c_str());
    return false;
}

bool mvc_is_safe_relative_path(std::string_view path)
{
    if (path.empty())
        return false;
    while (true)
    {
        // For "a/b" this tests "a", then "b". At the last part slash is npos, so substr takes the
        // whole rest. A doubled or trailing slash hands IsSafeName an empty part.
        const std::size_t slash = path.find('/');
        if (!kyv::paths::IsSafeName(path.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        path.remove_prefix(slash + 1);
    }
}

std::filesystem::path mvc_native(std::string_view path)
{
    return kyv::paths::ToNative(path);
}
