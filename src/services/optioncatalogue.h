#pragma once
// The game's options, one row each: the only description of an option. The options manager
// builds its options from it (name index, option table, stage slot maps), the reader and writer
// of the option files walk it, the clamp and the console read its bounds and flags, and the
// default and safe-mode option files are written from it (OptionCatalogue_WriteDefaultsXml).
//
// Bounds are texts handed to the option's constructor; "" means the kind's own bound. A default
// is the text the defaults file holds for the option ("Option_Language" holds a language name,
// turned into its key when read); a safe-mode default of null is the same as the default.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class eOptionKind : uint8_t
{
    Int,
    Float,
    Text,
};

// Where a graphics option is mirrored in the stage configuration.
enum class eStageSlot : uint8_t
{
    None,
    Level,  // a quality level, capped at the level's maximum
    Switch, // a boolean switch: on when the value is above 0
};

// Row flags.
constexpr uint8_t OPTION_SAVED = 1;   // written to the user's option file
constexpr uint8_t OPTION_CONSOLE = 2; // read and set by the console's "options" group

struct cOptionRow
{
    int32_t iId;
    const char* szName;
    eOptionKind eKind;
    const char* szMin;
    const char* szMax;
    eStageSlot eSlot;
    int8_t iSlotIndex;
    const char* szDefault;
    const char* szSafeDefault;
    uint8_t uiFlags;
    const char* szHelp;
};

constexpr int32_t OPTION_COUNT = 72;
// Option ids the services read by number.
enum eOptionId : int32_t
{
    OPTION_HardwareInfo = 0,
    OPTION_AutoPreset = 1,
    OPTION_CurrentPreset = 2,
    OPTION_Graph_MotionBlur = 19,
    OPTION_Graph_Antialiasing = 36,
    OPTION_Graph_Anisotropy = 37,
    OPTION_Graph_Textures = 38,
    OPTION_Graph_LOD = 39,
    OPTION_Graph_CursorHardware = 42,
    OPTION_Sound_FX = 50,
    OPTION_Sound_Music = 51,
    OPTION_Sound_Comments = 52,
    OPTION_Language = 56,
    OPTION_HW_Adapter = 71,
    OPTION_HW_FullScreen = 72,
    OPTION_HW_ResolutionWidth = 73,
    OPTION_HW_ResolutionHeight = 74,
    OPTION_HW_BitDepth = 75,
    OPTION_HW_VSync = 76,
    OPTION_Lng = 83,
    OPTION_ChoosePack = 84,
};

const std::array<cOptionRow, OPTION_COUNT>& OptionCatalogue_GetRows();
// The row of an id or a name; null when there is none.
const cOptionRow* OptionCatalogue_FindRow(int32_t _iId);
const cOptionRow* OptionCatalogue_FindRow(std::string_view _sName);

// The stage configuration's quality levels and switches (stage/ctstageconfiguration.h holds them,
// with the levels' maxima, in index order).
constexpr int32_t STAGE_LEVEL_COUNT = 9;
constexpr int32_t STAGE_SWITCH_COUNT = 20;

// The defaults file (or, with _bSafeMode, the safe-mode file) as the game data ships it: root
// "Options", one element per option in id order holding its default text. Written atomically.
std::string OptionCatalogue_DefaultsXmlText(bool _bSafeMode);
bool OptionCatalogue_WriteDefaultsXml(const std::string& _sPath, bool _bSafeMode);
