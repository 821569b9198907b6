#pragma once
// The stage file check: verifies a set of stage folders against a database and writes a
// plain-text report, line by line.
//
// A stage file is either a direct stage (a ".cds" file with its ".zces" companion) or a fallback
// (a small XML ".cdx" file naming, between <fallback> tags, another stage file to use instead;
// fallbacks may chain). A stage file name is the stage name, an underscore and a variant; a
// name without underscore is both its own stage name and its own variant.
//
// The report has three sections: (1) each folder's files classified and counted, (2) the
// stages named by the database's STA_stage table that have no valid file, (3) the files of the
// home stage folder that nothing uses. Run answers whether the folders and the database stages
// are valid; unused files and fallback cycles are reported but fail nothing.
//
// Fallback names come from mod content: a name is followed only when it is a plain file name
// (no separator, no "..", no root or drive), so it can only name a file inside the stage
// folders; any other name counts as a missing target.
#include "foundation/fs_cpath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DBS_CDatabase;
class DBS_CDatabaseData;

// Receives the report lines instead of the log.
class StageCheck_IReportSink
{
public:
    virtual ~StageCheck_IReportSink() = default;
    virtual void ReportLine(const std::string& _sLine) = 0;
};

// Result of a fallback file, also the categories of the folder statistics.
enum EStageFallback : int32_t
{
    ESTAGEFALLBACK_Direct = 0,        // a ".cds" file (counted by the folder scan)
    ESTAGEFALLBACK_ToDirect = 1,      // fallback to a direct stage
    ESTAGEFALLBACK_Cascade = 2,       // fallback to another fallback
    ESTAGEFALLBACK_Cycle = 3,         // cascade that leads back to itself
    ESTAGEFALLBACK_InvalidFormat = 4, // unreadable file, or no name between the fallback tags
    ESTAGEFALLBACK_NotFound = 5,      // the named stage file exists in no stage folder
};

class StageCheck
{
public:
    using VariantMap = std::map<std::string, FS::CPath>;      // variant -> file (empty: unusable)
    using StageFileMap = std::map<std::string, VariantMap>;   // stage name -> its variants

    static constexpr const char* DEFAULT_STAGE_FOLDER = "../../Version/QZ_Stages/";
    static constexpr const char* DEFAULT_DATABASE_FILE = "../../Version/Database/OfficialRelease.wdb";
    static constexpr const char* EXTENSION_CDS = ".cds";
    static constexpr const char* EXTENSION_ZCES = ".zces";
    static constexpr const char* EXTENSION_CDX = ".cdx";
    static constexpr const char* DEFAULT_STAGE_NAME = "Stage0";
    // Races of this UCI class have no stage files.
    static constexpr int32_t UCI_CLASS_WITHOUT_STAGES = 30;

    // _poDatabase (not owned) may be null; LoadDatabase then provides one.
    explicit StageCheck(DBS_CDatabase* _poDatabase = nullptr, StageCheck_IReportSink* _poReportSink = nullptr);
    virtual ~StageCheck();
    StageCheck(const StageCheck&) = delete;
    StageCheck& operator=(const StageCheck&) = delete;

    // Loads the default database file into a database of its own and checks that one; false
    // when the file could not be loaded.
    virtual bool LoadDatabase();
    // The whole check; false without a line when there is no database or it has no tables.
    virtual bool Run();

    // Appends a folder (text ending with a path separator) and picks the home stage folder:
    // the first folder of the list that exists and is not empty.
    void AddStageFolder(const std::string& _sFolder);

    void Report(const std::string& _sLine);

    static std::string GetStageName(const FS::CPath& _oPath);
    static std::string GetStageVariant(const FS::CPath& _oPath);
    static std::string GetFileStem(const FS::CPath& _oPath);
    static bool IsDefaultStageName(const std::string& _sName);

    // 1: folder + name + ".cds" and ".zces" exist; 2: folder + name + ".cdx" exists; 5: neither.
    int32_t ClassifyStageFile(const std::string& _sFolder, const std::string& _sStageFileName) const;
    // ClassifyStageFile in each folder in list order: the first answer other than 5, or 5.
    int32_t FindStageFile(const std::string& _sStageFileName) const;
    int32_t CheckCdxFile(const FS::CPath& _oPath);
    bool CheckStageFolder(const std::string& _sFolder);
    bool CheckDatabaseStages();
    bool ListFilesNotUsed();

    // Inspection.
    const std::vector<std::string>& GetStageFolders() const { return m_vecStageFolders; }
    const FS::CPath& GetHomeStageFolder() const { return m_oHomeStageFolder; }
    const StageFileMap& GetStageFiles() const { return m_mapStageFiles; }
    const StageFileMap& GetLeftoverStageFiles() const { return m_mapLeftoverStageFiles; }
    const std::map<std::string, std::string>& GetCdxFallbacks() const { return m_mapCdxFallback; }
    DBS_CDatabase* GetDatabase() const { return m_poDatabase; }

private:
    // Removes the leftover entry of a stage file name (stage name before the last underscore,
    // variant after it).
    void RemoveLeftover(const std::string& _sStageFileName);

    DBS_CDatabase* m_poDatabase = nullptr;
    std::unique_ptr<DBS_CDatabaseData> m_poOwnDatabase;
    StageCheck_IReportSink* m_poReportSink = nullptr;
    std::vector<std::string> m_vecStageFolders;
    FS::CPath m_oHomeStageFolder;
    StageFileMap m_mapStageFiles;
    StageFileMap m_mapLeftoverStageFiles;
    std::map<std::string, std::string> m_mapCdxFallback;
};
