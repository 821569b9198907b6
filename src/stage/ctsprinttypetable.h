#pragma once
// The descriptions of the kinds of sprint every stage shares, read from the sprint description
// file ("3D/Sprints/Sprints.xml" under the data root).
//
// The file's top element is "Root"; "StatFinishOffest" holds the finish clearance (default 200
// m); each child node of "Sprints" (every node counts, comments included: such a node gives a
// default description under the empty name) is one description, stored under its "Name" (a
// later description of the same name replaces an earlier one). Values are the first word of a
// child element's text; a missing element gives the default; the six booleans and
// "LineHorizontal" are true only for the text "true". "Dummy%dLane" and "Line%dLane" (1..5)
// add lane-specific names unless they read "Undefined". The categories of a description come
// from "Root/Categories/<its Type text>": every child node gives one category (its first word,
// "Unknown" when it has none). A flag's "ScaledPosition" of "true" or "1" divides its
// "Position" by 10.
//
// A missing or unreadable file leaves the table empty with the default clearance; Find then
// gives a default description (type 0, no names). The sprint geometry (cut from the shared scene
// file) belongs to the 3D layer and is not built here.
#include "stage/ctsprinttype.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TiXmlNode;

struct CTSprintLaneGeometry
{
    std::string strName;
    uint32_t uLaneCount = 0;
};

struct CTSprintFlagInfo
{
    std::string strName;
    float fPosition = 0.0f; // metres along the race path, negative before the parent
};

struct CTSprintTypeInfo
{
    std::string strName;
    std::vector<CTSprintLaneGeometry> vLaneDummies;
    std::string strDummy;
    CTSprintType eType = CTSprintType_None;
    std::vector<CTSprintFlagInfo> vFlags;
    bool bHidden = false;
    bool bHorizontal = false;
    bool bOwnRotation = false;
    bool bLimitPositionMin = false;
    bool bLimitPositionMax = false;
    bool bMovable = false;
    std::vector<CTSprintCategory> vCategories;
    std::string strLine;
    std::vector<CTSprintLaneGeometry> vLaneLines;
    float fLineOffset = 0.2f;
    bool bLineHorizontal = false;
    float fVerticalOffset = 0.0f;
    float fSplineOffset = 0.0f;
    float fClimbStartHeight = 1.203f;
    float fClimbFlatLength = 1.0f;
    float fClimbSlopeLength = 3.6509f;

    bool IsStart() const { return CTIsStartSprintType(eType); }
    bool IsFinish() const { return CTIsFinishSprintType(eType); }
    bool HasLine() const { return !strLine.empty() || !vLaneLines.empty(); }
    // The name for a lane count: the entry for exactly n, else the nearest larger lane count,
    // else the largest smaller one; the fallback when the list is empty.
    std::string GetDummyName(uint32_t _uLaneCount) const;
    std::string GetLineName(uint32_t _uLaneCount) const;
    static std::string ChooseLaneName(const std::vector<CTSprintLaneGeometry>& _vList, const std::string& _sFallback,
                                      uint32_t _uLaneCount);
};

class CTSprintTypeTable
{
public:
    static constexpr const char* DESCRIPTION_FILE = "3D/Sprints/Sprints.xml";
    static constexpr float DEFAULT_FINISH_CLEARANCE = 200.0f;

    // An empty table; LoadXML fills it.
    CTSprintTypeTable() = default;
    // Builds the table from the description file under the data root.
    explicit CTSprintTypeTable(const std::string& _sDataRoot);
    virtual ~CTSprintTypeTable() = default;

    // Reads a description file; false (table unchanged) when it cannot be read or parsed.
    bool LoadXML(const std::string& _sPath);
    bool LoadXmlText(std::string_view _sText);

    // A copy of the description of that name, or a default description.
    CTSprintTypeInfo Find(const std::string& _sName) const;
    float GetFinishClearance() const { return m_fFinishClearance; }
    const std::map<std::string, CTSprintTypeInfo>& GetDescriptions() const { return m_oDescriptions; }

private:
    std::map<std::string, CTSprintTypeInfo> m_oDescriptions;
    float m_fFinishClearance = DEFAULT_FINISH_CLEARANCE;
};
