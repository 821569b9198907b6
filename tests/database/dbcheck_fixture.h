#pragma once
// A consistent minimal game world for the database and stage checks, generated from the schema
// manifest: every table and column of the manifest, one row of key 1 per table, every scalar
// "fkID..." column pointing at key 1, and the rows the check rules ask for (the reserved team
// 119 "-", 4 fames, 7 contract presets, 7 rider types, the compulsory career and pro-cyclist rows,
// two races with consistent stage keys and dates, moral triggers summing to 100). Tests edit the
// world (cells, rows, tables, columns) and then build a database from it.
//
// The stage world holds matching stage folders in a temporary folder and serves them as the
// numbered game folders.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cschematables.h"
#include "foundation/folder_provider.h"
#include "support/test_support.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dbcheck
{
class World
{
public:
    // Game date of the world: 2024-03-01 12:00:00 UTC (the starting year is 2024).
    static constexpr int32_t GAME_DATE = 1709294400;

    World();

    // Cells (a missing row is created with default cells).
    void Set(uint16_t column, int32_t key, int64_t value);
    void SetText(uint16_t column, int32_t key, const std::string& value);
    void SetList(uint16_t column, int32_t key, const std::vector<int32_t>& values);
    void AddRow(uint16_t table, int32_t key);
    void RemoveRow(uint16_t table, int32_t key);
    void RemoveTable(uint16_t table);
    void RemoveColumn(uint16_t column);

    // The world in the database text form, and a database built from it.
    std::string Text() const;
    std::unique_ptr<DBS_CDatabaseData> Build() const;

private:
    DBS_CSchemaTables m_oTables{DBS_CSchemaTables::EForeignKeys::KeyOne};
};

// Stage folders matching the world's stages: "<root>/Data/Stages/" (folder 13) holds the tour's
// stages 1 and 2 as direct stages and stage 3 as a fallback to stage 2; "<root>/QZ_Stages/"
// (folder 41) holds the one-day race. Installed as the folder provider for its lifetime.
class StageWorld final : public FolderProvider
{
public:
    StageWorld();
    ~StageWorld() override;
    std::string GetFolderPath(int32_t index) const override;
    std::string GetDatabasePath(const std::string& fileName) const override;

    std::string DataStages() const { return m_oRoot.Path() + "/Data/Stages/"; }
    std::string GameStages() const { return m_oRoot.Path() + "/QZ_Stages/"; }
    std::string DataFolder() const { return m_oRoot.Path() + "/Data/"; }

private:
    twktest::TempDir m_oRoot;
    const FolderProvider* m_poPrevious = nullptr;
};

// Writes a fallback file naming another stage file.
void WriteCdx(const std::string& path, const std::string& fallback);
// Writes a direct stage: "<base>.cds" and, unless told otherwise, "<base>.zces".
void WriteCds(const std::string& base, bool withZces = true);

// The text of the log lines written after the time stamp ("12:34:56 | ").
std::vector<std::string> Messages(const twktest::CapturedLog& log);
int CountMessage(const std::vector<std::string>& messages, const std::string& message);
}
