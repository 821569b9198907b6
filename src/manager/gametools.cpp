#include "manager/gametools.h"

#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "platform/open_url.h"

#include <cmath>

namespace
{
DBS_CDatabase* Client()
{
    return RegSignal_GetClientDatabase::Fire();
}

int32_t ReadInt(int32_t _iColumn, int32_t _iKey)
{
    return DBS_CAccessor(Client(), _iColumn).iGet(EROW_Key, _iKey);
}

float ReadFloat(int32_t _iColumn, int32_t _iKey)
{
    return DBS_CAccessor(Client(), _iColumn).fGet(EROW_Key, _iKey);
}

int32_t Carac(int32_t _iCyclistId, int32_t _eCarac)
{
    return RegSignal_GetCyclistCarac::Fire(_iCyclistId, _eCarac);
}

// Rider-type bonus by main rider type 1..7 and race group, columns D, A, B, C (min equals max).
constexpr float s_afRiderTypeBonus[7][4] = {
    {-2, 0, 2, -5}, {-2, 0, 2, -5}, {0, 0, 0, -2}, {2, 0, -5, 0}, {0, 0, 2, -2}, {2, 0, -5, 5}, {5, 0, -1, 2},
};

int32_t GroupColumn(char _cGroup)
{
    switch (_cGroup)
    {
    case 'A': return 1;
    case 'B': return 2;
    case 'C': return 3;
    default: return 0;
    }
}

// Race-load bonus by level 0..6.
constexpr float s_afRaceLoadBonus[7] = {2.0f, 1.0f, 0.5f, 0.0f, -1.0f, -2.0f, -4.0f};
}

char Tools_GetRaceGroup(int32_t _iTypeOfTour)
{
    static constexpr char s_acGroups[19] = {0,   'A', 'A', 'B', 'A', 'A', 'C', 'D', 'D', 'A',
                                            'B', 'C', 'C', 'D', 'B', 'D', 'D', 'C', 'B'};
    return (_iTypeOfTour >= 1 && _iTypeOfTour <= 18) ? s_acGroups[_iTypeOfTour] : 0;
}

float Tools_fGetRosterRegistrationScore(int32_t _iCyclistId, int32_t _iRaceId)
{
    const float carac = Tools_fGetTourCaracScore(_iCyclistId, _iRaceId);
    const int32_t home = Tools_iGetHomeRaceBonus(_iCyclistId, _iRaceId);
    const float load = Tools_fGetRaceLoadBonus(_iCyclistId);
    const float riderType = Tools_fGetRiderTypeBonus(_iCyclistId, _iRaceId);
    const float score = static_cast<float>(home) + carac + load + riderType;
    TWK_ASSERT_AS(2, score < 150.0f, "fScore < 150",
                  String_Printf("Cyclist score %d, for his registration to the roster, is too high (%f)", _iCyclistId,
                                static_cast<double>(score)));
    return score;
}

float Tools_fGetTourCaracScore(int32_t _iCyclistId, int32_t _iRaceId)
{
    const int32_t typeOfTour = ReadInt(STA_race_fkIDtype_tour, _iRaceId);
    const int32_t plain = Carac(_iCyclistId, ECarac_PL);
    const int32_t sprint = Carac(_iCyclistId, ECarac_SP);
    const int32_t mountain = Carac(_iCyclistId, ECarac_MO);
    const int32_t hill = Carac(_iCyclistId, ECarac_HI);
    const int32_t cobble = Carac(_iCyclistId, ECarac_PAV);
    switch (Tools_GetRaceGroup(typeOfTour))
    {
    case 'A': return static_cast<float>(mountain + hill + sprint + plain) * 0.25f;
    case 'B': return static_cast<float>(mountain + hill) * 0.5f;
    case 'C': return static_cast<float>(plain + 2 * cobble) / 3.0f;
    case 'D': return static_cast<float>(sprint + 3 * plain) * 0.25f;
    default: TWK_ASSERT_AS(2, false, "falsex", "Type Tour inconnu, wtf ??"); return 0.0f;
    }
}

int32_t Tools_iGetHomeRaceBonus(int32_t _iCyclistId, int32_t _iRaceId)
{
    const int32_t region = ReadInt(DYN_cyclist_fkIDregion, _iCyclistId);
    const int32_t raceCountry = ReadInt(STA_race_fkIDcountry, _iRaceId);
    const int32_t teamCountry = ReadInt(DYN_team_fkIDcountry, ReadInt(DYN_cyclist_fkIDteam, _iCyclistId));
    const int32_t r = RegSignal_CompareRegions::Fire(region, raceCountry);
    if (raceCountry == teamCountry)
        return r == 3 ? 5 : r == 2 ? 3 : 0;
    return r == 3 ? 10 : r == 2 ? 8 : 0;
}

float Tools_fGetRaceLoadBonus(int32_t _iCyclistId)
{
    const int32_t level = ReadInt(DYN_cyclist_value_i_race_load_class, _iCyclistId);
    return (level >= 0 && level <= 6) ? s_afRaceLoadBonus[level] : 0.0f;
}

