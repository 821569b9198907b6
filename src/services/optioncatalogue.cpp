#include "services/optioncatalogue.h"

#include "services/services_xml.h"

#include <algorithm>

namespace
{
using K = eOptionKind;
using S = eStageSlot;
constexpr uint8_t SV = OPTION_SAVED;
constexpr uint8_t CS = OPTION_SAVED | OPTION_CONSOLE;

// clang-format off
constexpr std::array<cOptionRow, OPTION_COUNT> ROWS = {{
    {0,  "Option_HardwareInfo",                  K::Text,  "",    "",    S::None,   -1, "",         nullptr, SV, "key of the machine's hardware summary"},
    {1,  "Option_AutoPreset",                    K::Int,   "",    "",    S::None,   -1, "0",        nullptr, SV, "graphics preset chosen from the hardware"},
    {2,  "Option_CurrentPreset",                 K::Int,   "",    "",    S::None,   -1, "0",        nullptr, SV, "graphics preset applied last (0 = best)"},
    {10, "Option_Graph_Shadow",                  K::Int,   "0",   "3",   S::Level,   0, "2",        "0",     SV, "shadow quality"},
    {11, "Option_Graph_Vegetation",              K::Int,   "0",   "3",   S::Level,   1, "2",        "0",     SV, "vegetation quality"},
    {12, "Option_Graph_Audience",                K::Int,   "0",   "1",   S::Level,   2, "1",        "0",     SV, "audience quality"},
    {13, "Option_Graph_Landscape",               K::Int,   "0",   "3",   S::Level,   5, "2",        "0",     SV, "landscape quality"},
    {14, "Option_Graph_Road",                    K::Int,   "0",   "1",   S::Level,   3, "1",        "0",     SV, "road quality"},
    {15, "Option_Graph_City",                    K::Int,   "0",   "4",   S::Level,   4, "3",        "0",     SV, "city quality"},
    {16, "Option_Graph_Isolated",                K::Int,   "0",   "2",   S::Level,   6, "1",        "0",     SV, "isolated objects quality"},
    {17, "Option_Graph_Reflection",              K::Int,   "0",   "1",   S::Switch,  3, "1",        "0",     SV, "reflections"},
    {18, "Option_Graph_RoadBorder",              K::Int,   "0",   "1",   S::Switch,  4, "1",        "0",     SV, "road borders"},
    {19, "Option_Graph_MotionBlur",              K::Int,   "0",   "1",   S::Switch, 10, "0",        "0",     SV, "motion blur (excludes anti-aliasing)"},
    {20, "Option_Graph_DepthOfField",            K::Int,   "0",   "1",   S::Switch, 11, "1",        "0",     SV, "depth of field"},
    {21, "Option_Graph_Cloud",                   K::Int,   "0",   "1",   S::Switch,  2, "1",        "0",     SV, "clouds"},
    {22, "Option_Graph_ProfessionalCyclist",     K::Int,   "0",   "1",   S::Switch, 13, "1",        "0",     SV, "detailed riders"},
    {23, "Option_Graph_MLAA",                    K::Int,   "0",   "1",   S::Switch, 12, "0",        "0",     SV, "morphological anti-aliasing"},
    {24, "Option_Graph_ImageFiltering",          K::Int,   "0",   "3",   S::Level,   7, "2",        "0",     SV, "image filtering level"},
    {25, "Option_Graph_ColorFiltering",          K::Int,   "0",   "5",   S::Level,   8, "0",        "0",     SV, "colour filter"},
    {26, "Option_Graph_Fog",                     K::Int,   "0",   "1",   S::Switch,  0, "1",        "0",     SV, "fog"},
    {27, "Option_Graph_Precipitation",           K::Int,   "0",   "1",   S::Switch,  1, "1",        "0",     SV, "rain and snow"},
    {28, "Option_Graph_RoadTag",                 K::Int,   "0",   "1",   S::Switch,  5, "1",        "0",     SV, "road paintings"},
    {29, "Option_Graph_Sky",                     K::Int,   "0",   "1",   S::Switch,  6, "1",        "0",     SV, "detailed sky"},
    {30, "Option_Graph_IsolatedAnimation",       K::Int,   "0",   "1",   S::Switch,  7, "1",        "0",     SV, "animated isolated objects"},
    {31, "Option_Graph_WaterGeneration",         K::Int,   "0",   "1",   S::Switch,  8, "1",        "0",     SV, "water"},
    {32, "Option_Graph_BuildLandscape",          K::Int,   "0",   "1",   S::Switch,  9, "1",        "0",     SV, "landscape building"},
    {33, "Option_Graph_SpecialEquipmentTexture", K::Int,   "0",   "1",   S::Switch, 14, "1",        "0",     SV, "special equipment textures"},
    {34, "Option_Graph_BuildCyclistTexture",     K::Int,   "0",   "1",   S::Switch, 19, "1",        "0",     SV, "composed rider textures"},
    {36, "Option_Graph_Antialiasing",            K::Int,   "0",   "8",   S::None,   -1, "2",        "0",     SV, "anti-aliasing samples (excludes motion blur)"},
    {37, "Option_Graph_Anisotropy",              K::Int,   "0",   "16",  S::None,   -1, "4",        "0",     SV, "anisotropic filtering"},
    {38, "Option_Graph_Textures",                K::Int,   "3",   "0",   S::None,   -1, "0",        "3",     SV, "texture reduction (0 = full size)"},
    {39, "Option_Graph_LOD",                     K::Int,   "0",   "1",   S::None,   -1, "1",        "0",     SV, "level of detail"},
    {40, "Option_Graph_Shafts",                  K::Int,   "0",   "1",   S::Switch, 16, "1",        "0",     SV, "light shafts"},
    {42, "Option_Graph_CursorHardware",          K::Int,   "0",   "1",   S::None,   -1, "1",        "0",     SV, "hardware cursor"},
    {50, "Option_Sound_FX",                      K::Int,   "0",   "100", S::None,   -1, "80",       nullptr, SV, "menu effects volume"},
    {51, "Option_Sound_Music",                   K::Int,   "0",   "100", S::None,   -1, "60",       nullptr, SV, "menu music volume"},
    {52, "Option_Sound_Comments",                K::Int,   "0",   "100", S::None,   -1, "80",       nullptr, SV, "menu commentary volume"},
    {53, "Option_Sound_InRace_FX",               K::Int,   "0",   "100", S::None,   -1, "80",       nullptr, SV, "race effects volume"},
    {54, "Option_Sound_InRace_Music",            K::Int,   "0",   "100", S::None,   -1, "40",       nullptr, SV, "race music volume"},
    {55, "Option_Sound_InRace_Comments",         K::Int,   "0",   "100", S::None,   -1, "80",       nullptr, SV, "race commentary volume"},
    {56, "Option_Language",                      K::Int,   "",    "",    S::None,   -1, "English",  nullptr, SV, "language key (a language name in the defaults file)"},
    {57, "Option_RaceDifficulty",                K::Int,   "",    "",    S::None,   -1, "1",        nullptr, SV, "race difficulty"},
    {58, "Option_RaceAutoPause",                 K::Int,   "0",   "1",   S::None,   -1, "1",        nullptr, SV, "pause on race events"},
    {59, "Option_Multi_NoSensations",            K::Int,   "0",   "1",   S::None,   -1, "0",        nullptr, SV, "multiplayer without day feelings"},
    {60, "Option_PassiveAI",                     K::Int,   "0",   "1",   S::None,   -1, "0",        nullptr, SV, "passive computer teams"},
    {61, "Option_OneOff_RandomFitness",          K::Int,   "0",   "1",   S::None,   -1, "0",        nullptr, SV, "random fitness in one-off races"},
    {62, "Option_Career_CaracsEvo",              K::Float, "0.0", "1.0", S::None,   -1, "0.5",      nullptr, SV, "characteristics evolution rate"},
    {63, "Option_Career_RandomInit",             K::Int,   "0",   "1",   S::None,   -1, "0",        nullptr, SV, "random career start"},
    {64, "Option_Replay",                        K::Int,   "0",   "",    S::None,   -1, "1",        nullptr, SV, "replay recording"},
    {65, "Option_HudScale",                      K::Float, "",    "",    S::None,   -1, "1.0",      nullptr, SV, "race display scale"},
    {66, "Option_SourceDatabase",                K::Text,  "",    "",    S::None,   -1, "OfficialRelease", nullptr, SV, "database a new career starts from"},
    {67, "Option_Career_PrizeCoeff",             K::Float, "0.0", "5.0", S::None,   -1, "1.0",      nullptr, SV, "prize money factor"},
    {68, "Option_FallFrequency",                 K::Float, "0.0", "3.0", S::None,   -1, "1.0",      nullptr, SV, "crash frequency factor"},
    {69, "Option_Notification",                  K::Int,   "0",   "127", S::None,   -1, "127",      nullptr, SV, "notification kinds shown (bit set)"},
    {70, "Option_PauseAtStartOfRace",            K::Int,   "0",   "1",   S::None,   -1, "1",        nullptr, SV, "pause at the start of a race"},
    {71, "Option_HW_Adapter",                    K::Int,   "0",   "",    S::None,   -1, "0",        nullptr, SV, "display adapter"},
    {72, "Option_HW_FullScreen",                 K::Int,   "0",   "1",   S::None,   -1, "1",        "0",     SV, "full screen"},
    {73, "Option_HW_ResolutionWidth",            K::Int,   "",    "",    S::None,   -1, "1280",     nullptr, SV, "display width"},
    {74, "Option_HW_ResolutionHeight",           K::Int,   "",    "",    S::None,   -1, "720",      nullptr, SV, "display height"},
    {75, "Option_HW_BitDepth",                   K::Int,   "",    "",    S::None,   -1, "32",       nullptr, SV, "colour depth"},
    {76, "Option_HW_VSync",                      K::Int,   "0",   "1",   S::None,   -1, "1",        nullptr, SV, "vertical synchronisation"},
    {77, "Option_Camera_Rho",                    K::Float, "",    "",    S::None,   -1, "25.0",     nullptr, SV, "race camera distance"},
    {78, "Option_Camera_Phi",                    K::Float, "",    "",    S::None,   -1, "0.35",     nullptr, SV, "race camera height angle"},
    {79, "Option_Camera_Theta",                  K::Float, "",    "",    S::None,   -1, "0.0",      nullptr, SV, "race camera side angle"},
    {80, "Option_Camera_ProCyclist_Rho",         K::Float, "",    "",    S::None,   -1, "12.0",     nullptr, SV, "rider camera distance"},
    {81, "Option_Camera_ProCyclist_Phi",         K::Float, "",    "",    S::None,   -1, "0.25",     nullptr, SV, "rider camera height angle"},
    {82, "Option_Camera_ProCyclist_Theta",       K::Float, "",    "",    S::None,   -1, "0.0",      nullptr, SV, "rider camera side angle"},
    {83, "Option_Lng",                           K::Int,   "",    "",    S::None,   -1, "83",       nullptr, SV, "83 plus the bit field of the languages on offer"},
    {84, "Option_ChoosePack",                    K::Int,   "0",   "1",   S::None,   -1, "1",        nullptr, SV, "ask for a content pack at start"},
    {85, "Option_Career_Sponsor_Confidence_Results",       K::Float, "", "", S::None, -1, "1.0", nullptr, CS, "sponsor confidence factor for results"},
    {86, "Option_Career_Sponsor_Confidence_Participation", K::Float, "", "", S::None, -1, "1.0", nullptr, CS, "sponsor confidence factor for participation"},
    {87, "Option_Career_Sponsor_Confidence_Effectif",      K::Float, "", "", S::None, -1, "1.0", nullptr, CS, "sponsor confidence factor for the squad"},
}};
// clang-format on

constexpr bool RowsAreOrderedAndSlotted()
{
    for (size_t i = 0; i < ROWS.size(); ++i)
    {
        if (i > 0 && ROWS[i - 1].iId >= ROWS[i].iId)
            return false;
        const cOptionRow& r = ROWS[i];
        if (r.eSlot == eStageSlot::Level && (r.iSlotIndex < 0 || r.iSlotIndex >= STAGE_LEVEL_COUNT))
            return false;
        if (r.eSlot == eStageSlot::Switch && (r.iSlotIndex < 0 || r.iSlotIndex >= STAGE_SWITCH_COUNT))
            return false;
        if (r.eSlot == eStageSlot::None && r.iSlotIndex != -1)
            return false;
        if (r.szDefault == nullptr || r.szName == nullptr || r.szHelp == nullptr)
            return false;
    }
    return true;
}
static_assert(RowsAreOrderedAndSlotted(), "option rows are in ascending id order with valid stage slots");
}  // namespace

