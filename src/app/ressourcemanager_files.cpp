// RessourceManager: database, configuration and media paths, and the files it installs.
#include "app/ressourcemanager.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "database/dbs_cdatabasedata.h"
#include "foundation/cassert.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/log.h"
#include "foundation/md5context.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "platform/notifier.h"

#include <array>

namespace
{
constexpr std::array<const char*, 3> s_aszDefaultMarkers = {"RELEASED", "CHECKED", "EDITOR"};
std::array<std::string, 3> s_asMarkers = {s_aszDefaultMarkers[0], s_aszDefaultMarkers[1], s_aszDefaultMarkers[2]};

constexpr const char* DATA_DATABASE_FOLDER = "Database/";
constexpr const char* DATA_PHOTO_FOLDER = "./Gui/cyclist_photo/";
constexpr const char* DATA_MINI_TEAM_FOLDER = "./Gui/MiniJersey/Team/";
constexpr const char* DATA_MINI_COUNTRY_FOLDER = "./Gui/MiniJersey/Country/";
constexpr const char* DATA_MINI_RACE_FOLDER = "./Gui/MiniJersey/Race/";
constexpr const char* DATA_RACE_LOGO_FOLDER = "./Gui/race_logo/";
constexpr const char* DEFAULT_RACE = "Default";

// Writes a log line whatever the log's line switch says.
template <typename... T>
void ForcedLog(const char* format, T... args)
{
    Log::SetLineEnabled(true).WriteFormatted(format, args...);
}

// Names from databases (mods, a host's synchronisation) become file names: plain names only.
bool IsMediaName(const std::string& name)
{
    const bool plain = PathString_IsPlainFileName(name);
    TWK_CHECK(plain, String_Printf("RessourceManager: refused media name '%s'", name.c_str()));
    return plain;
}
}  // namespace

void RessourceManager::SetSignatureMarkers(const std::string& _sOfficial, const std::string& _sValidated,
                                           const std::string& _sEditor)
{
    s_asMarkers = {_sOfficial, _sValidated, _sEditor};
}

void RessourceManager::ResetSignatureMarkers()
{
    s_asMarkers = {s_aszDefaultMarkers[0], s_aszDefaultMarkers[1], s_aszDefaultMarkers[2]};
}

std::string RessourceManager::GetConfigFilePath(int32_t _eKind) const
{
    switch (_eKind)
    {
    case ECONFIGFILE_Options: return EntryOrEmpty(EFOLDER_Config) + "Options.xml";
    case ECONFIGFILE_DefaultOptions: return "Xml/DefaultOptions.xml";
    case ECONFIGFILE_Tutorials: return EntryOrEmpty(EFOLDER_CurrentUser) + "Tutorials.xml";
    case ECONFIGFILE_HardwarePresets: return "3D/HardwarePresets.xml";
    case ECONFIGFILE_SafeModeOptions: return "Xml/SafeModeOptions.xml";
    default: break;
    }
    TWK_ASSERT_AS(2, false, "(0)", "Invalid type");
    return {};
}

std::string RessourceManager::GetDatabasePath(const std::string& _sName) const
{
    if (String_CompareNoCase(_sName, RESSOURCE_LOCAL_DATABASE) == 0)
        return DATA_DATABASE_FOLDER + _sName;
    if (String_CompareNoCase(_sName, RESSOURCE_USERS_DATABASE) == 0)
        return EntryOrEmpty(EFOLDER_AppData) + _sName;
    const std::string official = std::string(DATA_DATABASE_FOLDER) + RESSOURCE_OFFICIAL_DATABASE;
    // A database of the current mod: one plain file name inside the mod's root.
    if (_sName.empty() || _sName == RESSOURCE_COLLECTION_DATABASE || !PathString_IsPlainFileName(_sName))
        return official;
    const std::string path = EntryOrEmpty(EFOLDER_CurrentMod) + _sName;
    return FS::CFileTools::Exists(path) ? path : official;
}

