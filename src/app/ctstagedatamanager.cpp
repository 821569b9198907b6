#include "app/ctstagedatamanager.h"

#include "app/game_vocabulary.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "database/dbs_cdatabase.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/log.h"
#include "foundation/pathstring.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/xmlparse.h"
#include "stage/ctstageconfiguration.h"
#include "stage/stagedatafile.h"

#include <cstdlib>

namespace
{
// Reads stage-data files; a file that is there but cannot be read is reported.
class CFileLoader final : public App_IStageDataLoader
{
public:
    CTSmartPointer<CTStageData> Load(const std::string& _sPath) override
    {
        CTSmartPointer<CTStageData> data;
        if (!FS::CFileTools::Exists(_sPath))
            return data;
        std::string error;
        const bool loaded = StageDataFile_Load(_sPath, data, error);
        TWK_CHECK(loaded, String_Printf("CTStageDataManager: stage data %s cannot be read: %s", _sPath.c_str(), error.c_str()));
        return loaded ? data : CTSmartPointer<CTStageData>();
    }
};

CTStageDataManager* s_poInstance = nullptr;
CFileLoader s_oFileLoader;
App_IStageDataLoader* s_poLoader = &s_oFileLoader;
App_SStageSession s_oSession;

using GameVocabulary::eStageFile_CDS;
using GameVocabulary::eStageFile_CDX;
using GameVocabulary::eStageFile_CES;
using GameVocabulary::eStageFile_ZCES;

std::string Extension(GameVocabulary::EStageFileKind kind)
{
    std::string extension(".");
    extension += GameVocabulary::g_aszStageFileExtensions[kind];
    return extension;
}

// A stage name is one plain file name (it comes from databases and stage-info files).
bool IsStageName(const std::string& name)
{
    const bool plain = PathString_IsPlainFileName(name);
    TWK_CHECK(plain, String_Printf("CTStageDataManager: refused stage name '%s'", name.c_str()));
    return plain;
}

std::string ChildText(const TiXmlElement* root, const char* name)
{
    const TiXmlElement* child = root->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

std::string LocText(int32_t id)
{
    const char* text = RegSignal_GetLocText::Fire(id);
    return text ? text : "";
}

std::string Numbered(int32_t id, int32_t number)
{
    return String_Printf("%s %d", LocText(id).c_str(), number);
}
}  // namespace

CTStageDataManager* CTStageDataManager::GetInstance()
{
    if (s_poInstance == nullptr)
        s_poInstance = new CTStageDataManager();
    return s_poInstance;
}

void CTStageDataManager::DestroyInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}

void CTStageDataManager::SetLoader(App_IStageDataLoader* _poLoader)
{
    s_poLoader = _poLoader ? _poLoader : &s_oFileLoader;
}

void CTStageDataManager::SetSession(const App_SStageSession& _oSession)
{
    s_oSession = _oSession;
}

int32_t CTStageDataManager::GetStageMode() const
{
    const bool tournament = s_oSession.m_fnHasTournament && s_oSession.m_fnHasTournament();
    const int32_t tournamentMode =
        tournament && s_oSession.m_fnTournamentStageMode ? s_oSession.m_fnTournamentStageMode() : 0;
    return m_iForcedMode | tournamentMode;
}

int32_t CTStageDataManager::GetAssociatedFolder(const std::string& _sName) const
{
    const bool tournament = s_oSession.m_fnHasTournament && s_oSession.m_fnHasTournament();
    return tournament && s_oSession.m_fnAssociatedFolder ? s_oSession.m_fnAssociatedFolder(_sName) : NO_FOLDER;
}

std::string CTStageDataManager::StageFolder(const std::string& _sName, bool _bModFolder, const std::string& _sOtherwise) const
{
    const int32_t associated = GetAssociatedFolder(_sName);
    if (associated != NO_FOLDER)
        return Folder_GetPath(associated);
    if (!_bModFolder)
        return _sOtherwise;
    const bool multiplayer = s_oSession.m_fnIsInMultiplayerGame && s_oSession.m_fnIsInMultiplayerGame();
    return Folder_GetPath(multiplayer ? FOLDER_GAME_STAGES : FOLDER_DATA_STAGES);
}

bool CTStageDataManager::IsLocalTournamentHost() const
{
    const bool tournament = s_oSession.m_fnHasTournament && s_oSession.m_fnHasTournament();
    return !tournament || (s_oSession.m_fnIsTournamentHost && s_oSession.m_fnIsTournamentHost());
}