const std::array<cOptionRow, OPTION_COUNT>& OptionCatalogue_GetRows()
{
    return ROWS;
}

const cOptionRow* OptionCatalogue_FindRow(int32_t _iId)
{
    auto it = std::lower_bound(ROWS.begin(), ROWS.end(), _iId, [](const cOptionRow& r, int32_t id) { return r.iId < id; });
    return (it != ROWS.end() && it->iId == _iId) ? &*it : nullptr;
}

const cOptionRow* OptionCatalogue_FindRow(std::string_view _sName)
{
    for (const cOptionRow& r : ROWS)
        if (_sName == r.szName)
            return &r;
    return nullptr;
}

std::string OptionCatalogue_DefaultsXmlText(bool _bSafeMode)
{
    TiXmlDocument oDocument;
    TiXmlElement* poRoot = oDocument.InsertEndChild(TiXmlElement("Options"))->ToElement();
    for (const cOptionRow& r : ROWS)
    {
        TiXmlElement oElement(r.szName);
        const char* szText = (_bSafeMode && r.szSafeDefault != nullptr) ? r.szSafeDefault : r.szDefault;
        if (szText[0] != '\0')
            oElement.InsertEndChild(TiXmlText(szText));
        poRoot->InsertEndChild(oElement);
    }
    return Services_XmlToText(oDocument);
}

bool OptionCatalogue_WriteDefaultsXml(const std::string& _sPath, bool _bSafeMode)
{
    return Services_SaveText(_sPath, OptionCatalogue_DefaultsXmlText(_bSafeMode));
}