bool RessourceManager::LoadDatabase(DBS_CDatabaseData& _oDatabase, const std::string& _sName)
{
    ForcedLog("%s Loading...", _sName.c_str());
    const std::string path = GetDatabasePath(_sName);
    _oDatabase.Load(path.c_str());
    if (_oDatabase.GetNumTables() <= 0 && _sName == RESSOURCE_USERS_DATABASE)
    {
        const std::string fallback = std::string("./") + DATA_DATABASE_FOLDER + _sName;
        ForcedLog("%s [%s] Loading failed! Trying to recover by getting a copy from the default file... [%s]",
                  _sName.c_str(), path.c_str(), fallback.c_str());
        // The damaged file is the user's data: it is kept beside, never overwritten.
        if (FS::CFileTools::Exists(path) && FS::CFileTools::Exists(fallback))
        {
            const std::string kept = path + RESSOURCE_CORRUPT_SUFFIX;
            if (FS::CFileTools::Exists(kept))
                FS::CFileTools::Remove(kept);
            FS::CFileTools::Rename(path, kept);
        }
        FS::CFileTools::Copy(fallback, path, false);
        _oDatabase.Load(path.c_str());
    }
    if (_oDatabase.GetNumTables() <= 0)
    {
        ForcedLog("%s [%s] Loading FAILED!", _sName.c_str(), path.c_str());
        Platform_ShowError("TWK Fatal Error",
                           _sName + " is missing or corrupted.\n" + "\n" +
                               "Please repair your game using Steam feature:\nVERIFY INTEGRITY OF GAME FILES\n" + "\n" +
                               "1. Run Steam and click LIBRARY.\n" + "2. Right click on '" + m_sProductName +
                               "' and click 'Properties'.\n" +
                               "3. Click the tab 'LOCAL FILES'\n     then click the button 'VERIFY INTEGRITY OF GAME "
                               "FILES'.\n");
        return false;
    }
    ForcedLog("%s [%s] Loaded.", _sName.c_str(), path.c_str());
    return true;
}

void RessourceManager::SaveUsersDatabase(DBS_CDatabase& _oDatabase)
{
    if (_oDatabase.GetNumTables() <= 0)
        return;
    const std::string file = EntryOrEmpty(EFOLDER_AppData) + RESSOURCE_USERS_DATABASE;
    const std::string backup = EntryOrEmpty(EFOLDER_AppData) + RESSOURCE_USERS_BACKUP;
    // The previous save becomes the backup by a complete copy (the old backup is replaced only
    // once the copy is whole), then the new save replaces the file atomically: at every moment
    // one good file and one good backup exist.
    if (FS::CFileTools::Exists(file))
        FS::CFileTools::Copy(file, backup, false);
    _oDatabase.Save(file.c_str(), true);
}

bool RessourceManager::InstallFile(const std::string& _sSource, const std::string& _sTarget, bool _bOnlyWhenNewer)
{
    if (FS::CFileTools::Exists(_sTarget) &&
        !(_bOnlyWhenNewer &&
          FS::CFileTools::GetLastWriteTime(_sSource) > FS::CFileTools::GetLastWriteTime(_sTarget)))
        return true;
    if (FS::CFileTools::Copy(_sSource, _sTarget, false))
        return true;
    Platform_ShowError("File Error", "Failed to copy file\nfrom: " + _sSource + "\nto: " + _sTarget);
    return false;
}

bool RessourceManager::InstallDefaultFiles()
{
    const std::string mod = EntryOrEmpty(EFOLDER_CurrentMod);
    bool result = InstallFile("./Database/Users.wdb", EntryOrEmpty(EFOLDER_AppData) + RESSOURCE_USERS_DATABASE, false);
    result = InstallFile("./Database/OfficialRelease.wdb", mod + RESSOURCE_OFFICIAL_DATABASE, true) && result;
    result = InstallFile("./Gui/Single/preview.png", mod + "preview.png", true) && result;
    for (const std::string& lang : {"../" + m_sProductName + " - Stage & Database Editor/DatabaseEditor/lang.xml",
                                    std::string("../Editor/DatabaseEditor/lang.xml")})
        if (FS::CFileTools::Exists(lang))
        {
            result = InstallFile(lang, EntryOrEmpty(EFOLDER_Config) + "lang.xml", false) && result;
            break;
        }
    return result;
}

std::string RessourceManager::ModOrDataPath(int32_t _iModFolder, const std::string& _sModFile,
                                            const std::string& _sDataPath) const
{
    const std::string mod = EntryOrEmpty(_iModFolder) + _sModFile;
    return FS::CFileTools::Exists(mod) ? mod : _sDataPath;
}