std::string CTStageDataManager::GetStageFileName(int32_t _iStageId, DBS_CDatabase* _poDatabase)
{
    DBS_CDatabase* database = _poDatabase && _poDatabase->GetNumTables() > 0 ? _poDatabase
                                                                              : RegSignal_GetClientDatabase::Fire();
    if (database == nullptr || database->GetNumTables() <= 0)
        return {};
    return DBS_CAccessor(database, STA_stage_gene_sz_file).szGet(EROW_Key, _iStageId);
}

CTStageData* CTStageDataManager::GetStageData(int32_t _iStageId, DBS_CDatabase* _poDatabase)
{
    const std::string name = GetStageFileName(_iStageId, _poDatabase);
    CTStageData* data = LoadStageData(name, 1).Get();
    TWK_ASSERT_AS(2, data != nullptr, "poStageData",
                  String_Printf("CTStageDataManager::GetStageData: Invalid poStageData! (_poDatabase->GetNumTables()=%d)",
                                _poDatabase ? _poDatabase->GetNumTables() : -1));
    return data;
}

CTSmartPointer<CTStageData> CTStageDataManager::LoadStageData(const std::string& _sName, int32_t _iCache)
{
    if (m_iDepth == 0)
        m_setChain.clear();
    ++m_iDepth;
    CTSmartPointer<CTStageData> data = Load(_sName, _iCache);
    --m_iDepth;
    return data;
}

CTSmartPointer<CTStageData> CTStageDataManager::Load(const std::string& _sName, int32_t _iCache)
{
    const int32_t mode = GetStageMode();
    if (_iCache == 1 && _sName == m_strStageFileName && mode == m_iCachedMode && m_spCachedStageData)
        return m_spCachedStageData;

    // Without a forced mode the mod's stages come first; a forced mode uses the name alone.
    std::string folder = StageFolder(_sName, m_iForcedMode == 0, "");

    if (CTStageConfiguration* configuration = CTStageConfiguration::GetCurrent())
    {
        configuration->m_oItems.IntermediateSprints = mode == 0;
        configuration->m_oItems.LadderSprints = mode == 1;
    }
    const bool plain = IsStageName(_sName);
    CTSmartPointer<CTStageData> data;
    if (plain)
        data = s_poLoader->Load(folder + _sName + Extension(eStageFile_CDS));
    if (_iCache == 1)
    {
        m_iCachedMode = mode;
        m_bFromModFolder = data ? 1 : 0;
    }
    if (!data)
    {
        folder = Folder_GetPath(FOLDER_QZ_STAGES);
        if (plain)
            data = s_poLoader->Load(folder + _sName + Extension(eStageFile_CDS));
    }
    m_bStageMapFallback = false;

    const bool hostedByOther = !IsLocalTournamentHost();
    const bool accepted = data && plain && (hostedByOther || HasStageFiles(folder + _sName));
    if (accepted)
    {
        if (_iCache == 1)
            m_strFallbackStageName.clear();
    }
    else if (m_setChain.count(_sName) == 0)
    {
        m_setChain.insert(_sName);
        data = GetFallback(_sName, _iCache);
        m_bStageMapFallback = true;
    }
    else if (_sName != DEFAULT_STAGE)
    {
        // This request came back to a stage it is already replacing: end at the default stage.
        data = LoadDefaultStage(_sName, _iCache);
        m_bStageMapFallback = true;
    }
    // A default stage met again is taken as loaded.

    if (_iCache == 1)
    {
        m_spCachedStageData = data;
        m_strStageFileName = _sName;
    }
    return data;
}

bool CTStageDataManager::HasStageFiles(const std::string& _sPath)
{
    const auto it = m_kStageFilesPresent.find(_sPath);
    if (it != m_kStageFilesPresent.end())
        return it->second;
    const bool present =
        FS::CFileTools::Exists(_sPath + Extension(eStageFile_ZCES)) || FS::CFileTools::Exists(_sPath + Extension(eStageFile_CES));
    m_kStageFilesPresent[_sPath] = present;
    return present;
}

