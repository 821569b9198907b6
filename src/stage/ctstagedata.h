#pragma once
// CTStageData: the compact, non-graphical description of one race stage (length, relief,
// altitude profile, sprints, cobblestone sectors, spline-description summaries, route map,
// statistics), stored as one streamable object in a stage-data file and read by the game
// without building the 3D stage.
//
// Units: route units are metres / 10 (sprint positions, sectors, summaries); fLength is in
// metres; profile values are in profile units (x 7.5 gives metres).
//
// The record is one field list (WalkFields) read and written by the same walk; the versions
// that carry each field are those of the stage stream being read (not the object's own
// version): strName, iCountryId, iValueF, iValueG from 73; vProfileValues from 62; fValueI..P
// from 65; fValueQ..T, fHeightDifference, uValueH, fRouteMapOffset from 81; the route map
// from 84; vNamedValues from 100; the summaries' type from 101 (else 0); the cobblestone
// sectors' name and difficulty from 102 (else "Cobblestones", 3); vRecords20 from 103. Save
// always writes the current form.
//
// While loading, with a current stage configuration, sprint records of type 8 are dropped when
// LadderSprints is off and those of types 5, 6, 12 when IntermediateSprints is off; route-map
// markers of kind 10, and of kinds 2, 3, 11, follow the same two switches.
//
// Open cases, decided here: GetStageType of data without a finish record (type 3 or 4) gives 1,
// a road stage (HasFinish tells them apart); GetAltitudeAtDistance of an empty profile gives 0;
// ComputeCobblestoneDifficulty on a stage whose length is not above 0 gives every sector a place
// factor of 0 (no division by zero).
#include "stage/ctfieldlist.h"
#include "stage/ctstream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum EStageReliefType : int32_t
{
    EStageReliefType_FLAT = 1,
    EStageReliefType_HILL = 2,
    EStageReliefType_MOUNTAIN = 4,
};

enum EStageCobblestoneDifficulty : int32_t
{
    EStageCobblestoneDifficulty_None = 0,
    EStageCobblestoneDifficulty_1 = 1,
    EStageCobblestoneDifficulty_2 = 2,
    EStageCobblestoneDifficulty_3 = 3,
    EStageCobblestoneDifficulty_4 = 4,
};

struct CTStageDataProfileSample
{
    float fFirst = 0.0f;
    float fAltitude = 0.0f;
};

struct CTStageDataSprint
{
    float fPosition = 0.0f;
    int32_t iType = 0;
    int32_t iCategory = 0;
    std::string strName;
};

struct CTStageDataCobblestone
{
    std::string strName = "Cobblestones";
    int32_t iDifficulty = 3;
    float fStart = 0.0f;
    float fEnd = 0.0f;
};

struct CTStageDataRecord16
{
    std::array<uint32_t, 4> auValues{};
};

struct CTStageDataRecord20
{
    std::array<uint32_t, 5> auValues{};
};

struct CTStageDataSplineDescription
{
    int32_t iType = 0;
    std::string strName;
    float fStart = 0.0f;
    float fEnd = 0.0f;
    float fAverageSlope = 0.0f;
    float fValue = 0.0f;
    float fMaxSlope = 0.0f;
};

struct CTStageDataProfileValue
{
    uint32_t uFirst = 0;
    std::array<uint32_t, 4> auUnstreamed{}; // zero after a load
    float fValue = 0.0f;
};

struct CTStageDataMapPoint
{
    std::array<uint16_t, 8> auValues{};
    std::array<uint8_t, 2> auBytes{};
};

struct CTStageDataMapMarker
{
    uint16_t uX = 0;
    uint16_t uY = 0;
    uint8_t uKind = 0;
    std::array<uint8_t, 101> aName{}; // zero-terminated
};

struct CTStageDataNamedValue
{
    std::string strName;
    uint32_t uValue = 0;
};

class CTStageData : public CTStreamable
{
    CT_DECLARE_CLASS_RECORD()
    CT_DECLARE_INSTANCE_COUNTER(CTStageData)

public:
    static constexpr uint32_t SPLINE_TYPE_COUNT = 4;
    static constexpr uint32_t SPLINE_TYPE_COBBLESTONE = 3;

    CTStageData() = default;

    void Save(CTStream& _oStream) override;
    uint16_t Load(CTStream& _oStream) override;
    // The record's one field list, in stream order.
    bool WalkFields(CTFieldArchive& _oArchive) override;
    // Rebuilds the four by-type lists from vSplineDescriptions (a type outside 0..3 goes to
    // list 0 with type 0).
    void SplitSplineDescriptions();

    // 1 road stage, 2 individual time trial, 3 team time trial (from the last finish record).
    int GetStageType() const;
    bool HasFinish() const;
    // The game's classification key of sprint record index ("" past the end or for a
    // combination without a key).
    std::string& GetSprintClassificationName(std::string& _sOut, uint32_t _uIndex) const;
    static const char* GetClassificationName(int32_t _iType, int32_t _iCategory);
    float GetAltitudeAtDistance(float _fDistance) const;
    float GetProfileValueAtDistance(float _fDistance) const;
    void ComputeCobblestoneDifficulty(float& _fScore, int& _iLevel) const;
    static int GetCobblestoneLevel(float _fScore);
    // Statistic 1..6 (fStat1 .. fStat6); 0 for any other number.
    float GetStat(int32_t _iNumber) const;

    int32_t iReliefType = EStageReliefType_FLAT;
    int32_t iValueA = 0;
    float fLength = 0.0f;
    float fValueB = 0.0f;
    int32_t iValueC = 0;
    float fValueD = 0.0f;
    float fStat1 = 0.0f;
    uint32_t uValueE = 0;
    std::string strName;
    int32_t iCountryId = 0;
    int32_t iValueF = -1;
    int32_t iValueG = -1;
    uint32_t uValueH = 0;
    float fRouteMapOffset = 0.0f;
    float fValueI = 0.0f, fValueJ = 0.0f, fValueK = 0.0f, fValueL = 0.0f;
    std::vector<CTStageDataMapPoint> vMapPoints;
    std::vector<CTStageDataMapMarker> vMapMarkers;
    float fMapExtent = 0.0f;
    float fValueQ = 0.0f, fValueR = 0.0f, fValueS = 0.0f, fValueT = 0.0f;
    float fHeightDifference = 0.0f;
    float fValueM = 0.0f, fValueN = 0.0f;
    float fValueO = 0.0f, fValueP = 0.0f;
    float fStat3 = 0.0f, fStat4 = 0.0f, fStat2 = 0.0f, fStat6 = 0.0f, fStat5 = 0.0f;
    std::vector<CTStageDataProfileSample> vProfile;
    std::vector<CTStageDataSprint> vSprints;
    std::vector<CTStageDataCobblestone> vCobblestones;
    std::vector<CTStageDataRecord16> vRecords16;
    std::vector<CTStageDataRecord20> vRecords20;
    std::vector<CTStageDataSplineDescription> vSplineDescriptions;
    std::vector<CTStageDataProfileValue> vProfileValues;
    std::vector<CTStageDataNamedValue> vNamedValues;
    std::array<std::vector<CTStageDataSplineDescription>, SPLINE_TYPE_COUNT> vSplineDescriptionsByType;
    // Stream version the object was loaded from (the current version for an object built here).
    int32_t iLoadedVersion = static_cast<int32_t>(CTStream::CURRENT_VERSION);
};