std::string RessourceManager::GetDefaultCyclistPhotoPath() const
{
    return ModOrDataPath(EFOLDER_ModProCyclistPhoto, "default.tga", std::string(DATA_PHOTO_FOLDER) + "default.tga");
}

std::string RessourceManager::GetCyclistPhotoPath(const std::string& _sPhoto) const
{
    if (_sPhoto.empty() || !IsMediaName(_sPhoto + ".tga"))
        return GetDefaultCyclistPhotoPath();
    const std::string path = ModOrDataPath(EFOLDER_ModProCyclistPhoto, _sPhoto + ".tga", DATA_PHOTO_FOLDER + _sPhoto + ".tga");
    return FS::CFileTools::Exists(path) ? path : GetDefaultCyclistPhotoPath();
}

std::string RessourceManager::GetTeamMiniShirtPath(const std::string& _sTeam) const
{
    const std::string file = _sTeam + "_minimaillot.dds";
    return IsMediaName(file) ? ModOrDataPath(EFOLDER_ModMiniJerseyTeam, file, DATA_MINI_TEAM_FOLDER + file) : std::string();
}

std::string RessourceManager::GetCountryMiniShirtPath(const std::string& _sCountry) const
{
    const std::string file = _sCountry + "_maillot_champion.dds";
    return IsMediaName(file) ? ModOrDataPath(EFOLDER_ModMiniJerseyCountry, file, DATA_MINI_COUNTRY_FOLDER + file)
                             : std::string();
}

std::string RessourceManager::GetRaceMiniShirtPath(const std::string& _sRace, const std::string& _sKind) const
{
    const std::string file = _sRace + "_minimaillot_" + _sKind + ".dds";
    if (!IsMediaName(file))
        return _sRace == DEFAULT_RACE ? std::string() : GetRaceMiniShirtPath(DEFAULT_RACE, _sKind);
    const std::string path = ModOrDataPath(EFOLDER_ModMiniJerseyRace, file, DATA_MINI_RACE_FOLDER + file);
    if (FS::CFileTools::Exists(path) || _sRace == DEFAULT_RACE)
        return path;
    return GetRaceMiniShirtPath(DEFAULT_RACE, _sKind);
}

std::string RessourceManager::GetWorldMiniShirtPath(bool _bTimeTrial) const
{
    const std::string file = _bTimeTrial ? "minimaillot_world_itt_time.dds" : "minimaillot_world_time.dds";
    return ModOrDataPath(EFOLDER_ModMiniJerseyRace, file, DATA_MINI_COUNTRY_FOLDER + file);
}

std::string RessourceManager::GetRaceLogoPath(const std::string& _sRace) const
{
    const std::string file = _sRace + ".tga";
    return IsMediaName(file) ? ModOrDataPath(EFOLDER_ModRaceLogo, file, DATA_RACE_LOGO_FOLDER + file) : std::string();
}

bool MatchesSignedDigest(const std::string& _sText, const std::string& _sMarker, const std::string& _sDigest)
{
    Md5Context context;
    const std::string signedText = _sText + _sMarker;
    context.Update(signedText.data(), static_cast<int32_t>(signedText.size()));
    uint8_t digest[Md5Context::DIGEST_SIZE];
    context.Final(digest);
    return Md5_DigestToHex(digest) == _sDigest;
}

bool CheckDatabaseSignature(const std::string& _sName)
{
    RessourceManager* manager = RessourceManager::GetInstance();
    const std::string path = manager ? manager->GetDatabasePath(_sName) : _sName;
    if (!FS::CFileTools::Exists(path))
        return false;
    DBS_CDatabaseData database;
    database.Load(path.c_str());
    if (database.GetNumTables() <= 0)
        return false;

    DBS_CAccessor digestColumn(&database, STA_UCI_class_gene_sz_signature);
    const std::string digest = digestColumn.IsKey(24) ? digestColumn.szGet(EROW_Key, 24) : "";
    if (digest.empty())
        return false;
    std::string text;
    DBS_CAccessor numbers(&database, DYN_cyclist_charac_i_mountain);
    DBS_CAccessor names(&database, DYN_cyclist_gene_sz_firstlastname);
    const int32_t rows = numbers.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        text += String_Printf("%d%s", numbers.iGet(EROW_Index, row), names.szGet(EROW_Index, row));
    for (const std::string& marker : s_asMarkers)
        if (MatchesSignedDigest(text, marker, digest))
            return true;
    return false;
}
