#pragma once
// The stage configuration: the quality switches and detail levels that decide how much of a
// stage is built and shown, and which sprint kinds a stage keeps.
//
// At most one configuration is current (a process-wide pointer, possibly null): constructing one
// from a file makes it current, destroying the current one clears the pointer. Readers test the
// pointer and read the items directly; with no current configuration the sprint filters keep
// every record.
//
// The configuration file is XML with the root element "StageConfiguration"; each item is a child
// element named like the item, its text the value ("ID" and "Name" hold the identifier and the
// name). A switch is true only for the text "true" (lower case, so "1" and "True" are false); a
// level is an unsigned number limited to its maximum (a larger value, or a negative text read as
// a large unsigned one, becomes the maximum). Missing items keep their defaults; a missing or
// malformed file leaves every default, silently.
//
// The switch and level tables in ctstageconfiguration.cpp are the only description of the items:
// names, defaults, maxima; reading, resetting and the tests walk them.
//
// Applying a configuration to a built stage and reading the road colours need the 3D stage,
// which this layer does not build yet.
#include <cstdint>
#include <string>
#include <string_view>

class TiXmlElement;

struct CTStageConfigurationItems
{
    uint32_t uID = 0;
    std::string strName = "Custom";
    // Switches, in declared order.
    bool Fog = true;
    bool Precipitation = true;
    bool Cloud = true;
    bool Reflection = true;
    bool RoadBorder = true;
    bool RoadTag = true;
    bool Sky = true;
    bool IsolatedAnimation = true;
    bool WaterGeneration = true;
    bool BuildLandscape = true;
    bool MotionBlur = false;
    bool DepthOfField = false;
    bool MLAA = false;
    bool ProfessionalCyclist = true;
    bool SpecialEquipmentTexture = true;
    bool CursorHardware = false;
    bool Shafts = false;
    bool IntermediateSprints = true;
    bool LadderSprints = true;
    bool BuildCyclistTexture = true;
    // Levels, in declared order.
    uint32_t Shadow = 3;
    uint32_t Vegetation = 3;
    uint32_t Audience = 4;
    uint32_t Road = 1;
    uint32_t City = 4;
    uint32_t Landscape = 3;
    uint32_t Isolated = 2;
    uint32_t ImageFiltering = 0;
    uint32_t ColorFiltering = 0;

    bool operator==(const CTStageConfigurationItems&) const = default;
};

struct CTStageConfigurationSwitch
{
    const char* szName;
    bool CTStageConfigurationItems::*pMember;
};

struct CTStageConfigurationLevel
{
    const char* szName;
    uint32_t CTStageConfigurationItems::*pMember;
    uint32_t uMaximum;
};

extern const CTStageConfigurationSwitch g_aCTStageConfigurationSwitches[20];
extern const CTStageConfigurationLevel g_aCTStageConfigurationLevels[9];

class CTStageConfiguration
{
public:
    // The defaults, not current.
    CTStageConfiguration();
    // Makes this configuration current, sets the defaults, then reads the file (LoadFile).
    explicit CTStageConfiguration(const std::string& _sPath);
    virtual ~CTStageConfiguration();
    CTStageConfiguration(const CTStageConfiguration&) = delete;
    CTStageConfiguration& operator=(const CTStageConfiguration&) = delete;

    static CTStageConfiguration* GetCurrent();
    // Makes a configuration current (null: none). Also the reset hook of the tests.
    static void SetCurrent(CTStageConfiguration* _poConfiguration);

    void ResetToDefaults();
    static void GetDefaults(CTStageConfigurationItems& _oOut);
    // Parses the element into the output, starting from the defaults.
    static void ReadXml(const TiXmlElement* _poElement, CTStageConfigurationItems& _oOut);
    // Parses an XML text (root "StageConfiguration") into the output; false (output untouched)
    // when it does not parse or has no such root.
    static bool ReadXmlText(std::string_view _sText, CTStageConfigurationItems& _oOut);
    // Resets to the defaults, then reads the file when it opens and parses.
    void LoadFile(const std::string& _sPath);

    CTStageConfigurationItems m_oItems;
};

// True when a current configuration filters this sprint type out (stage data, shown sprints).
bool CTStageConfigurationDropsSprintType(int32_t _iType);
