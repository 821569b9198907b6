#include "career/classification/gm2_cbonussprint.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "foundation/xmlparse.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{
struct SWord
{
    std::string_view m_sWord;
    int32_t m_iValue;
};

// The words of the rules files: sprint kinds, classification types and sources.
constexpr std::array<SWord, 21> SPRINT_KINDS{{
    {"mountain_hc", 1},          {"mountain_1", 2},         {"mountain_2", 3},         {"mountain_3", 4},
    {"mountain_4", 5},           {"sprint_bonif", 6},       {"timetrial_split", 7},    {"finish_classic", 8},
    {"finish_flat", 9},          {"finish_hill", 10},       {"finish_mountainstage", 11}, {"finish_mountain_hc", 12},
    {"finish_mountain_1", 13},   {"finish_mountain_2", 14}, {"finish_mountain_3", 15}, {"finish_race", 16},
    {"ladder_bonus", 17},        {"finish_itt", 18},        {"finish_ttt", 19},        {"finish_itt_mountain", 20},
    {"finish_mountain_4", 21},
}};
constexpr std::array<SWord, 7> CLASSIF_TYPES{{
    {"TIME", 1}, {"MOUNTAIN", 2}, {"POINTS", 3}, {"YOUNG", 4}, {"TEAM", 5}, {"MONEY", 6}, {"LADDER", 11},
}};
constexpr std::array<SWord, 4> CLASSIF_SOURCES{{{"SPRINT", 1}, {"STAGE", 2}, {"RACE", 3}, {"RACE_FINAL", 4}}};

template <size_t N>
int32_t Lookup(const std::array<SWord, N>& _aTable, std::string_view _sWord)
{
    for (const SWord& word : _aTable)
        if (word.m_sWord == _sWord)
            return word.m_iValue;
    return 0;
}

constexpr int32_t TYPE_TIME = 1;
constexpr int32_t TYPE_TEAM = 5;
constexpr int32_t TYPE_LADDER = 11;
constexpr int32_t SOURCE_SPRINT = 1;
constexpr int32_t SOURCE_STAGE = 2;
constexpr const char* FALLBACK_FILE = "defaut.xml";

std::string& DataFolder()
{
    static std::string folder = ".";
    return folder;
}

const std::vector<GM2_SSprintBonus>& NoRules()
{
    static const std::vector<GM2_SSprintBonus> none;
    return none;
}
}

GM2_CBonusSprint::GM2_CBonusSprint() = default;

void GM2_CBonusSprint::s_fn_vSetDataFolder(std::string _sFolder)
{
    DataFolder() = _sFolder.empty() ? std::string(".") : std::move(_sFolder);
}

const std::string& GM2_CBonusSprint::s_fn_sGetDataFolder()
{
    return DataFolder();
}

int32_t GM2_CBonusSprint::s_fn_iSprintKindFromString(std::string_view _sWord)
{
    return Lookup(SPRINT_KINDS, _sWord);
}

int32_t GM2_CBonusSprint::s_fn_iClassifTypeFromString(std::string_view _sWord)
{
    const int32_t type = Lookup(CLASSIF_TYPES, _sWord);
    TWK_ASSERT_AS(1, type != 0, "0", String_Printf("Invalid classification type in XML: %s", std::string(_sWord).c_str()));
    return type;
}

int32_t GM2_CBonusSprint::s_fn_iClassifSourceFromString(std::string_view _sWord)
{
    const int32_t source = Lookup(CLASSIF_SOURCES, _sWord);
    TWK_ASSERT_AS(1, source != 0, "0",
                  String_Printf("Invalid classification source in XML: %s", std::string(_sWord).c_str()));
    return source;
}

void GM2_CBonusSprint::m_fn_vFillRaceBonusStructure()
{
    GM2_SSprintBonus ladder;
    ladder.m_iSource_in = SOURCE_SPRINT;
    ladder.m_iType_in = TYPE_TIME;
    ladder.m_iSource_out = SOURCE_STAGE;
    ladder.m_iType_out = TYPE_LADDER;
    ladder.m_vecBonus = {10, 5, 3};
    m_oMapRaceBonus[KIND_LADDER_BONUS] = {ladder};
}

