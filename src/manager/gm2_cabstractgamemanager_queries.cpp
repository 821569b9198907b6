// Small rules several processes, the race code and the scripts share: team caps of a race,
// regions and their countries, sponsor ties to a region, team sizes, the bash fatigue curve and
// the short display name of a new rider. Each reads the game database and keeps no state.
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/codepage.h"
#include "foundation/math_tool.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"

namespace
{
constexpr int32_t FIRST_REGION_ID = 200;
constexpr int32_t MAX_TEAMS = 25;
constexpr int32_t MAX_RIDERS_PER_TEAM = 9;
constexpr int32_t MAX_RIDERS_IN_RACE = 200;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetMaxTeamForRace(int32_t _iRaceId)
{
    int32_t teams;
    int32_t riders;
    const int32_t rules = DBS_CAccessor(m_poDatabase, STA_race_rules_fkIDrace).iFind(EROW_Key, _iRaceId);
    if (rules > 0)
    {
        teams = DBS_CAccessor(m_poDatabase, STA_race_rules_value_i_max_teams).iGet(EROW_Key, rules);
        riders = DBS_CAccessor(m_poDatabase, STA_race_rules_value_i_max_cyclists).iGet(EROW_Key, rules);
    }
    else
    {
        const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
        teams = DBS_CAccessor(m_poDatabase, STA_UCI_class_value_i_max_teams).iGet(EROW_Key, uciClass);
        riders = DBS_CAccessor(m_poDatabase, STA_UCI_class_value_i_max_riders).iGet(EROW_Key, uciClass);
    }
    teams = std::min(teams, MAX_TEAMS);
    riders = std::min(riders, MAX_RIDERS_PER_TEAM);
    while (teams * riders > MAX_RIDERS_IN_RACE)
    {
        TWK_ASSERT_AS(2, false, "falsex",
                      String_Printf("The combo Max Riders * Num Teams is to high, the maximum allowed is %d and there it "
                                    "is %d*%d=%d",
                                    MAX_RIDERS_IN_RACE, teams, riders, teams * riders));
        --teams;
    }
    return teams;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCountryOfRegion(int32_t _iLocationId)
{
    if (_iLocationId < FIRST_REGION_ID)
        return _iLocationId;
    return DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, _iLocationId);
}

int32_t GM2_CAbstractGameManager::m_fn_iCompareRegions(int32_t _iA, int32_t _iB)
{
    if (_iA <= 0 || _iB <= 0)
        return 1;
    if (_iA < FIRST_REGION_ID || _iB < FIRST_REGION_ID)
        return m_fn_iGetCountryOfRegion(_iA) == m_fn_iGetCountryOfRegion(_iB) ? 2 : 1;
    if (_iA == _iB)
        return 3;
    return m_fn_iGetCountryOfRegion(_iA) == m_fn_iGetCountryOfRegion(_iB) ? 2 : 1;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetSponsorRegionLink(int32_t _iLocationId, int32_t _iTeamId)
{
    const int32_t sponsor = DBS_CAccessor(m_poDatabase, DYN_team_fkIDsponsor).iGet(EROW_Key, _iTeamId);
    DBS_CAccessor sponsors(m_poDatabase, DYN_sponsor_regions_fkIDsponsor);
    DBS_CAccessor regions(m_poDatabase, DYN_sponsor_regions_fkIDregion);
    DBS_CAccessor importances(m_poDatabase, DYN_sponsor_regions_value_i_importance);
    const auto find = [&](int32_t location) -> int32_t {
        const int32_t rows = sponsors.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
            if (sponsors.iGet(EROW_Index, row) == sponsor && regions.iGet(EROW_Index, row) == location)
                return row;
        return -1;
    };
    int32_t kind = 1;
    int32_t importance = 0;
    int32_t row = _iLocationId >= FIRST_REGION_ID ? find(_iLocationId) : -1;
    if (row >= 0)
        kind = 3;
    else if ((row = find(m_fn_iGetCountryOfRegion(_iLocationId))) >= 0)
        kind = 2;
    if (row >= 0)
        importance = importances.iGet(EROW_Index, row);
    return kind * 4 + importance;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetNumCyclistsInTeam(int32_t _iTeamId)
{
    // The rows of DYN_cyclist in team order: the first row of this team or a higher one starts
    // the count at 1, each row of the team adds one.
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    const int32_t rows = teams.GetNumRows();
    int32_t team = 0;
    bool higher = false;
    int32_t riders = 0;
    for (int32_t row = 0; row < rows; ++row)
    {
        team = teams.iGet(EROW_Index, row);
        if (team == _iTeamId)
            ++riders;
        else if (team > _iTeamId)
            higher = true;
    }
    if (riders > 0)
        return riders + 1;
    return higher ? 1 : 0;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetExactNumCyclistsInTeam(int32_t _iTeamId)
{
    const int32_t count = m_fn_iGetNumCyclistsInTeam(_iTeamId);
    return count > 1 ? count - 1 : 0;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetNumYoungCyclistsInTeam(int32_t _iTeamId)
{
    const int32_t bound = RegSignal_GetCurrentYear::Fire() * 10000 - 219899; // 1 January of year - 22
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor births(m_poDatabase, DYN_cyclist_gene_i_birthdate);
    int32_t count = 0;
    const int32_t rows = teams.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (teams.iGet(EROW_Index, row) == _iTeamId && births.iGet(EROW_Index, row) >= bound)
            ++count;
    return count;
}

float GM2_CAbstractGameManager::m_fn_fGetBashFatigue(float _fValue)
{
    if (_fValue < 50.0f)
        return _fValue / 50.0f;
    if (_fValue < 100.0f)
        return _fValue / Math_fLerp(Math_fLinearStep(_fValue, 50.0f, 100.0f), 50.0f, 33.0f);
    if (_fValue < 150.0f)
        return _fValue / Math_fLerp(Math_fLinearStep(_fValue, 100.0f, 150.0f), 33.0f, 25.0f);
    return _fValue / 25.0f;
}

std::string GM2_CAbstractGameManager::m_fn_vFindFirstLastName(const std::string& _sLastName,
                                                              const std::string& _sFirstName, int32_t _iDepth)
{
    const std::u16string first = CodePage_ToWString(CODEPAGE_UTF8, _sFirstName);
    std::u16string result = CodePage_ToWString(CODEPAGE_UTF8, _sLastName) + u" ";
    std::vector<std::u16string> words;
    std::u16string word;
    for (char16_t c : first)
    {
        if (c == u' ' || c == u'.' || c == u'-')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);

    if (!words.empty() && static_cast<int32_t>(words[0].size()) < _iDepth)
        return CodePage_ToString(CODEPAGE_UTF8, result + words[0] + u".");
    if (!words.empty())
    {
        result += words[0].substr(0, static_cast<size_t>(std::max(_iDepth, 0))) + u".";
        for (size_t i = 1; i < words.size(); ++i)
            result += words[i].substr(0, 1) + u".";
    }
    else
        result += CodePage_ToWString(CODEPAGE_UTF8, std::to_string(_iDepth)) + u".";
    const std::string name = CodePage_ToString(CODEPAGE_UTF8, result);
    DBS_CAccessor names(m_poDatabase, DYN_cyclist_gene_sz_firstlastname);
    if (_iDepth <= 9 && names.szFind(EROW_Key, name.c_str()) != -1)
        return m_fn_vFindFirstLastName(_sLastName, _sFirstName, _iDepth + 1);
    return name;
}
