#pragma once
// CTStageDataManager: finds, loads and caches the stage data of a race stage (profile, sprints,
// spline descriptions), given the stage's id in a database or a stage file name, one stage at a
// time.
//
// A stage's data file "<name>.cds" is looked for in the folder the current online tournament
// associated with the stage, else in the current mod's stage folder (13; the online stage folder
// 14 while in a multiplayer game), then in the data folder's "QZ_Stages/" (41). The stage is
// accepted when its exported 3D stage ("<name>.zces" or "<name>.ces") lies beside its data (not
// needed in a tournament hosted by another player). Otherwise the stage-info file
// "QZ_Stages/<name>.cdx" may name a fallback stage whose data replace it (renamed: display name,
// region, sprint and spline names from the localised texts); the last resort is "Stage0".
// Replacement never loops: a name met again in one request's chain ends at "Stage0", and
// "Stage0" itself is taken as loaded (possibly null).
//
// Stage names come from databases (mods, a host's synchronisation) and from stage-info files:
// only plain names inside their folder are accepted; any other name is reported and treated as a
// missing stage.
//
// The stage data are read through a loader (the stage layer's stage-data file reader by default).
// Before each load the current stage configuration's sprint switches are set for the request's
// mode: intermediate sprints in mode 0, ladder sprints in mode 1. Main thread only.
#include "stage/ctobject.h"
#include "stage/ctstagedata.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class DBS_CDatabase;

// Reads a stage data file; null when it cannot be read. The default loader reads stage-data
// files (stage/stagedatafile.h); tests install their own.
class App_IStageDataLoader
{
public:
    virtual ~App_IStageDataLoader() = default;
    virtual CTSmartPointer<CTStageData> Load(const std::string& _sPath) = 0;
};

// What the manager asks of the online session. Empty members: no tournament, not in a
// multiplayer game.
struct App_SStageSession
{
    std::function<bool()> m_fnHasTournament;
    // The tournament's stage mode (0 when the local player hosts it).
    std::function<int32_t()> m_fnTournamentStageMode;
    // Whether the tournament's host is the logged-in player.
    std::function<bool()> m_fnIsTournamentHost;
    // The folder index the tournament associated with a stage name, or -1.
    std::function<int32_t(const std::string&)> m_fnAssociatedFolder;
    std::function<bool()> m_fnIsInMultiplayerGame;
};

class CTStageDataManager
{
public:
    static constexpr const char* DEFAULT_STAGE = "Stage0";
    static constexpr int32_t NO_FOLDER = -1;

    static CTStageDataManager* GetInstance();
    static void DestroyInstance();
    // The loader (not owned; null: the stage-data file reader) and the session the instance uses.
    static void SetLoader(App_IStageDataLoader* _poLoader);
    static void SetSession(const App_SStageSession& _oSession);

    CTStageData* GetStageData(int32_t _iStageId, DBS_CDatabase* _poDatabase = nullptr);
    std::string GetStageFileName(int32_t _iStageId, DBS_CDatabase* _poDatabase = nullptr);
    CTSmartPointer<CTStageData> LoadStageData(const std::string& _sName, int32_t _iCache);
    bool HasStageFiles(const std::string& _sPath);
    CTSmartPointer<CTStageData> GetFallback(const std::string& _sName, int32_t _iCache);
    std::string GetStageExportFilename(std::string& _sOutPath, int32_t _iStageId);
    bool IsLocalTournamentHost() const;

    void SetForcedMode(int32_t _iMode) { m_iForcedMode = _iMode; }
    int32_t GetForcedMode() const { return m_iForcedMode; }
    const std::string& GetStageFileNameCached() const { return m_strStageFileName; }
    const std::string& GetFallbackStageName() const { return m_strFallbackStageName; }
    bool IsFromModFolder() const { return m_bFromModFolder != 0; }
    int32_t GetCachedMode() const { return m_iCachedMode; }
    // The stage map's flag: the stage shown was replaced by a fallback.
    bool IsStageMapFallback() const { return m_bStageMapFallback; }

private:
    CTStageDataManager() = default;
    int32_t GetStageMode() const;
    int32_t GetAssociatedFolder(const std::string& _sName) const;
    // The folder of a stage: the tournament's folder for it, else (when asked) the current mod's
    // stages or, in a multiplayer game, its online stages; otherwise the given folder.
    std::string StageFolder(const std::string& _sName, bool _bModFolder, const std::string& _sOtherwise) const;
    CTSmartPointer<CTStageData> Load(const std::string& _sName, int32_t _iCache);
    CTSmartPointer<CTStageData> LoadDefaultStage(const std::string& _sName, int32_t _iCache);
    static void RenameAfterFallback(CTStageData& _oData);

    int32_t m_iForcedMode = 0;
    CTSmartPointer<CTStageData> m_spCachedStageData;
    std::string m_strStageFileName;
    std::string m_strFallbackStageName;
    int32_t m_bFromModFolder = 0;
    int32_t m_iCachedMode = 0;
    std::map<std::string, bool> m_kStageFilesPresent;
    bool m_bStageMapFallback = false;
    // The names already replaced in the request being served (replacement never loops).
    std::set<std::string> m_setChain;
    int32_t m_iDepth = 0;
};
