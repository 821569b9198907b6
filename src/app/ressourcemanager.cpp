#include "app/ressourcemanager.h"

#include "foundation/cassert.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "platform/file_system.h"
#include "platform/notifier.h"

#include <sys/statvfs.h>

#include <array>
#include <cerrno>

namespace
{
RessourceManager* ms_pkSingleton = nullptr;
RessourceManager::SSystemQueries s_oQueryOverrides;

struct SSubFolder
{
    int32_t m_iFolder;
    int32_t m_iParent;
    const char* m_szName;
};

// The entries Init builds, in the order it builds them (each parent before its children).
constexpr std::array<SSubFolder, 19> s_aoInitFolders = {{
    {EFOLDER_Mod, EFOLDER_Documents, "Mod/"},
    {EFOLDER_ModDefault, EFOLDER_Mod, "Default/"},
    {EFOLDER_Online, EFOLDER_Mod, "Online/"},
    {EFOLDER_CrashReport, EFOLDER_Documents, "CrashReport/"},
    {EFOLDER_WeeklySaves, EFOLDER_Documents, "WeeklySaves/"},
    {EFOLDER_Exports, EFOLDER_Documents, "Exports/"},
    {EFOLDER_CaptureVideo, EFOLDER_Exports, "CaptureVideo/"},
    {EFOLDER_ExportedResults, EFOLDER_Exports, "Exported_results/"},
    {EFOLDER_Replay, EFOLDER_Exports, "Replay/"},
    {EFOLDER_Screenshots, EFOLDER_Exports, "Screenshots/"},
    {EFOLDER_Cloud, EFOLDER_Documents, "Cloud/"},
    {EFOLDER_Filters, EFOLDER_Cloud, "Filters/"},
    {EFOLDER_Startlists, EFOLDER_Cloud, "Startlists/"},
    {EFOLDER_Clans, EFOLDER_Documents, "Clans/"},
    {EFOLDER_Cache, EFOLDER_AppData, "Cache/"},
    {EFOLDER_Temp, EFOLDER_AppData, "Temp/"},
    {EFOLDER_History, EFOLDER_AppData, "History/"},
    {EFOLDER_Config, EFOLDER_AppData, "Config/"},
    {EFOLDER_Fxo, EFOLDER_AppData, "Fxo/"},
}};

// The folders below a mod's root (the root itself is EFOLDER_CurrentMod).
constexpr std::array<SSubFolder, 12> s_aoModFolders = {{
    {EFOLDER_ModStages, EFOLDER_CurrentMod, "Stages/"},
    {EFOLDER_ModOnline, EFOLDER_CurrentMod, "Online/"},
    {EFOLDER_ModProCyclistPhoto, EFOLDER_CurrentMod, "ProCyclistPhoto/"},
    {EFOLDER_ModMiniJersey, EFOLDER_CurrentMod, "MiniJersey/"},
    {EFOLDER_ModMiniJerseyCountry, EFOLDER_CurrentMod, "MiniJersey/Country/"},
    {EFOLDER_ModMiniJerseyRace, EFOLDER_CurrentMod, "MiniJersey/Race/"},
    {EFOLDER_ModMiniJerseyTeam, EFOLDER_CurrentMod, "MiniJersey/Team/"},
    {EFOLDER_ModJersey, EFOLDER_CurrentMod, "Jersey/"},
    {EFOLDER_ModJerseyCountry, EFOLDER_CurrentMod, "Jersey/Country/"},
    {EFOLDER_ModJerseyRace, EFOLDER_CurrentMod, "Jersey/Race/"},
    {EFOLDER_ModJerseyTeam, EFOLDER_CurrentMod, "Jersey/Team/"},
    {EFOLDER_ModRaceLogo, EFOLDER_CurrentMod, "RaceLogo/"},
}};

bool DefaultRoot(std::string (*query)(std::string_view), std::string& root)
{
    // The platform gives the root followed by the product name; asked with an empty product it
    // gives the root itself. Only an absolute folder is a usable answer.
    root = query("");
    return root.size() > 1 && root[0] == '/';
}

bool DefaultFreeSpace(const std::string& path, uint64_t& bytes)
{
    struct statvfs info = {};
    if (::statvfs(Platform_MapSeparators(path).c_str(), &info) != 0)
        return false;
    bytes = static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
    return true;
}

std::string WithoutTrailingSeparator(std::string path)
{
    if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

// A name spliced into a folder path: one plain name.
bool CheckFolderName(const std::string& name, const char* what)
{
    const bool plain = PathString_IsPlainFileName(name);
    TWK_CHECK(plain, String_Printf("RessourceManager: refused %s name '%s'", what, name.c_str()));
    return plain;
}
}  // namespace

// The folder provider the foundation and the database code ask: the table without reports.
class RessourceManager::CFolders final : public FolderProvider
{
public:
    explicit CFolders(const RessourceManager& manager) : m_oManager(manager) {}
    std::string GetFolderPath(int32_t index) const override { return m_oManager.EntryOrEmpty(index); }
    std::string GetDatabasePath(const std::string& fileName) const override
    {
        return m_oManager.GetDatabasePath(fileName);
    }

private:
    const RessourceManager& m_oManager;
};

RessourceManager::SSystemQueries RessourceManager::DefaultSystemQueries()
{
    SSystemQueries queries;
    queries.m_fnAppDataRoot = [](std::string& root) { return DefaultRoot(&Platform_GetAppDataFolder, root); };
    queries.m_fnDocumentsRoot = [](std::string& root) { return DefaultRoot(&Platform_GetDocumentsFolder, root); };
    queries.m_fnFreeSpace = &DefaultFreeSpace;
    return queries;
}

void RessourceManager::SetSystemQueries(const SSystemQueries& _oQueries)
{
    s_oQueryOverrides = _oQueries;
}

void RessourceManager::ResetSystemQueries()
{
    s_oQueryOverrides = SSystemQueries();
}

void RessourceManager::Create(const std::string& _sProductName)
{
    TWK_ASSERT_AS(2, ms_pkSingleton == nullptr, "ms_pkSingleton==NULL", "singleton already allocated");
    if (ms_pkSingleton == nullptr)
        ms_pkSingleton = new RessourceManager(_sProductName);
}

void RessourceManager::Destroy()
{
    TWK_ASSERT_AS(2, ms_pkSingleton != nullptr, "ms_pkSingleton!=NULL", "singleton not allocated");
    delete ms_pkSingleton;
    ms_pkSingleton = nullptr;
}

RessourceManager* RessourceManager::GetInstance()
{
    return ms_pkSingleton;
}

RessourceManager::RessourceManager(const std::string& _sProductName) : m_sProductName(_sProductName)
{
    const SSystemQueries defaults = DefaultSystemQueries();
    m_oQueries.m_fnAppDataRoot = s_oQueryOverrides.m_fnAppDataRoot ? s_oQueryOverrides.m_fnAppDataRoot : defaults.m_fnAppDataRoot;
    m_oQueries.m_fnDocumentsRoot =
        s_oQueryOverrides.m_fnDocumentsRoot ? s_oQueryOverrides.m_fnDocumentsRoot : defaults.m_fnDocumentsRoot;
    m_oQueries.m_fnFreeSpace = s_oQueryOverrides.m_fnFreeSpace ? s_oQueryOverrides.m_fnFreeSpace : defaults.m_fnFreeSpace;

    // There is no file virtualisation to clean up after on this system.
    m_bValid = 1;
    if (QueryRoot(m_oQueries.m_fnAppDataRoot, EFOLDER_AppData, "AppData"))
    {
        Entry(EFOLDER_Users) = Entry(EFOLDER_AppData) + "Users/";
        Entry(EFOLDER_CurrentUser) = Entry(EFOLDER_Users);
        CreateFolder(EFOLDER_AppData);
    }
    if (QueryRoot(m_oQueries.m_fnDocumentsRoot, EFOLDER_Documents, "My Documents"))
    {
        Entry(EFOLDER_CurrentUserCloud) = Entry(EFOLDER_Documents);
        CreateFolder(EFOLDER_Documents);
    }
    if (EntryOrEmpty(EFOLDER_Documents).empty() && !EntryOrEmpty(EFOLDER_AppData).empty())
    {
        Entry(EFOLDER_Documents) = Entry(EFOLDER_AppData) + "Documents/";
        Entry(EFOLDER_CurrentUserCloud) = Entry(EFOLDER_Documents);
        m_bValid = 1;
        CreateFolder(EFOLDER_Documents);
    }

    m_poFolders = std::make_unique<CFolders>(*this);
    m_poPreviousFolders = Folder_SetProvider(m_poFolders.get());
}

RessourceManager::~RessourceManager()
{
    if (Folder_GetProvider() == m_poFolders.get())
        Folder_SetProvider(m_poPreviousFolders);
}

bool RessourceManager::QueryRoot(const std::function<bool(std::string&)>& _fnQuery, int32_t _iFolder,
                                 const char* _szWhat)
{
    std::string root;
    if (!_fnQuery || !_fnQuery(root))
    {
        Platform_ShowError("", String_Printf("Failed to retrieve '%s' folder path!\n\nHRESULT = %d", _szWhat, -1));
        m_bValid = 0;
        return false;
    }
    Entry(_iFolder) = WithoutTrailingSeparator(root) + "/" + m_sProductName + "/";
    CheckFreeSpace(root);
    return true;
}

void RessourceManager::CheckFreeSpace(const std::string& _sPath)
{
    // Every root is examined (there are no drive letters here).
    uint64_t bytes = 0;
    if (m_oQueries.m_fnFreeSpace && m_oQueries.m_fnFreeSpace(_sPath, bytes) && bytes < RESSOURCE_MIN_FREE_SPACE)
        Platform_ShowError("", "There is not enough free space in drive: " + _sPath + "\nYou may experience corrupted saves");
}

bool RessourceManager::CreateFolder(int32_t _iFolder)
{
    const std::string path = EntryOrEmpty(_iFolder);
    if (path.empty())
        return false;
    errno = 0;
    // The roots sit in the user's XDG folders, which need not exist yet: they get their missing
    // parents. Every other entry is one level below an entry created before it.
    const bool root = _iFolder == EFOLDER_AppData || _iFolder == EFOLDER_Documents;
    const bool created = root ? FS::CFileTools::CreateDirectories(path) : FS::CFileTools::CreateDirectory(path);
    const int error = created ? 0 : errno;
    if (FS::CFileTools::IsDirectory(path))
        return true;
    if (root)
    {
        Platform_ShowError("", std::string("Failed to create game folder in ") +
                                   (_iFolder == EFOLDER_AppData ? "'AppData'" : "'My Documents'") + "\n" + path +
                                   "\nError code = " + std::to_string(static_cast<unsigned>(error)));
        Entry(_iFolder).clear();
    }
    return false;
}

bool RessourceManager::Init()
{
    if (m_bValid == 0)
        return false;
    BuildFolderTable();
    InstallDefaultFiles();
    Folder_SetScratchFolder(EntryOrEmpty(EFOLDER_Temp));
    return true;
}

bool RessourceManager::BuildFolderTable()
{
    // Mod and ModDefault first, so the default mod's entries can be set below ModDefault.
    for (size_t i = 0; i < 2; ++i)
        Entry(s_aoInitFolders[i].m_iFolder) = EntryOrEmpty(s_aoInitFolders[i].m_iParent) + s_aoInitFolders[i].m_szName;
    SetDefaultMod();
    for (size_t i = 2; i < s_aoInitFolders.size(); ++i)
        Entry(s_aoInitFolders[i].m_iFolder) = EntryOrEmpty(s_aoInitFolders[i].m_iParent) + s_aoInitFolders[i].m_szName;

    bool result = true;
    std::vector<int32_t> indexes;
    for (const auto& entry : m_kFolderPath)
        indexes.push_back(entry.first);
    for (int32_t index : indexes)
        result = CreateFolder(index) && result;

    Entry(EFOLDER_CountryFlags) = "Gui/country_flags/";
    Entry(EFOLDER_Stages) = "QZ_Stages/";
    return result;
}

std::string RessourceManager::EntryOrEmpty(int32_t _iFolder) const
{
    const auto it = m_kFolderPath.find(_iFolder);
    return it == m_kFolderPath.end() ? std::string() : it->second;
}

std::string RessourceManager::GetFolderPath(int32_t _iFolder) const
{
    const auto it = m_kFolderPath.find(_iFolder);
    TWK_ASSERT_AS(2, it != m_kFolderPath.end(), "falsex", "This folderpath does not exist");
    return it == m_kFolderPath.end() ? std::string() : it->second;
}

bool RessourceManager::SetMod(const std::string& _sName, uint64_t _uiId, const std::string& _sRoot)
{
    // A root is a folder path of ours or of the workshop: no parent steps, no control characters.
    bool safe = true;
    for (char c : _sRoot)
        safe = safe && static_cast<unsigned char>(c) >= 32;
    std::string mapped("/");
    mapped += Platform_MapSeparators(_sRoot);
    mapped += '/';
    safe = safe && mapped.find("/../") == std::string::npos;
    TWK_CHECK(safe, String_Printf("RessourceManager::SetMod: refused mod root '%s'", _sRoot.c_str()));
    if (!safe)
        return false;
    m_strModName = _sName;
    m_uiModId = _uiId;
    Entry(EFOLDER_CurrentMod) = _sRoot;
    for (const SSubFolder& folder : s_aoModFolders)
        Entry(folder.m_iFolder) = _sRoot + folder.m_szName;
    return true;
}

void RessourceManager::SetDefaultMod()
{
    SetMod("Default", 0, EntryOrEmpty(EFOLDER_ModDefault));
}

std::string RessourceManager::GetModFolderPath(const std::string& _sRoot, int32_t _iFolder)
{
    if (_iFolder == EFOLDER_CurrentMod)
        return _sRoot;
    for (const SSubFolder& folder : s_aoModFolders)
        if (folder.m_iFolder == _iFolder)
            return _sRoot + folder.m_szName;
    return {};
}

bool RessourceManager::SelectUser(const std::string& _sLogin)
{
    if (!CheckFolderName(_sLogin, "user"))
        return false;
    Entry(EFOLDER_CurrentUserCloud) = EntryOrEmpty(EFOLDER_Cloud) + _sLogin + "/";
    Entry(EFOLDER_CurrentUser) = EntryOrEmpty(EFOLDER_Users) + _sLogin + "/";
    Entry(EFOLDER_CurrentUserMulti) = Entry(EFOLDER_CurrentUserCloud) + "Multi/";
    Entry(EFOLDER_CurrentUserSavedRaces) = Entry(EFOLDER_CurrentUserCloud) + "SavedRaces/";
    for (int32_t folder : {EFOLDER_CurrentUserCloud, EFOLDER_CurrentUser, EFOLDER_CurrentUserMulti})
        if (!FS::CFileTools::IsDirectory(Entry(folder)))
            FS::CFileTools::CreateDirectories(Entry(folder));
    if (m_fnUserSelected)
        m_fnUserSelected();
    return true;
}

void RessourceManager::SelectDefaultUser()
{
    Entry(EFOLDER_CurrentUserCloud) = EntryOrEmpty(EFOLDER_Cloud) + "DefaultUser/";
    Entry(EFOLDER_CurrentUser) = EntryOrEmpty(EFOLDER_Users) + "DefaultUser/";
    Entry(EFOLDER_CurrentUserMulti) = Entry(EFOLDER_CurrentUserCloud) + "Multi/";
}

bool RessourceManager::RenameUser(const std::string& _sOldLogin, const std::string& _sNewLogin, bool _bSelect)
{
    if (!CheckFolderName(_sOldLogin, "user") || !CheckFolderName(_sNewLogin, "user"))
        return false;
    const std::string oldCloud = EntryOrEmpty(EFOLDER_Cloud) + _sOldLogin + "/";
    const std::string newCloud = EntryOrEmpty(EFOLDER_Cloud) + _sNewLogin + "/";
    const std::string oldUsers = EntryOrEmpty(EFOLDER_Users) + _sOldLogin + "/";
    const std::string newUsers = EntryOrEmpty(EFOLDER_Users) + _sNewLogin + "/";
    // Never over an existing folder.
    if (FS::CFileTools::Exists(oldCloud) && !FS::CFileTools::Exists(newCloud))
        FS::CFileTools::Rename(oldCloud, newCloud);
    if (FS::CFileTools::Exists(oldUsers) && !FS::CFileTools::Exists(newUsers))
        FS::CFileTools::Rename(oldUsers, newUsers);
    if (_bSelect)
    {
        Entry(EFOLDER_CurrentUserCloud) = newCloud;
        Entry(EFOLDER_CurrentUser) = newUsers;
        Entry(EFOLDER_CurrentUserMulti) = newCloud + "Multi/";
    }
    return true;
}

bool RessourceManager::CopyUserFolders(const std::string& _sFrom, const std::string& _sTo)
{
    if (!CheckFolderName(_sFrom, "user") || !CheckFolderName(_sTo, "user"))
        return false;
    // Both trees are users' folders: below the cloud folder and below the Users folder (not below
    // the selected user's own folder, which would nest one user inside another).
    FS::CFileTools::CopyDirectory(EntryOrEmpty(EFOLDER_Cloud) + _sFrom, EntryOrEmpty(EFOLDER_Cloud) + _sTo);
    FS::CFileTools::CopyDirectory(EntryOrEmpty(EFOLDER_Users) + _sFrom, EntryOrEmpty(EFOLDER_Users) + _sTo);
    return true;
}

bool RessourceManager::SetWeeklySavesName(const std::string& _sName)
{
    if (!CheckFolderName(_sName, "weekly saves"))
        return false;
    Entry(EFOLDER_CurrentWeeklySaves) = EntryOrEmpty(EFOLDER_WeeklySaves) + _sName + "/";
    return true;
}
