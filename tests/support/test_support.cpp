#include "support/test_support.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace twktest
{
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "twk-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_sPath = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_sPath, ec);
}

RecordingNotifier::RecordingNotifier() : m_poPrevious(Platform_SetNotifier(this)) {}

RecordingNotifier::~RecordingNotifier()
{
    Platform_SetNotifier(m_poPrevious);
}

void RecordingNotifier::ShowError(const std::string& title, const std::string& text)
{
    calls.emplace_back(title, text);
}

namespace
{
void FixedTime(int& h, int& m, int& s)
{
    h = 12;
    m = 34;
    s = 56;
}
}

CapturedLog::CapturedLog() : m_sBase(m_oDir.File("Report"))
{
    Log::ResetForTests();
    Log::SetTimeOfDaySource(&FixedTime);
    Log::Begin(m_sBase, 1);
}

CapturedLog::~CapturedLog()
{
    Log::ResetForTests();
}

std::string CapturedLog::Text() const
{
    return ReadFile(Log::GetFileName());
}

std::vector<std::string> CapturedLog::Lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(Text());
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> ListFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

WithoutDisplay::WithoutDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name))
        {
            m_oSaved[name] = value;
            unsetenv(name);
        }
}

WithoutDisplay::~WithoutDisplay()
{
    for (const auto& [name, value] : m_oSaved)
        setenv(name.c_str(), value.c_str(), 1);
}

size_t CountOf(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ResetFoundationState()
{
    CAssert::ResetForTests();
    Log::ResetForTests();
    Platform_ResetAnsiCodePage();
}
}