CTSmartPointer<CTStageData> CTStageDataManager::LoadDefaultStage(const std::string& _sName, int32_t _iCache)
{
    TWK_ASSERT_AS(2, false, "falsex",
                  String_Printf("CTStageDataManager::GetFallback _CDSName=%s: No cds or cdx found! Using default stage "
                                "(%s) instead.",
                                _sName.c_str(), DEFAULT_STAGE));
    CTSmartPointer<CTStageData> data = LoadStageData(DEFAULT_STAGE, _iCache);
    if (_iCache == 1)
        m_strFallbackStageName = DEFAULT_STAGE;
    return data;
}

CTSmartPointer<CTStageData> CTStageDataManager::GetFallback(const std::string& _sName, int32_t _iCache)
{
    CTSmartPointer<CTStageData> data;
    TiXmlDocument document;
    const std::string info = Folder_GetPath(FOLDER_QZ_STAGES) + _sName + Extension(eStageFile_CDX);
    const bool loaded = PathString_IsPlainFileName(_sName) && XmlParse_LoadFile(document, info, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = loaded ? document.RootElement() : nullptr;
    if (root)
    {
        const std::string fallback = ChildText(root, "fallback");
        if (!fallback.empty() && fallback != _sName)
        {
            // A stage replaced further down the chain keeps the name of the stage actually used.
            data = LoadStageData(fallback, _iCache);
            if (data && _iCache == 1 && m_strFallbackStageName.empty())
                m_strFallbackStageName = fallback;
        }
        if (data)
        {
            const std::string stageName = ChildText(root, "stagename");
            if (!stageName.empty())
                data->strName = stageName;
            // The stage data's region is the id stored after its name.
            const std::string region = ChildText(root, "regionid");
            if (!region.empty())
                data->iCountryId = static_cast<int32_t>(std::strtol(region.c_str(), nullptr, 10));
            RenameAfterFallback(*data);
            return data;
        }
    }
    return LoadDefaultStage(_sName, _iCache);
}

void CTStageDataManager::RenameAfterFallback(CTStageData& _oData)
{
    int32_t sprints = 0;
    int32_t climbs = 0;
    for (CTStageDataSprint& sprint : _oData.vSprints)
    {
        if (sprint.iType == 1 || sprint.iType == 2)
            sprint.strName = LocText(4730);
        else if (sprint.iType == 3 || sprint.iType == 4)
            sprint.strName = LocText(4734);
        else if (sprint.iType == 6)
            sprint.strName = Numbered(4732, ++climbs);
        else
            sprint.strName = Numbered(sprint.iCategory == 16 ? 4733 : 533, ++sprints);
    }
    static constexpr int32_t s_aiSplineTexts[] = {11467, 11519, 11518, 11520};
    int32_t counters[4] = {};
    for (CTStageDataSplineDescription& description : _oData.vSplineDescriptions)
    {
        const bool known = description.iType >= 0 && description.iType < 4;
        TWK_ASSERT_AS(2, known, "eSplineDescriptionType >= ESplineDescription::First && eSplineDescriptionType < ESplineDescription::Count",
                      "Invalid SplineDescription type");
        const int32_t counted = known ? description.iType : 0;
        description.strName = Numbered(known ? s_aiSplineTexts[description.iType] : 11466, ++counters[counted]);
    }
    _oData.SplitSplineDescriptions();
}

std::string CTStageDataManager::GetStageExportFilename(std::string& _sOutPath, int32_t _iStageId)
{
    GetStageData(_iStageId, nullptr);
    const std::string folder = StageFolder(m_strStageFileName, m_bFromModFolder == 1, Folder_GetPath(FOLDER_QZ_STAGES));
    const std::string base = folder + (m_strFallbackStageName.empty() ? m_strStageFileName : m_strFallbackStageName);
    _sOutPath.clear();
    if (FS::CFileTools::Exists(base + Extension(eStageFile_ZCES)))
        _sOutPath = base + Extension(eStageFile_ZCES);
    else if (FS::CFileTools::Exists(base + Extension(eStageFile_CES)))
        _sOutPath = base + Extension(eStageFile_CES);
    else
        TWK_ASSERT_AS(2, false, "falsex",
                      String_Printf("GetStageExportFilename: No file stage to load. _iStageId=%d strStageName=%s",
                                    _iStageId, base.c_str()));
    Log::WriteFormatted("CTStageDataManager::GetStageExportFilename _iStageId=%d strStageName=%s", _iStageId,
                        _sOutPath.c_str());
    return _sOutPath;
}
