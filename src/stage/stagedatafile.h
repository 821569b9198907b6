#pragma once
// Stage-data files for tools and the game: write one from a plain description, read one back.
//
// A stage-data file is a stage stream (see ctstream.h) whose only root is one CTStageData
// object, stored raw or compressed by the file name's extension (CTStageFileIsCompressed:
// "zcts", "zces" and a name without extension are compressed, every other extension raw; the
// game's stage-data files are ".cds", raw). The file is written at the current stream version
// (115) through FileStream: the stream is built in memory, written beside the target, read back
// and checked, then renamed over the target, so a failed write keeps the previous file.
//
// Usage (a world generator writing one stage):
//     StageDataFile_Description desc;
//     desc.strName = "Stage 3 - Valmont > Roche";  desc.fLength = 182000.0f;  // metres
//     desc.vProfile = {120.0f, 124.5f, ...};       // one altitude per 20 route units
//     desc.vSprints.push_back({0.0f, CTSprintType_Start, CTSprintCategory_None, "Start"});
//     desc.vSprints.push_back({9000.0f, CTSprintType_SprintMountain, CTSprintCategory_Mountain2, "Col"});
//     desc.oFinish = StageDataFile_Sprint{18200.0f, CTSprintType_FinishFlat, CTSprintCategory_Flat, "Roche"};
//     std::string error;
//     if (!StageDataFile_Write("Stages/Stage3.cds", desc, error)) report(error);
//
// Units: route units are metres / 10 (fLength = 10 x the route length); sprint positions,
// cobblestone sectors and spline descriptions are in route units; profile values are in profile
// units (an altitude in metres is 7.5 x the value). Profile sample k stands for route position
// 10 + 20 k, so a stage of route length L needs about L / 20 + 1 samples.
//
// What the writer refuses (false, with a one-line reason in the error text, nothing written):
// an empty profile, no finish, a sprint or finish whose type or category has no number in the
// sprint tables (types 1..12, categories 0..16 except 15), a finish whose type is not 3 or 4, a
// sprint of type 3 or 4 in vSprints (the finish goes in oFinish), a relief type other than 1, 2
// or 4, a cobblestone difficulty outside 1..4, a spline-description type outside 0..3, a map
// marker name of 101 bytes or more, a non-finite number, or a path that cannot be written.
// The finish is stored as the last sprint record, after vSprints in their given order.
#include "stage/ctobject.h"
#include "stage/ctsprinttype.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CTStageData;

struct StageDataFile_Sprint
{
    float fPosition = 0.0f;  // route units
    int32_t iType = 0;       // CTSprintType (1..12)
    int32_t iCategory = 0;   // CTSprintCategory (0..16)
    std::string strName;
};

struct StageDataFile_Cobblestone
{
    std::string strName = "Cobblestones";
    int32_t iDifficulty = 3; // 1..4
    float fStart = 0.0f;     // route units
    float fEnd = 0.0f;
};

// A summary of one spline description: 0 col, 1 town, 2 monument, 3 cobblestone.
struct StageDataFile_SplineDescription
{
    int32_t iType = 0;
    std::string strName;
    float fStart = 0.0f;        // route units
    float fEnd = 0.0f;
    float fAverageSlope = 0.0f; // percent
    float fValue = 0.0f;
    float fMaxSlope = 0.0f;     // percent
};

// One point of the route-map polyline, stored as given.
struct StageDataFile_MapPoint
{
    std::array<uint16_t, 8> aValues{};
    std::array<uint8_t, 2> aBytes{};
};

// One route-map marker: map coordinates, marker kind, name (at most 100 bytes).
struct StageDataFile_MapMarker
{
    uint16_t uX = 0;
    uint16_t uY = 0;
    uint8_t uKind = 0;
    std::string strName;
};

struct StageDataFile_Description
{
    std::string strName;          // stage name shown by the game
    int32_t iCountryId = 0;       // database row of the stage's country
    int32_t iReliefType = 1;      // 1 flat, 2 hill, 4 mountain
    float fLength = 0.0f;         // metres
    float fHeightDifference = 0.0f;
    std::array<float, 6> aStats{}; // statistics 1..6 (GameManager_GetStageDataStat 1..6)

    std::vector<float> vProfile;                 // altitude per 20 route units (profile units)
    std::vector<StageDataFile_Sprint> vSprints;  // in route order, without the finish
    std::optional<StageDataFile_Sprint> oFinish; // stored last; type 3 or 4
    std::vector<StageDataFile_Cobblestone> vCobblestones;
    std::vector<StageDataFile_SplineDescription> vSplineDescriptions;

    // Route map (optional): polyline, markers, vertical extent and start offset (metres).
    std::vector<StageDataFile_MapPoint> vMapPoints;
    std::vector<StageDataFile_MapMarker> vMapMarkers;
    float fMapExtent = 0.0f;
    float fRouteMapOffset = 0.0f;
};

// Checks the description; true when StageDataFile_Write would accept it, else the reason.
bool StageDataFile_Check(const StageDataFile_Description& _oDesc, std::string& _sError);

// Fills a freshly constructed stage-data object from a checked description (every stored
// value the description does not name keeps its construction value).
bool StageDataFile_Fill(const StageDataFile_Description& _oDesc, CTStageData& _oData, std::string& _sError);

// Writes the stage-data file (see the header comment). False with the reason on any failure;
// the previous file at that path is then left as it was.
bool StageDataFile_Write(const std::string& _sPath, const StageDataFile_Description& _oDesc, std::string& _sError);

// Reads a stage-data file (raw or compressed by extension): the stream must hold a CTStageData
// as its first root. Runs the streamable registration first (it is idempotent). False with the
// stream's reason in the error text; the output is then left as it was.
bool StageDataFile_Load(const std::string& _sPath, CTSmartPointer<CTStageData>& _oData, std::string& _sError);
// The same from a file's bytes in memory.
bool StageDataFile_LoadBytes(const void* _pData, size_t _uSize, bool _bCompressed, CTSmartPointer<CTStageData>& _oData,
                             std::string& _sError);
