#include "app/startup_globals.h"

#include "foundation/file_folders.h"

namespace StartupGlobals
{
std::string CaptureWorkingDirectory()
{
    return File_CaptureBaseDirectory();
}

std::string GetWorkingDirectory()
{
    return File_szGetBaseDirectory();
}
}  // namespace StartupGlobals
