// A small program for the process tests:
//   args ARG...        prints every argument on a line of its own
//   stderr TEXT        writes TEXT to the error output
//   exit N             ends with exit code N
//   sleep MS           sleeps MS milliseconds, then prints "woke"
//   pwd                prints the working folder
//   fds                prints how many descriptors above 2 are open
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 100;
    const std::string mode = argv[1];
    if (mode == "args")
    {
        for (int i = 2; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        return 0;
    }
    if (mode == "stderr" && argc > 2)
    {
        std::fprintf(stderr, "%s", argv[2]);
        return 0;
    }
    if (mode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    if (mode == "sleep" && argc > 2)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        std::printf("woke\n");
        return 0;
    }
    if (mode == "pwd")
    {
        char folder[4096];
        if (!getcwd(folder, sizeof folder))
            return 101;
        std::printf("%s\n", folder);
        return 0;
    }
    if (mode == "fds")
    {
        int count = 0;
        DIR* dir = opendir("/proc/self/fd");
        if (!dir)
            return 102;
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir))
        {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd > 2 && fd != own)
                ++count;
        }
        closedir(dir);
        std::printf("%d\n", count);
        return 0;
    }
    return 100;
}
