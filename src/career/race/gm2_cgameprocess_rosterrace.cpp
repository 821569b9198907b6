#include "career/race/gm2_cgameprocess_rosterrace.h"

#include "career/race/gm2_cgameprocess_chooseworldchampionship.h"
#include "career/race/gm2_raceseams.h"
#include "career/roster/gm2_croster.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/xmlparse.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
constexpr int32_t TEAM_FREE_RIDERS = 119;
const std::set<int32_t> s_setDrawnLeaders = {14, 15, 16, 17, 21, 22, 23, 28, 29, 30, 32};
const std::set<int32_t> s_setCandidates = {25, 26, 33};

int32_t IdAttribute(const TiXmlElement* _poElement)
{
    int value = 0;
    if (_poElement->QueryIntAttribute("id", &value) != TIXML_SUCCESS)
        return 0;
    return value;
}

float Ramp(float _fValue, float _fLow, float _fHigh)
{
    return Math_fLinearStep(_fValue, _fLow, _fHigh);
}
}

void SFLB12_RosterRace_MakeRoster2(GM2_CRoster& _oRoster, int32_t _iRider, int32_t _iLeaderType, int32_t _iRaceId,
                                   DBS_CDatabase* _poDatabase)
{
    if (_oRoster.m_fn_bHasCyclist(_iRider))
        return;
    DBS_CAccessor type(_poDatabase, STA_roster_type_leader_fkIDtype_leader);
    DBS_CAccessor race(_poDatabase, STA_roster_type_leader_fkIDrace);
    DBS_CAccessor percent(_poDatabase, STA_roster_type_leader_value_i_percent);
    for (int32_t row = 0; row < type.GetNumRows(); ++row)
    {
        if (type.iGet(EROW_Index, row) != _iLeaderType || race.iGet(EROW_Index, row) != _iRaceId)
            continue;
        if (percent.iGet(EROW_Index, row) >= static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetInt(100)))
        {
            _oRoster.m_fn_vAddCyclist(_iRider);
            return;
        }
    }
}

GM2_CGameProcess_RosterRace::GM2_CGameProcess_RosterRace(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnPrepareRace(this, &GM2_CGameProcess_RosterRace::OnPrepareRace),
      m_oUseFileSlot(this, &GM2_CGameProcess_RosterRace::SetUseFileToCreateRaceRoster)
{
    RegSignal_UseFileToCreateRaceRoster::Connect(m_oUseFileSlot, this, &GM2_CGameProcess_RosterRace::SetUseFileToCreateRaceRoster);
}

void GM2_CGameProcess_RosterRace::OnPrepareRace(int32_t _iRaceId)
{
    GM2_RecordRun("RosterRace", "PrepareRace " + std::to_string(_iRaceId));
    m_fn_vMakeRaceRosters(_iRaceId);
}

GM2_CGameProcess_RosterRace::~GM2_CGameProcess_RosterRace()
{
    RegSignal_UseFileToCreateRaceRoster::Disconnect(m_oUseFileSlot);
}

float GM2_CGameProcess_RosterRace::m_fn_fGetCandidateScore(int32_t _iRider, int32_t _iTeam, int32_t _iRaceId, bool _bOneDay,
                                                           bool _bCobbled, int32_t _iRelief)
{
    const float rating = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, _iRider);
    const float forme = RegSignal_GetCyclistForme::Fire(_iRider);
    const int32_t raceCountry = DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, _iRaceId);
    const bool home = DBS_CAccessor(m_poDatabase, DYN_team_fkIDcountry).iGet(EROW_Key, _iTeam) == raceCountry;
    const int32_t compare = home ? RegSignal_CompareRegions::Fire(
                                       DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iRider), raceCountry)
                                 : 0;
    Random_CMersenneTwister* random = s_fn_poGetRandomGenerator();
    if (!_bOneDay)
    {
        const float bonus = home ? (compare == 3 ? 4.0f : compare == 2 ? 2.0f : 1.0f) : 0.0f;
        return 10.0f * Ramp(rating, 54, 74) + bonus + 5.0f * Ramp(forme, 70, 100) + random->fGetFloat(0.0f, 2.0f);
    }
    const float bonus = home ? (compare == 3 ? 5.0f : compare == 2 ? 3.0f : 2.0f) : 0.0f;
    float score = bonus + 5.0f * Ramp(forme, 70, 100) + random->fGetFloat(0.0f, 3.0f);
    if (_bCobbled)
        return score + 10.0f * Ramp(static_cast<float>(GM2_GetCyclistCarac(_iRider, 5)), 60, 80);
    score += 8.0f * Ramp(rating, 54, 74);
    const int32_t carac = _iRelief == 1 ? 0 : _iRelief == 2 ? 2 : _iRelief == 4 ? 1 : -1;
    if (carac >= 0)
        score += 8.0f * Ramp(static_cast<float>(GM2_GetCyclistCarac(_iRider, carac)), 60, 80);
    return score;
}

