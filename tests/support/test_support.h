#pragma once
// Helpers shared by the unit tests: a temporary folder, a recording notifier, a captured log
// and a reset of the process-wide state between tests.
#include "foundation/folder_provider.h"
#include "platform/notifier.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace twktest
{
// A fresh folder under the system temporary folder, removed with its content on destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_sPath; } // ends without '/'
    std::string File(const std::string& name) const { return m_sPath + "/" + name; }

private:
    std::string m_sPath;
};

// Records every error box instead of showing it; installed for its lifetime.
class RecordingNotifier final : public Platform_INotifier
{
public:
    RecordingNotifier();
    ~RecordingNotifier() override;
    void ShowError(const std::string& title, const std::string& text) override;
    std::vector<std::pair<std::string, std::string>> calls;

private:
    Platform_INotifier* m_poPrevious;
};

// Opens the program log into a temporary folder (mode 1) with a fixed time of day 12:34:56,
// and gives back what was written. Closes and resets the log on destruction.
class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    std::string Text() const;                   // whole content of the current file
    std::vector<std::string> Lines() const;     // lines without their line end
    bool Contains(const std::string& needle) const { return Text().find(needle) != std::string::npos; }
    const std::string& BaseName() const { return m_sBase; }

private:
    TempDir m_oDir;
    std::string m_sBase;
};

// Folders given by a table: an index without an entry has none (""). The empty database name
// gives databasePath, any other name "".
class MapFolders final : public FolderProvider
{
public:
    std::string GetFolderPath(int32_t index) const override
    {
        auto it = folders.find(index);
        return it == folders.end() ? std::string() : it->second;
    }
    std::string GetDatabasePath(const std::string& fileName) const override
    {
        return fileName.empty() ? databasePath : std::string();
    }
    std::map<int32_t, std::string> folders;
    std::string databasePath;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The files below a folder (paths), recursively and sorted; sub-folders themselves are not listed.
std::vector<std::string> ListFiles(const std::string& folder);

// Hides the display (DISPLAY and WAYLAND_DISPLAY unset) for its lifetime, then restores it.
class WithoutDisplay
{
public:
    WithoutDisplay();
    ~WithoutDisplay();
    WithoutDisplay(const WithoutDisplay&) = delete;
    WithoutDisplay& operator=(const WithoutDisplay&) = delete;

private:
    std::map<std::string, std::string> m_oSaved;
};

// How often the needle stands in the text (overlapping places counted).
size_t CountOf(const std::string& text, const std::string& needle);

// Restores assertion, log and ANSI code page state to the process start.
void ResetFoundationState();
}