float Tools_fGetRiderTypeBonus(int32_t _iCyclistId, int32_t _iRaceId)
{
    const int32_t type = RegSignal_GetCyclistMainRiderType::Fire(_iCyclistId);
    const char group = Tools_GetRaceGroup(ReadInt(STA_race_fkIDtype_tour, _iRaceId));
    TWK_ASSERT_AS(2, group != 0, "falsex", "Type Tour inconnu, wtf ??");
    int32_t row = type - 1;
    if (type < 1 || type > 7)
    {
        TWK_ASSERT_AS(2, false, "falsex>0", "Type rider pas pris en compte");
        row = 0;
    }
    const float bonus = s_afRiderTypeBonus[row][GroupColumn(group)];
    return s_fn_poGetRandomGenerator()->fGetFloat(bonus, bonus);
}

float Tools_fGetRaceTypeScore(int32_t _iCyclistId, int32_t _iRaceId)
{
    const int32_t type = ReadInt(STA_race_fkIDtype_tour, _iRaceId);
    const float mountain = static_cast<float>(ReadInt(DYN_cyclist_charac_i_mountain, _iCyclistId));
    const float hill = static_cast<float>(ReadInt(DYN_cyclist_charac_i_hill, _iCyclistId));
    const float recuperation = static_cast<float>(ReadInt(DYN_cyclist_charac_i_recuperation, _iCyclistId));
    const float timetrial = static_cast<float>(ReadInt(DYN_cyclist_charac_i_timetrial, _iCyclistId));
    const float cobble = static_cast<float>(ReadInt(DYN_cyclist_charac_i_cobble, _iCyclistId));
    const float sprint = static_cast<float>(ReadInt(DYN_cyclist_charac_i_sprint, _iCyclistId));
    const float plain = static_cast<float>(ReadInt(DYN_cyclist_charac_i_plain, _iCyclistId));
    const float prologue = static_cast<float>(ReadInt(DYN_cyclist_charac_i_prologue, _iCyclistId));
    if (type == 0)
    {
        TWK_ASSERT_AS(2, false, "iTypeTour!=0", "La course est un tour mais fkIDtype_tour est nul.");
        return hill + mountain + recuperation + timetrial + cobble + sprint + plain;
    }
    const struct
    {
        int32_t column;
        float value;
    } weights[] = {{STA_type_tour_value_f_mountain, mountain}, {STA_type_tour_value_f_hill, hill},
                   {STA_type_tour_value_f_recuperation, recuperation}, {STA_type_tour_value_f_timetrial, timetrial},
                   {STA_type_tour_value_f_cobble, cobble}, {STA_type_tour_value_f_sprint, sprint},
                   {STA_type_tour_value_f_plain, plain}, {STA_type_tour_value_f_grand_tour, prologue}};
    float score = 0.0f;
    for (const auto& w : weights)
        score += ReadFloat(w.column, type) * w.value;
    return score;
}

int32_t Tools_iGetRaceCyclistByTeam(DBS_CDatabase* _poDatabase, int32_t _iRaceId, int32_t _iFlag)
{
    const int32_t rules = DBS_CAccessor(_poDatabase, STA_race_rules_fkIDrace).iFind(EROW_Key, _iRaceId);
    const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    if (_iFlag == 0)
        return rules > 0 ? DBS_CAccessor(_poDatabase, STA_race_rules_value_i_min_cyclists).iGet(EROW_Key, rules)
                         : DBS_CAccessor(_poDatabase, STA_UCI_class_value_i_num_riders).iGet(EROW_Key, uciClass);
    const int32_t size = rules > 0 ? DBS_CAccessor(_poDatabase, STA_race_rules_value_i_max_cyclists).iGet(EROW_Key, rules)
                                   : DBS_CAccessor(_poDatabase, STA_UCI_class_value_i_max_riders).iGet(EROW_Key, uciClass);
    return size > 8 ? 9 : size;
}

float Tools_fRoundSalary(float _fAmount)
{
    const float step = _fAmount < 50000.0f ? 500.0f : 1000.0f;
    return std::floor(_fAmount / step) * step;
}

bool Tools_bIsIdInRange(uint32_t _uiId)
{
    return _uiId >= 1 && _uiId <= 999;
}

std::map<std::string, std::string>& Tools_GetHelpPages()
{
    static std::map<std::string, std::string> s_mapPages;
    return s_mapPages;
}

std::list<std::string> Tools_SplitPagePath(const std::string& _sPath)
{
    std::list<std::string> parts;
    size_t start = 0;
    while (start <= _sPath.size())
    {
        const size_t slash = _sPath.find('/', start);
        const size_t end = slash == std::string::npos ? _sPath.size() : slash;
        if (end > start)
            parts.push_front(_sPath.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

bool Tools_OpenHelpPage(const std::string& _sPagePath)
{
    const std::map<std::string, std::string>& pages = Tools_GetHelpPages();
    auto found = pages.find(_sPagePath);
    if (found == pages.end())
        for (const std::string& part : Tools_SplitPagePath(_sPagePath))
            if ((found = pages.find(part)) != pages.end())
                break;
    if (found == pages.end())
        found = pages.find("default");
    if (found == pages.end())
        return false;
    return Platform_IsWebUrl(found->second) && Platform_OpenUrl(found->second);
}