std::vector<GM2_SSprintBonus> GM2_CBonusSprint::s_fn_vReadSprintBonuses(const TiXmlElement& _oSprintType)
{
    std::vector<GM2_SSprintBonus> rules;
    for (const TiXmlElement* element = _oSprintType.FirstChildElement("sprint_bonus"); element != nullptr;
         element = element->NextSiblingElement("sprint_bonus"))
    {
        const char* sourceIn = element->Attribute("source_in");
        const char* typeIn = element->Attribute("type_in");
        const char* sourceOut = element->Attribute("source_out");
        const char* typeOut = element->Attribute("type_out");
        // A rule without its four words cannot be placed: skipped with a report.
        if (sourceIn == nullptr || typeIn == nullptr || sourceOut == nullptr || typeOut == nullptr)
        {
            TWK_ASSERT_AS(1, false, "sprint_bonus attributes",
                          String_Printf("A sprint bonus of line %d lacks one of source_in, type_in, source_out, "
                                        "type_out: skipped",
                                        element->Row()));
            continue;
        }
        GM2_SSprintBonus rule;
        rule.m_iSource_in = s_fn_iClassifSourceFromString(sourceIn);
        rule.m_iType_in = s_fn_iClassifTypeFromString(typeIn);
        rule.m_iSource_out = s_fn_iClassifSourceFromString(sourceOut);
        rule.m_iType_out = s_fn_iClassifTypeFromString(typeOut);
        TWK_ASSERT_AS(1, rule.m_iSource_out != SOURCE_SPRINT,
                      "stSprintBonus.m_iSource_out != STA_classification_source_SPRINT",
                      "A sprint bonus is giving bonus on a sprint classification");
        int32_t index = 0;
        for (const TiXmlElement* rank = element->FirstChildElement(); rank != nullptr;
             rank = rank->NextSiblingElement(), ++index)
        {
            const char* text = rank->Attribute("bonus");
            const int32_t bonus = text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
            if (rule.m_iType_out == TYPE_TIME || rule.m_iType_out == TYPE_TEAM)
                rule.m_vecBonus.push_back(bonus * 1000);
            else if (rule.m_iType_out == TYPE_LADDER && index < 5)
                rule.m_vecBonus.push_back(5 - index);
            else
                rule.m_vecBonus.push_back(bonus);
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

bool GM2_CBonusSprint::m_fn_bLoadXML(const std::string& _sFileName)
{
    // The name comes from the database: only a plain file name inside the rules folder.
    if (!PathString_IsPlainFileName(_sFileName))
    {
        TWK_ASSERT_AS(1, false, "bLoaded",
                      String_Printf("Failed to load classification xml file: %s (not a plain file name)",
                                    _sFileName.c_str()));
        return false;
    }
    TiXmlDocument document;
    const std::string path = DataFolder() + "/Xml/Classifications/" + _sFileName;
    const TiXmlElement* root = nullptr;
    if (XmlParse_LoadFile(document, path))
        root = document.RootElement();
    if (root == nullptr)
    {
        TWK_ASSERT_AS(1, false, "bLoaded", String_Printf("Failed to load classification xml file: %s", _sFileName.c_str()));
        return false;
    }
    for (const TiXmlElement* sprintType = root->FirstChildElement("sprint_type"); sprintType != nullptr;
         sprintType = sprintType->NextSiblingElement("sprint_type"))
    {
        const char* word = sprintType->Attribute("type");
        if (word == nullptr)
        {
            TWK_ASSERT_AS(1, false, "sprint_type type",
                          String_Printf("A sprint type of line %d has no type: skipped", sprintType->Row()));
            continue;
        }
        const int32_t kind = s_fn_iSprintKindFromString(word);
        TWK_ASSERT_AS(1, kind != 0, "0", String_Printf("Invalid sprint type in XML: %s", word));
        if (kind == KIND_LADDER_BONUS)
            continue;
        m_oMapRaceBonus.emplace(kind, s_fn_vReadSprintBonuses(*sprintType));
    }
    return true;
}

void GM2_CBonusSprint::Reload(const std::string& _sFileName)
{
    m_bDirty = true;
    m_oMapRaceBonus.clear();
    m_fn_vFillRaceBonusStructure();
    bool loaded = m_fn_bLoadXML(_sFileName);
    if (!loaded && _sFileName != FALLBACK_FILE)
        loaded = m_fn_bLoadXML(FALLBACK_FILE);
    TWK_ASSERT_AS(1, loaded, "bLoaded", "defaut.xml could not be loaded.");
}

void GM2_CBonusSprint::m_fn_vLoadForRace(int32_t _iRaceID, DBS_CDatabase* _poDatabase)
{
    if (_iRaceID == m_iRaceID)
        return;
    const char* name = DBS_CAccessor(_poDatabase, STA_race_gene_sz_classification_xml).szGet(EROW_Key, _iRaceID);
    Reload(name != nullptr ? name : "");
    m_iRaceID = _iRaceID;
    m_szXmlFile.clear();
}

void GM2_CBonusSprint::m_fn_vLoadFromXML(const std::string& _sFileName)
{
    if (_sFileName == m_szXmlFile)
        return;
    Reload(_sFileName);
    m_iRaceID = -1;
    m_szXmlFile = _sFileName;
}

const std::vector<GM2_SSprintBonus>& GM2_CBonusSprint::GetRules(int32_t _iKind) const
{
    const auto it = m_oMapRaceBonus.find(_iKind);
    return it != m_oMapRaceBonus.end() ? it->second : NoRules();
}

bool GM2_CBonusSprint::m_fn_bIsValidSprintClassif(int32_t _iKind, int32_t _iType) const
{
    const auto& rules = GetRules(_iKind);
    return std::any_of(rules.begin(), rules.end(), [&](const GM2_SSprintBonus& r) { return r.m_iType_out == _iType; });
}

int32_t GM2_CBonusSprint::m_fn_iGetBonusValue(int32_t _iKind, int32_t _iType, int32_t _iIndex) const
{
    for (const GM2_SSprintBonus& rule : GetRules(_iKind))
        if (rule.m_iType_out == _iType)
            return _iIndex >= 0 && _iIndex < static_cast<int32_t>(rule.m_vecBonus.size())
                       ? rule.m_vecBonus[static_cast<size_t>(_iIndex)]
                       : 0;
    return 0;
}

bool GM2_CBonusSprint::m_fn_bHasBonus(int32_t _iKind, int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut) const
{
    const auto& rules = GetRules(_iKind);
    return std::any_of(rules.begin(), rules.end(), [&](const GM2_SSprintBonus& r) {
        return r.m_iType_in == _iTypeIn && r.m_iSource_out == _iSourceOut && r.m_iType_out == _iTypeOut;
    });
}

void GM2_CBonusSprint::m_fn_vFindBonusList(int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut)
{
    m_iListTypeIn = _iTypeIn;
    m_iListSourceOut = _iSourceOut;
    m_iListTypeOut = _iTypeOut;
    m_viBonusList.clear();
    for (const auto& [kind, rules] : m_oMapRaceBonus)
    {
        const auto it = std::find_if(rules.begin(), rules.end(), [&](const GM2_SSprintBonus& r) {
            return r.m_iType_in == _iTypeIn && r.m_iSource_out == _iSourceOut && r.m_iType_out == _iTypeOut;
        });
        if (it != rules.end())
        {
            m_viBonusList = it->m_vecBonus;
            break;
        }
    }
    m_bDirty = false;
}

int32_t GM2_CBonusSprint::m_fn_iGetBonusCount(int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut)
{
    if (m_bDirty || _iTypeIn != m_iListTypeIn || _iSourceOut != m_iListSourceOut || _iTypeOut != m_iListTypeOut)
        m_fn_vFindBonusList(_iTypeIn, _iSourceOut, _iTypeOut);
    return static_cast<int32_t>(m_viBonusList.size());
}

int32_t GM2_CBonusSprint::m_fn_iGetBonusValueInRace(int32_t _iTypeIn, int32_t _iSourceOut, int32_t _iTypeOut,
                                                    int32_t _iIndex)
{
    const int32_t count = m_fn_iGetBonusCount(_iTypeIn, _iSourceOut, _iTypeOut);
    return _iIndex >= 0 && _iIndex < count ? m_viBonusList[static_cast<size_t>(_iIndex)] : 0;
}

int32_t GM2_CBonusSprint::m_fn_iGetMaxSprintBonus(int32_t _iKind) const
{
    int32_t best = 0;
    for (const GM2_SSprintBonus& rule : GetRules(_iKind))
        if (rule.m_iSource_in == SOURCE_SPRINT)
            best = std::max(best, static_cast<int32_t>(rule.m_vecBonus.size()));
    return best;
}
