#pragma once
// Helpers of the application shell tests: a temporary user root (HOME and the XDG folders point
// into a fresh folder, the working directory is its data folder) and small file helpers.
#include "app/ressourcemanager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace apptest
{
class ShellRoot
{
public:
    ShellRoot()
    {
        Save("HOME");
        Save("XDG_DATA_HOME");
        Save("XDG_DOCUMENTS_DIR");
        std::filesystem::create_directories(Home());
        std::filesystem::create_directories(Data());
        ::setenv("HOME", Home().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (Home() + "/.local/share").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (Home() + "/Documents").c_str(), 1);
        m_sPreviousDir = std::filesystem::current_path().string();
        std::filesystem::current_path(Data());
    }
    ~ShellRoot()
    {
        if (RessourceManager::GetInstance())
            RessourceManager::Destroy();
        RessourceManager::ResetSystemQueries();
        std::filesystem::current_path(m_sPreviousDir);
        for (auto& [name, value] : m_aoSaved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    std::string Home() const { return m_oDir.Path() + "/home"; }
    std::string Data() const { return m_oDir.Path() + "/data"; }
    std::string AppData() const { return Home() + "/.local/share/" + PRODUCT + "/"; }
    std::string Documents() const { return Home() + "/Documents/" + PRODUCT + "/"; }

    // Writes a file (creating its folders) below the root's data folder or at an absolute path.
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                                ? std::filesystem::path(".")
                                                : std::filesystem::path(path).parent_path());
        twktest::WriteFile(path, bytes);
    }

    static constexpr const char* PRODUCT = "Tarnwick Test";

private:
    void Save(const char* name)
    {
        const char* value = std::getenv(name);
        m_aoSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    twktest::TempDir m_oDir;
    std::string m_sPreviousDir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_aoSaved;
};
}  // namespace apptest
