#pragma once
// RessourceManager: the process-wide owner of the game's folder table and of the paths of its
// data files.
//
// Folders. Every folder the game writes to is reached by a small index (ERessourceFolder). The
// two per-user roots are the application-data folder (${XDG_DATA_HOME:-~/.local/share}/<product>/,
// index 1) and the documents folder (the XDG documents folder or ~/Documents, /<product>/, index
// 9); the other entries hang below them, or below the current mod's root (12), or are relative
// to the data folder (the working directory: 40, 41). Every folder path ends with '/'.
// Construction finds the roots (a failed application-data query makes Init answer false; a
// failed documents query, or a documents folder that cannot be created, falls back to
// [1] + "Documents/"); Init fills the table and creates every folder, one level per entry in
// ascending index order, then copies the default files into the user folders. Reading an index
// without an entry reports "This folderpath does not exist" and gives "".
//
// Names that are spliced into folder paths (user logins, weekly-save names) must be plain
// names (no separator, no "..", no ':' and no control character); a mod root may hold no ".."
// element. A refused name is reported and changes nothing.
//
// Files. Database names resolve to the data folder ("Local.wdb"), the application-data root
// ("Users.wdb") or the current mod's root (any other name, falling back to the official release
// database of the data folder). The users database recovers from the default copy when it cannot
// be read, keeping the damaged file as "Users.wdb.corrupt"; saving it keeps the previous save as
// "Users.bkp" and writes the new one atomically. Media lookups (rider photos, jerseys, race logos)
// try the current mod first and the data folder second, with names from the databases accepted
// only as plain names.
//
// Main thread only. The manager publishes its folders through the foundation's folder provider
// (foundation/folder_provider.h) while it exists.
#include "foundation/folder_provider.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class DBS_CDatabase;
class DBS_CDatabaseData;

enum ERessourceFolder : int32_t
{
    EFOLDER_AppData = 1,
    EFOLDER_Cache = 2,
    EFOLDER_Temp = 3,
    EFOLDER_History = 4,
    EFOLDER_Config = 5,
    EFOLDER_Fxo = 6,
    EFOLDER_Users = 7,
    EFOLDER_CurrentUser = 8,
    EFOLDER_Documents = 9,
    EFOLDER_Mod = 10,
    EFOLDER_ModDefault = 11,
    EFOLDER_CurrentMod = 12,
    EFOLDER_ModStages = 13,
    EFOLDER_ModOnline = 14,
    EFOLDER_ModProCyclistPhoto = 15,
    EFOLDER_ModMiniJersey = 16,
    EFOLDER_ModMiniJerseyCountry = 17,
    EFOLDER_ModMiniJerseyRace = 18,
    EFOLDER_ModMiniJerseyTeam = 19,
    EFOLDER_ModJersey = 20,
    EFOLDER_ModJerseyCountry = 21,
    EFOLDER_ModJerseyRace = 22,
    EFOLDER_ModJerseyTeam = 23,
    EFOLDER_Online = 24,
    EFOLDER_Clans = 25,
    EFOLDER_WeeklySaves = 26,
    EFOLDER_CurrentWeeklySaves = 27,
    EFOLDER_CrashReport = 28,
    EFOLDER_Exports = 29,
    EFOLDER_CaptureVideo = 30,
    EFOLDER_ExportedResults = 31,
    EFOLDER_Replay = 32,
    EFOLDER_Screenshots = 33,
    EFOLDER_Cloud = 34,
    EFOLDER_CurrentUserCloud = 35,
    EFOLDER_CurrentUserMulti = 36,
    EFOLDER_CurrentUserSavedRaces = 37,
    EFOLDER_Filters = 38,
    EFOLDER_Startlists = 39,
    EFOLDER_CountryFlags = 40,
    EFOLDER_Stages = 41,
    EFOLDER_ModRaceLogo = 42,
};

enum EConfigFile : int32_t
{
    ECONFIGFILE_Options = 0,
    ECONFIGFILE_DefaultOptions = 1,
    ECONFIGFILE_Tutorials = 2,
    ECONFIGFILE_HardwarePresets = 3,
    ECONFIGFILE_SafeModeOptions = 4,
};

// Database file names.
inline constexpr const char* RESSOURCE_LOCAL_DATABASE = "Local.wdb";
inline constexpr const char* RESSOURCE_USERS_DATABASE = "Users.wdb";
inline constexpr const char* RESSOURCE_USERS_BACKUP = "Users.bkp";
inline constexpr const char* RESSOURCE_OFFICIAL_DATABASE = "OfficialRelease.wdb";
inline constexpr const char* RESSOURCE_COLLECTION_DATABASE = "<COLLECTION_DATABASE>";
// Where a damaged users database is kept when it is replaced by the default copy.
inline constexpr const char* RESSOURCE_CORRUPT_SUFFIX = ".corrupt";
// Below this many free bytes in a user root, start-up warns that saves may be corrupted.
inline constexpr uint64_t RESSOURCE_MIN_FREE_SPACE = 16u * 1024u * 1024u;