bool GM2_CGameProcess_RosterRace::m_fn_bMakeRosterFromFile(const TiXmlElement* _poXmlRoot, int32_t _iRaceId, int32_t _iTeamId)
{
    if (_poXmlRoot == nullptr)
    {
        TWK_ASSERT_AS(2, false, "_poXmlRoot", "Element XML NULL");
        return false;
    }
    const int32_t limit = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 1);
    const TiXmlElement* team = _poXmlRoot->FirstChildElement();
    while (team != nullptr && IdAttribute(team) != _iTeamId)
        team = team->NextSiblingElement();
    if (team == nullptr)
        return false;
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < riderTeam.GetNumRows(); ++row)
        if (riderTeam.iGet(EROW_Index, row) == _iTeamId)
            riderTeam.iSet(EROW_Index, row, TEAM_FREE_RIDERS);
    GM2_CRoster roster;
    int32_t counted = 0;
    for (const TiXmlElement* rider = team->FirstChildElement(); rider != nullptr && counted < limit;
         rider = rider->NextSiblingElement())
    {
        const int32_t id = IdAttribute(rider);
        if (id == 0)
            continue;
        if (!riderTeam.IsKey(id))
        {
            // Mod content: an id that is no rider of this database never enters a roster.
            TWK_ASSERT_AS(2, false, "IsKey(iIdCyclist)", String_Printf("start list: rider %d does not exist, skipped", id));
            continue;
        }
        roster.m_fn_vAddCyclist(id);
        riderTeam.iSet(EROW_Key, id, _iTeamId);
        ++counted;
    }
    GM2_SetRaceRoster(_iRaceId, _iTeamId, roster);
    if (roster.m_fn_iGetNumCyclists() == 0)
        RegSignal_ChangeInvitationState::Fire(_iTeamId, _iRaceId, 6);
    return true;
}

