// Demonstration program: exercises what the game's foundation offers so far on the machine
// it runs on, and writes the program log into the user's application-data folder.
#include "build_info.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "platform/file_system.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CAssert_ApplyStartupSettings(false, false, nullptr);
    const std::string folder = Platform_GetAppDataFolder(TWK_BUILD_PRODUCT_NAME);
    if (!Platform_CreateDirectories(folder))
    {
        std::fprintf(stderr, "Directory access FAILURE: %s\n", folder.c_str());
        return 1;
    }
    Log::Begin(folder + TWK_BUILD_PRODUCT_NAME, 1);
    TWK_LOG("%s %s", TWK_BUILD_PRODUCT_NAME, TWK_BUILD_FILE_VERSION);
    std::printf("%s %s\nlog: %s\n", TWK_BUILD_PRODUCT_NAME, TWK_BUILD_FILE_VERSION, Log::GetFileName().c_str());
    Log::Flush();
    Log::End();
    return 0;
}
