#include "platform/open_url.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <thread>

extern char** environ;

namespace
{
std::atomic<Platform_FnSpawn> s_pfnSpawner{nullptr};

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}
}

bool Platform_IsWebUrl(std::string_view url)
{
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    // The host: the text up to the first '/', '?' or '#' after the scheme must not be empty.
    const std::string_view rest = url.substr(schemeLength);
    const size_t end = rest.find_first_of("/?#");
    return (end == std::string_view::npos ? rest.size() : end) > 0;
}

bool Platform_SpawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}

bool Platform_OpenUrl(const std::string& url)
{
    if (!Platform_IsWebUrl(url))
        return false;
    Platform_FnSpawn spawner = s_pfnSpawner.load();
    if (!spawner)
        spawner = &Platform_SpawnDetached;
    return spawner({"xdg-open", url});
}

Platform_FnSpawn Platform_SetSpawner(Platform_FnSpawn spawner) { return s_pfnSpawner.exchange(spawner); }
