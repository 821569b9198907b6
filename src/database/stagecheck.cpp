#include "database/stagecheck.h"

#include "database/databasecheck.h"
#include "database/dbs_ctable.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/log.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "foundation/xmlparse.h"
#include "platform/file_system.h"

#include <set>

namespace
{
// Source line shown with the report lines written to the log.
constexpr int REPORT_SOURCE_LINE = 538;

constexpr const char* FALLBACK_TAG = "fallback";

// Splits a stage file name at its last underscore; a name without one is both parts.
void SplitStageFileName(const std::string& _sName, std::string& _sStage, std::string& _sVariant)
{
    const size_t pos = _sName.rfind('_');
    if (pos == std::string::npos)
    {
        _sStage = _sName;
        _sVariant = _sName;
        return;
    }
    _sStage = _sName.substr(0, pos);
    _sVariant = _sName.substr(pos + 1);
}

bool FileExists(const std::string& _sPath)
{
    return FS::CFileTools::Exists(FS::CPath::FromNative(_sPath));
}

// Share of a counter in percent; 0 when nothing was counted.
float Percent(float _fCount, float _fTotal)
{
    return _fTotal > 0.0f ? _fCount * 100.0f / _fTotal : 0.0f;
}

// The folder text without its trailing separators, so it compares equal to a file's parent.
std::string WithoutTrailingSeparators(std::string _sFolder)
{
    while (_sFolder.size() > 1 && (_sFolder.back() == '/' || _sFolder.back() == '\\'))
        _sFolder.pop_back();
    return _sFolder;
}
}

StageCheck::StageCheck(DBS_CDatabase* _poDatabase, StageCheck_IReportSink* _poReportSink)
    : m_poDatabase(_poDatabase), m_poReportSink(_poReportSink)
{
}

StageCheck::~StageCheck() = default;

bool StageCheck::LoadDatabase()
{
    m_poOwnDatabase = std::make_unique<DBS_CDatabaseData>();
    const bool loaded = m_poOwnDatabase->Load(DEFAULT_DATABASE_FILE);
    m_poDatabase = m_poOwnDatabase.get();
    return loaded;
}

void StageCheck::AddStageFolder(const std::string& _sFolder)
{
    m_vecStageFolders.push_back(_sFolder);
    m_oHomeStageFolder = FS::CPath();
    for (const std::string& folder : m_vecStageFolders)
    {
        const FS::CPath path = FS::CPath::FromNative(WithoutTrailingSeparators(Platform_MapSeparators(folder)));
        if (FS::CFileTools::Exists(path) && !FS::CFileTools::IsEmpty(path))
        {
            m_oHomeStageFolder = path;
            break;
        }
    }
}

void StageCheck::Report(const std::string& _sLine)
{
    if (m_poReportSink)
    {
        m_poReportSink->ReportLine(_sLine);
        return;
    }
    Log::SetLineEnabled(true);
    Log::SetSourceLocation(REPORT_SOURCE_LINE, __FILE__, true);
    Log::WriteLine(_sLine);
}

