#pragma once
// Opening a web page in the user's browser: only http:// and https:// addresses are accepted,
// and the opener ("xdg-open") is started with an argument vector, never through a shell.
#include <string>
#include <string_view>
#include <vector>

// Starts a program with an argument vector (argv[0] is the program, looked up on PATH) and does
// not wait for it; false when it could not be started.
using Platform_FnSpawn = bool (*)(const std::vector<std::string>& argv);

// True for an absolute http or https address: the scheme (either case) followed by "://", a
// non-empty host, and no byte below 0x21 nor 0x7F anywhere (no spaces, no control bytes).
bool Platform_IsWebUrl(std::string_view url);

// Opens the address with "xdg-open <url>". False when the address is refused or the opener could
// not be started.
bool Platform_OpenUrl(const std::string& url);

// Test seam: replaces the spawner (null restores the posix_spawn one). Returns the previous.
Platform_FnSpawn Platform_SetSpawner(Platform_FnSpawn spawner);

// The default spawner: posix_spawnp with the process's environment; the child is reaped by a
// detached thread so it never lingers as a zombie.
bool Platform_SpawnDetached(const std::vector<std::string>& argv);