void GM2_CGameProcess_RosterRace::m_fn_vMakeRaceRosters(int32_t _iRaceId)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iSetAllRows(0);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    if (uciClass == 20 || uciClass == 21)
    {
        DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_wc_state_class20).iSetAllRows(2);
        DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_wc_state_class21).iSetAllRows(2);
        DBS_CAccessor nations(m_poDatabase, DYN_national_team);
        for (int32_t row = 0; row < nations.GetNumRows(); ++row)
            GM2_CGameProcess_ChooseWorldChampionship::s_fn_vPreselectNation(m_poDatabase, nations.GetRow(row, EROW_Index, EROW_Key),
                                                                            _iRaceId, 1);
        GM2_SendSynchronization(m_poDatabase);
        return;
    }
    if (uciClass == 30)
        return;

    // Race facts.
    const bool oneDay = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceId) == 1;
    const int32_t firstStage = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
    const std::optional<GM2_SStageFacts> stage = GM2_GetStageFacts(firstStage);
    TWK_ASSERT_AS(2, stage.has_value(), "poStageData", String_Printf("no stage data for stage %d", firstStage));
    const bool cobbled = oneDay && stage && stage->iCobbleLevel >= 2;
    const int32_t relief = stage ? stage->iRelief : 0;
    std::vector<int32_t> participants;
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    for (int32_t row : GM2_GetParticipationRows(m_poDatabase, _iRaceId, true))
        participants.push_back(teams.iGet(EROW_Index, row));
    const int32_t maximum = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 1);
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    if (m_bUseFileToCreateRaceRoster != 0)
    {
        const std::string path = m_poManager->m_fn_sGetCustomStartListPath(_iRaceId, m_poDatabase);
        if (!path.empty() && FS::CFileTools::Exists(FS::CPath(path)) && XmlParse_LoadFile(document, path, TIXML_ENCODING_UTF8))
            root = document.RootElement();
    }

    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor leaderType(m_poDatabase, DYN_cyclist_fkIDtype_leader);
    DBS_CAccessor ownRider(m_poDatabase, GAM_user_profile_fkIDcyclist);
    DBS_CAccessor fixedRider(m_poDatabase, STA_roster_listraces_fkIDcyclist);
    DBS_CAccessor fixedRaces(m_poDatabase, STA_roster_listraces_gene_ilist_fkIDrace);
    DBS_CAccessor teamName(m_poDatabase, DYN_team_gene_sz_name);
    for (int32_t team : participants)
    {
        if (root != nullptr && m_fn_bMakeRosterFromFile(root, _iRaceId, team))
            continue;
        GM2_CRoster roster;
        std::vector<std::pair<float, int32_t>> candidates;
        for (int32_t row = 0; row < riderTeam.GetNumRows(); ++row)
        {
            if (riderTeam.iGet(EROW_Index, row) != team)
                continue;
            const int32_t rider = riderTeam.GetRow(row, EROW_Index, EROW_Key);
            if (ownRider.iFind(EROW_Index, rider) >= 0)
            {
                roster.m_fn_vAddCyclist(rider);
                continue;
            }
            const int32_t fixed = fixedRider.iFind(EROW_Index, rider);
            if (fixed >= 0 && fixedRaces.iListFind(EROW_Index, fixed, _iRaceId) >= 0)
                roster.m_fn_vAddCyclist(rider);
            const int32_t type = leaderType.iGet(EROW_Index, row);
            if (s_setDrawnLeaders.count(type) != 0)
                SFLB12_RosterRace_MakeRoster2(roster, rider, type, _iRaceId, m_poDatabase);
            if (s_setCandidates.count(type) != 0)
                candidates.emplace_back(m_fn_fGetCandidateScore(rider, team, _iRaceId, oneDay, cobbled, relief), rider);
            if (roster.m_fn_iGetNumCyclists() > maximum && roster.m_fn_bHasCyclist(rider))
            {
                roster.m_fn_vRemoveCyclist(rider);
                TWK_ASSERT_AS(2, false, "0",
                              String_Printf("The roster of team %s is overwhelmed with leaders registrations. Some of them will not participate.",
                                            teamName.szGet(EROW_Key, team)));
            }
        }
        TWK_ASSERT_AS(2, maximum - roster.m_fn_iGetNumCyclists() <= static_cast<int32_t>(candidates.size()), "0",
                      "Not enough cyclists to complete the team in the roster!");
        std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [score, rider] : candidates)
        {
            if (roster.m_fn_iGetNumCyclists() >= maximum)
                break;
            roster.m_fn_vAddCyclist(rider);
        }
        GM2_SetRaceRoster(_iRaceId, team, roster);
        if (roster.m_fn_iGetNumCyclists() == 0)
            RegSignal_ChangeInvitationState::Fire(team, _iRaceId, 6);
    }

    if (m_bUseFileToCreateRaceRoster != 0)
    {
        DBS_CAccessor rulesRace(m_poDatabase, STA_race_rules_fkIDrace);
        int32_t key = -1;
        const int32_t row = rulesRace.iFind(EROW_Index, _iRaceId);
        if (row >= 0)
            key = rulesRace.GetRow(row, EROW_Index, EROW_Key);
        else
        {
            key = DBS_CAccessor(m_poDatabase, STA_race_rules).AddRow(EROW_Key, 0);
            rulesRace.iSet(EROW_Key, key, _iRaceId);
            DBS_CAccessor(m_poDatabase, STA_race_rules_value_i_max_cyclists).iSet(EROW_Key, key, maximum);
            DBS_CAccessor(m_poDatabase, STA_race_rules_value_i_max_teams).iSet(EROW_Key, key, RegSignal_GetMaxTeamForRace::Fire(_iRaceId));
        }
        DBS_CAccessor(m_poDatabase, STA_race_rules_value_i_min_cyclists).iSet(EROW_Key, key, 1);
    }
}