class RessourceManager
{
public:
    // How the manager finds the user roots and the free space of a folder. Each root query gives
    // the root folder (without the product name) or false; the free-space query gives the bytes
    // available or false. The defaults are the platform's XDG folders and statvfs.
    struct SSystemQueries
    {
        std::function<bool(std::string&)> m_fnAppDataRoot;
        std::function<bool(std::string&)> m_fnDocumentsRoot;
        std::function<bool(const std::string&, uint64_t&)> m_fnFreeSpace;
    };
    static SSystemQueries DefaultSystemQueries();
    // Test seam: the queries the next constructed manager uses (an empty member keeps the default).
    static void SetSystemQueries(const SSystemQueries& _oQueries);
    static void ResetSystemQueries();

    static void Create(const std::string& _sProductName);
    static void Destroy();
    static RessourceManager* GetInstance();

    bool Init();
    bool IsValid() const { return m_bValid != 0; }
    const std::string& GetProductName() const { return m_sProductName; }

    // ---- Folder table ------------------------------------------------------------------------
    std::string GetFolderPath(int32_t _iFolder) const;
    // Whether the table holds an entry (possibly empty) for the index.
    bool HasFolderEntry(int32_t _iFolder) const { return m_kFolderPath.count(_iFolder) != 0; }

    bool SetMod(const std::string& _sName, uint64_t _uiId, const std::string& _sRoot);
    void SetDefaultMod();
    static std::string GetModFolderPath(const std::string& _sRoot, int32_t _iFolder);
    const std::string& GetCurrentModName() const { return m_strModName; }
    uint64_t GetCurrentModId() const { return m_uiModId; }

    bool SelectUser(const std::string& _sLogin);
    void SelectDefaultUser();
    bool RenameUser(const std::string& _sOldLogin, const std::string& _sNewLogin, bool _bSelect);
    bool CopyUserFolders(const std::string& _sFrom, const std::string& _sTo);
    bool SetWeeklySavesName(const std::string& _sName);
    // Run after a user was selected (the tutorial manager reloads the user's progress).
    void SetUserSelectedHook(std::function<void()> _fnHook) { m_fnUserSelected = std::move(_fnHook); }

    // ---- Files -------------------------------------------------------------------------------
    std::string GetConfigFilePath(int32_t _eKind) const;
    std::string GetDatabasePath(const std::string& _sName) const;
    bool LoadDatabase(DBS_CDatabaseData& _oDatabase, const std::string& _sName);
    void SaveUsersDatabase(DBS_CDatabase& _oDatabase);
    bool InstallDefaultFiles();
    static bool InstallFile(const std::string& _sSource, const std::string& _sTarget, bool _bOnlyWhenNewer);

    std::string GetCyclistPhotoPath(const std::string& _sPhoto) const;
    std::string GetDefaultCyclistPhotoPath() const;
    std::string GetTeamMiniShirtPath(const std::string& _sTeam) const;
    std::string GetCountryMiniShirtPath(const std::string& _sCountry) const;
    std::string GetRaceMiniShirtPath(const std::string& _sRace, const std::string& _sKind) const;
    std::string GetWorldMiniShirtPath(bool _bTimeTrial) const;
    std::string GetRaceLogoPath(const std::string& _sRace) const;

    // The marker words of the database signature, in the order they are tried: official release,
    // validated, made with the editor. Settings: the tool that signs database files uses the same.
    static void SetSignatureMarkers(const std::string& _sOfficial, const std::string& _sValidated,
                                    const std::string& _sEditor);
    static void ResetSignatureMarkers();

private:
    explicit RessourceManager(const std::string& _sProductName);
    ~RessourceManager();

    class CFolders;
    std::string& Entry(int32_t _iFolder) { return m_kFolderPath[_iFolder]; }
    std::string EntryOrEmpty(int32_t _iFolder) const;
    bool QueryRoot(const std::function<bool(std::string&)>& _fnQuery, int32_t _iFolder, const char* _szWhat);
    void CheckFreeSpace(const std::string& _sPath);
    bool CreateFolder(int32_t _iFolder);
    bool BuildFolderTable();
    std::string ModOrDataPath(int32_t _iModFolder, const std::string& _sModFile, const std::string& _sDataPath) const;

    int32_t m_bValid = 0;
    std::map<int32_t, std::string> m_kFolderPath;
    std::string m_strModName;
    uint64_t m_uiModId = 0;
    std::string m_sProductName;
    SSystemQueries m_oQueries;
    std::function<void()> m_fnUserSelected;
    std::unique_ptr<CFolders> m_poFolders;
    const FolderProvider* m_poPreviousFolders = nullptr;
};

// Whether the database file carries a valid signature: the MD5 of the signed text (the rider
// table's rows, "%d%s" of columns 0x0B25 and 0x0B03) followed by one of the marker words equals
// the digest stored in column 0x4D08 at the row of key 24. False for a missing file.
bool CheckDatabaseSignature(const std::string& _sName);
bool MatchesSignedDigest(const std::string& _sText, const std::string& _sMarker, const std::string& _sDigest);