std::string StageCheck::GetFileStem(const FS::CPath& _oPath)
{
    const std::string name = _oPath.GetFilename();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string StageCheck::GetStageName(const FS::CPath& _oPath)
{
    std::string stage, variant;
    SplitStageFileName(GetFileStem(_oPath), stage, variant);
    return stage;
}

std::string StageCheck::GetStageVariant(const FS::CPath& _oPath)
{
    std::string stage, variant;
    SplitStageFileName(GetFileStem(_oPath), stage, variant);
    return variant;
}

bool StageCheck::IsDefaultStageName(const std::string& _sName)
{
    return _sName == DEFAULT_STAGE_NAME;
}

int32_t StageCheck::ClassifyStageFile(const std::string& _sFolder, const std::string& _sStageFileName) const
{
    const std::string base = _sFolder + _sStageFileName;
    if (FileExists(base + EXTENSION_CDS) && FileExists(base + EXTENSION_ZCES))
        return ESTAGEFALLBACK_ToDirect;
    if (FileExists(base + EXTENSION_CDX))
        return ESTAGEFALLBACK_Cascade;
    return ESTAGEFALLBACK_NotFound;
}

int32_t StageCheck::FindStageFile(const std::string& _sStageFileName) const
{
    // A name from a fallback file may only name a file inside the stage folders.
    if (!PathString_IsPlainFileName(_sStageFileName))
        return ESTAGEFALLBACK_NotFound;
    for (const std::string& folder : m_vecStageFolders)
    {
        const int32_t result = ClassifyStageFile(folder, _sStageFileName);
        if (result != ESTAGEFALLBACK_NotFound)
            return result;
    }
    return ESTAGEFALLBACK_NotFound;
}

int32_t StageCheck::CheckCdxFile(const FS::CPath& _oPath)
{
    const std::string name = _oPath.GetFilename();
    const std::string stem = GetFileStem(_oPath);

    TiXmlDocument document;
    if (!XmlParse_LoadFile(document, _oPath.GetString()) || !document.RootElement())
    {
        Report(String_Printf("  %s could not be parsed", name.c_str()));
        return ESTAGEFALLBACK_InvalidFormat;
    }
    const TiXmlNode* fallbackNode = document.RootElement()->FirstChild(FALLBACK_TAG);
    const TiXmlNode* textNode = fallbackNode ? fallbackNode->FirstChild() : nullptr;
    if (!textNode)
    {
        Report(String_Printf("  %s could not be parsed ; cannot find stage_name between tags <%s>stage_name</%s>",
                             name.c_str(), FALLBACK_TAG, FALLBACK_TAG));
        return ESTAGEFALLBACK_InvalidFormat;
    }
    const std::string fallback = textNode->ValueStr();

    const int32_t found = FindStageFile(fallback);
    if (found == ESTAGEFALLBACK_ToDirect)
    {
        m_mapCdxFallback.emplace(stem, fallback);
        return ESTAGEFALLBACK_ToDirect;
    }
    if (found == ESTAGEFALLBACK_Cascade)
    {
        m_mapCdxFallback.emplace(stem, fallback);
        // Follow the chain; the walk is bounded by the map's size, so a chain that a direct-stage
        // fallback closed into a loop still ends.
        std::string walk = fallback;
        for (size_t steps = 0; !walk.empty() && steps <= m_mapCdxFallback.size(); ++steps)
        {
            if (walk == stem)
            {
                Report(String_Printf("  %s has a cascade fallback = %s.cdx that leads to a cycle! No cycle is allowed!!!",
                                     name.c_str(), fallback.c_str()));
                m_mapCdxFallback[fallback] = std::string();
                return ESTAGEFALLBACK_Cycle;
            }
            const auto next = m_mapCdxFallback.find(walk);
            walk = next == m_mapCdxFallback.end() ? std::string() : next->second;
        }
        Report(String_Printf("  %s has a cascade fallback = %s.cdx", name.c_str(), fallback.c_str()));
        return ESTAGEFALLBACK_Cascade;
    }
    Report(String_Printf("  %s has a wrong fallback = %s", name.c_str(), fallback.c_str()));
    return ESTAGEFALLBACK_NotFound;
}

bool StageCheck::CheckStageFolder(const std::string& _sFolder)
{
    Report(String_Printf("1. Check stage files in Stage folder: %s", _sFolder.c_str()));

    float counters[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float counted = 0.0f;

    std::vector<FS::CPath> folders;
    std::vector<FS::CPath> files;
    const FS::CPath folderPath = FS::CPath::FromNative(Platform_MapSeparators(_sFolder));
    if (FS::CFileTools::IsDirectory(folderPath))
        FS::CFileTools::ListFolder(folderPath, folders, files, false);

    for (const FS::CPath& file : files)
    {
        const std::string extension = FS::CFileTools::GetExtension(file);
        bool usable = false;
        if (extension == EXTENSION_CDX)
        {
            const int32_t result = CheckCdxFile(file);
            counters[result] += 1.0f;
            counted += 1.0f;
            usable = result == ESTAGEFALLBACK_ToDirect || result == ESTAGEFALLBACK_Cascade;
        }
        else if (extension == EXTENSION_CDS)
        {
            counters[ESTAGEFALLBACK_Direct] += 1.0f;
            counted += 1.0f;
            const std::string path = file.GetString();
            usable = FileExists(path.substr(0, path.rfind('.')) + EXTENSION_ZCES);
        }

        FS::CPath& entry = m_mapStageFiles[GetStageName(file)][GetStageVariant(file)];
        if (entry.IsEmpty() && usable)
            entry = file;
    }

    if (m_poReportSink || counted > 0.0f)
    {
        static const char* const s_aszCategory[6] = {
            "  Direct Stage Loading (CDS)                   : %3.0f (%4.1f %%)",
            "  Fallbacks (CDX -> CDS)                       : %3.0f (%4.1f %%)",
            "  Cascade Fallbacks (CDX -> ... -> CDX -> CDS) : %3.0f (%4.1f %%)",
            "  CDX Errors (Cascade Cycle)                   : %3.0f (%4.1f %%)",
            "  CDX Errors (Invalid File Format)             : %3.0f (%4.1f %%)",
            "  CDX Errors (Target File Not Found)           : %3.0f (%4.1f %%)",
        };
        Report(String_Printf(" Stats for Stage folder: %s", _sFolder.c_str()));
        Report(String_Printf("  Num Files                                    : %3.0f", static_cast<double>(counted)));
        for (int i = 0; i < 6; ++i)
            Report(String_Printf(s_aszCategory[i], static_cast<double>(counters[i]),
                                 static_cast<double>(Percent(counters[i], counted))));
    }

    if (counters[ESTAGEFALLBACK_InvalidFormat] != 0.0f || counters[ESTAGEFALLBACK_NotFound] != 0.0f)
    {
        Report("=> Check stage files in Stage folder FAILED!\n");
        return false;
    }
    Report("=> Check stage files in Stage folder OK\n");
    return true;
}

void StageCheck::RemoveLeftover(const std::string& _sStageFileName)
{
    std::string stage, variant;
    SplitStageFileName(_sStageFileName, stage, variant);
    const auto it = m_mapLeftoverStageFiles.find(stage);
    if (it != m_mapLeftoverStageFiles.end())
        it->second.erase(variant);
}

bool StageCheck::CheckDatabaseStages()
{
    m_mapLeftoverStageFiles = m_mapStageFiles;
    Report(String_Printf("2. List of invalid stage files referenced by the database (which will result in loading "
                         "the default stage \"%s\"):",
                         DEFAULT_STAGE_NAME));

    float wrong = 0.0f;
    float tested = 0.0f;
    DatabaseCheck_CColumn stageRace(m_poDatabase, STA_stage_fkIDrace);
    DatabaseCheck_CColumn stageNumber(m_poDatabase, STA_stage_gene_i_stage_number);
    DatabaseCheck_CColumn raceClass(m_poDatabase, STA_race_fkIDUCI_class);
    DatabaseCheck_CColumn raceFile(m_poDatabase, STA_race_gene_sz_stage_file);
    DatabaseCheck_CColumn raceStages(m_poDatabase, STA_race_gene_i_number_stages);
    const int32_t numStages = stageRace.GetNumRows();
    for (int32_t row = 0; row < numStages; ++row)
    {
        const int32_t race = stageRace.iGet(EROW_Index, row);
        if (raceClass.iGet(EROW_Key, race) == UCI_CLASS_WITHOUT_STAGES)
            continue;

        std::string base = raceFile.szGet(EROW_Key, race);
        if (raceStages.iGet(EROW_Key, race) > 1)
        {
            const int32_t number = stageNumber.iGet(EROW_Index, row);
            base += String_Printf(number < 10 ? "_0%d" : "_%d", number);
        }

        VariantMap& variants = m_mapStageFiles[base];
        const int32_t count = static_cast<int32_t>(variants.size());
        int32_t valid = 0;
        for (const auto& [variant, path] : variants)
        {
            const std::string fileName = base + "_" + variant;
            if (path.IsEmpty())
            {
                Report(String_Printf("  Stage variant %s not found in files", fileName.c_str()));
                continue;
            }
            m_mapLeftoverStageFiles[base].erase(variant);
            // Everything the fallback chain reaches is used too; a name met twice ends the walk.
            std::set<std::string> visited;
            std::string walk = fileName;
            while (!walk.empty() && visited.insert(walk).second)
            {
                RemoveLeftover(walk);
                walk = m_mapCdxFallback[walk];
            }
            ++valid;
        }
        if (valid > 0 && valid < count)
        {
            Report(String_Printf("  -> Database stage %s has some invalid variants that were not found in files (%d/%d)",
                                 base.c_str(), valid, count));
            wrong += 1.0f;
        }
        else if (valid == 0)
        {
            Report(String_Printf("  -> Database stage %s not found in files (No valid stage variants were found at all!!!)",
                                 base.c_str()));
            wrong += 1.0f;
        }
        tested += 1.0f;
    }

    Report(" Stats for database");
    Report(String_Printf("  Num wrong files : %3.0f/%3.0f (%3.1f %%)", static_cast<double>(wrong),
                         static_cast<double>(tested), static_cast<double>(Percent(wrong, tested))));
    if (wrong != 0.0f)
    {
        Report("=> Check stage files from database FAILED!\n");
        return false;
    }
    Report("=> Check stage files from database OK\n");
    return true;
}

bool StageCheck::ListFilesNotUsed()
{
    Report("3. List of unused stage files not referenced by the database and not used by fallback files (those "
           "files can be deleted to save some disk space):");
    int32_t count = 0;
    for (const auto& [stage, variants] : m_mapLeftoverStageFiles)
    {
        if (IsDefaultStageName(stage))
            continue;
        for (const auto& [variant, path] : variants)
        {
            if (path.IsEmpty())
                continue;
            if (!m_oHomeStageFolder.IsEmpty() && !(path.GetParent() == m_oHomeStageFolder))
                continue;
            Report(String_Printf("  File not used : %s", (stage + "_" + variant).c_str()));
            ++count;
        }
    }
    Report(String_Printf("Num unused files : %d\n", count));
    return count == 0;
}

bool StageCheck::Run()
{
    if (!m_poDatabase || m_poDatabase->GetNumTables() <= 0)
        return false;
    if (m_vecStageFolders.empty())
        AddStageFolder(DEFAULT_STAGE_FOLDER);

    bool folders = true;
    for (const std::string& folder : m_vecStageFolders)
        folders = CheckStageFolder(folder) && folders;
    const bool stages = CheckDatabaseStages();
    ListFilesNotUsed();
    return folders && stages;
}
