// Race participations (one DYN_team_race row per team and race: invitation state, roster),
// the invitation of the teams of a race, tournament preparation and custom start lists.
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "foundation/xmlparse.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>
#include <set>

namespace
{
constexpr int32_t TEAM_FREE_RIDERS = 119;     // never invited; national selections move riders into it
constexpr int32_t STATE_INVITED = 3;
constexpr int32_t DIVISION_TOURNAMENT = 7;
constexpr int32_t DIVISION_LADDER = 10;
constexpr int32_t FOLDER_STARTLISTS = 39;
constexpr int32_t MIN_INVITED_TEAMS = 10;

// Start-list check answers (text ids).
constexpr int32_t STARTLIST_VALID = 5253;
constexpr int32_t STARTLIST_UNREADABLE = 5254;
constexpr int32_t STARTLIST_MISSING_ID = 5255;
constexpr int32_t STARTLIST_UNKNOWN_TEAM = 5256;
constexpr int32_t STARTLIST_UNKNOWN_RIDER = 5257;

// Parses a file through the program's XML entry point; false without a root element.
bool ParseXmlFile(const std::string& _sPath, TiXmlDocument& _oDocument)
{
    return XmlParse_LoadFile(_oDocument, _sPath, TIXML_ENCODING_UTF8) && _oDocument.RootElement() != nullptr;
}

int32_t IdAttribute(const TiXmlElement* _poElement)
{
    int value = 0;
    if (_poElement->QueryIntAttribute("id", &value) != TIXML_SUCCESS)
        return 0;
    return value;
}
}

// ---- Participation rows -----------------------------------------------------------------------

int32_t GM2_CAbstractGameManager::m_fn_iGetTeamRaceParticipationKey(int32_t _iTeamId, int32_t _iRaceId)
{
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    const int32_t rows = teams.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (races.iGet(EROW_Index, row) == _iRaceId && teams.iGet(EROW_Index, row) == _iTeamId)
            return teams.GetRow(row, EROW_Index, EROW_Key);
    return -1;
}

void GM2_CAbstractGameManager::m_fn_vChangeInvitationState(int32_t _iTeamId, int32_t _iRaceId, int32_t _iState)
{
    const int32_t key = m_fn_iGetTeamRaceParticipationKey(_iTeamId, _iRaceId);
    if (key <= 0)
        m_fn_iAddInvitationState(_iTeamId, _iRaceId, _iState, 0.0f);
    else
        DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDinvitation_state).iSet(EROW_Key, key, _iState);
}

int32_t GM2_CAbstractGameManager::m_fn_iAddInvitationState(int32_t _iTeamId, int32_t _iRaceId, int32_t _iState,
                                                           float _fValue)
{
    const int32_t key = DBS_CAccessor(m_poDatabase, DYN_team_race).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDteam).iSet(EROW_Key, key, _iTeamId);
    DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDrace).iSet(EROW_Key, key, _iRaceId);
    DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDinvitation_state).iSet(EROW_Key, key, _iState);
    DBS_CAccessor(m_poDatabase, DYN_team_race_value_f_interest).fSet(EROW_Key, key, _fValue);
    return key;
}

int32_t GM2_CAbstractGameManager::m_fn_iGetInvitationState(int32_t _iTeamId, int32_t _iRaceId)
{
    const int32_t key = m_fn_iGetTeamRaceParticipationKey(_iTeamId, _iRaceId);
    if (key <= 0)
        return -1;
    return DBS_CAccessor(m_poDatabase, DYN_team_race_fkIDinvitation_state).iGet(EROW_Key, key);
}

// ---- Rosters ----------------------------------------------------------------------------------

void GM2_CAbstractGameManager::m_fn_vSetTeamRoster(int32_t _iRaceId, int32_t _iTeamId, const GM2_CyclistIdList* _poRoster)
{
    const int32_t key = m_fn_iGetTeamRaceParticipationKey(_iTeamId, _iRaceId);
    if (key <= 0 || _poRoster == nullptr)
        return;
    const int32_t minimum = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 0);
    TWK_ASSERT_AS(4, minimum <= static_cast<int32_t>(_poRoster->size()),
                  "iMinCyclists<=_poRoster->m_fn_iGetNumCyclists()",
                  String_Printf("not enough cyclists in roster for race %s...",
                                DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, _iRaceId)));
    m_fn_vSetParticipationRoster(key, _poRoster);
}

GM2_CyclistIdList GM2_CAbstractGameManager::m_fn_poGetTeamRoster(int32_t _iRaceId, int32_t _iTeamId)
{
    return m_fn_poGetParticipationRoster(m_fn_iGetTeamRaceParticipationKey(_iTeamId, _iRaceId));
}

void GM2_CAbstractGameManager::m_fn_vSetParticipationRoster(int32_t _iKey, const GM2_CyclistIdList* _poRoster)
{
    if (_iKey <= 0 || _poRoster == nullptr)
        return;
    DBS_CAccessor list(m_poDatabase, DYN_team_race_ilist_fkIDcyclist);
    list.SetListSize(EROW_Key, _iKey, 0);
    list.SetListSize(EROW_Key, _iKey, static_cast<int32_t>(_poRoster->size()));
    for (size_t i = 0; i < _poRoster->size(); ++i)
        list.iListSet(EROW_Key, _iKey, static_cast<int32_t>(i), (*_poRoster)[i]);
}

GM2_CyclistIdList GM2_CAbstractGameManager::m_fn_poGetParticipationRoster(int32_t _iKey)
{
    GM2_CyclistIdList roster;
    if (_iKey <= 0)
        return roster;
    DBS_CAccessor list(m_poDatabase, DYN_team_race_ilist_fkIDcyclist);
    const int32_t size = list.GetListSize(EROW_Key, _iKey);
    for (int32_t i = 0; i < size; ++i)
    {
        const int32_t rider = list.iListGet(EROW_Key, _iKey, i);
        TWK_ASSERT_AS(2, rider > 0, "_iIdCyclist>0", "not a valid cyclist");
        if (rider > 0)
            roster.push_back(rider);
    }
    return roster;
}

void GM2_CAbstractGameManager::m_fn_vClearParticipationRoster(int32_t _iKey)
{
    DBS_CAccessor(m_poDatabase, DYN_team_race_ilist_fkIDcyclist).SetListSize(EROW_Key, _iKey, 0);
}

void GM2_CAbstractGameManager::m_fn_vClearParticipations()
{
    DBS_CAccessor participations(m_poDatabase, DYN_team_race);
    participations.DeleteAllRows();
    participations.DeleteNow();
    DBS_CAccessor programmes(m_poDatabase, DYN_leader_program);
    programmes.DeleteAllRows();
    programmes.DeleteNow();
    SendSynchronization();
}

// ---- Invitations ------------------------------------------------------------------------------

void GM2_CAbstractGameManager::m_fn_vInviteTeams(int32_t _iRaceId, int32_t _iMode, int32_t _iValue)
{
    m_fn_vClearParticipations();
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor teamIds(m_poDatabase, DYN_team_IDteam);
    if (_iValue >= 1)
    {
        static const std::set<int32_t> s_oReset = {5, 7, 8, 10, 11, 12, 20};
        const int32_t rows = divisions.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
            if (s_oReset.count(divisions.iGet(EROW_Index, row)) != 0)
                divisions.iSet(EROW_Index, row, 0);
    }
    int32_t maximum = RegSignal_GetMaxTeamForRace::Fire(_iRaceId);
    int32_t invited = 0;
    const auto invite = [&](int32_t team) {
        m_fn_vChangeInvitationState(team, _iRaceId, STATE_INVITED);
        if (_iValue >= 1)
            divisions.iSet(EROW_Key, team, _iValue);
        ++invited;
    };

    if (_iMode == 0)
    {
        const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
        if (uciClass == 22 || uciClass == 23)
        {
            // National race: foreign riders leave for the free team, then the teams of the best
            // home riders are invited.
            const int32_t country = DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, _iRaceId);
            DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
            DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
            DBS_CAccessor regionCountry(m_poDatabase, STA_region_fkIDcountry);
            DBS_CAccessor ratings(m_poDatabase, DYN_cyclist_value_f_rating);
            const int32_t rows = teams.GetNumRows();
            for (int32_t row = 0; row < rows; ++row)
                if (regionCountry.iGet(EROW_Key, regions.iGet(EROW_Index, row)) != country ||
                    teams.iGet(EROW_Index, row) == TEAM_FREE_RIDERS)
                    teams.iSet(EROW_Index, row, TEAM_FREE_RIDERS);
            DBS_CAccessor u23(m_poDatabase, DYN_u23_link_fkIDu23team);
            std::set<int32_t> u23Teams;
            for (int32_t row = 0; row < u23.GetNumRows(); ++row)
                u23Teams.insert(u23.iGet(EROW_Index, row));
            std::set<int32_t> done;
            for (int32_t row : GM2_RowsOrderedBy(ratings, [&](int32_t r) { return ratings.fGet(EROW_Index, r); },
                                             std::greater<float>()))
            {
                if (invited >= maximum)
                    break;
                const int32_t team = teams.iGet(EROW_Index, row);
                if (team == TEAM_FREE_RIDERS || u23Teams.count(team) != 0 || !done.insert(team).second)
                    continue;
                invite(team);
            }
        }
        else
        {
            DBS_CAccessor list(m_poDatabase, STA_race_gene_ilist_fkIDteam);
            const int32_t size = list.GetListSize(EROW_Key, _iRaceId);
            for (int32_t i = 0; i < size && invited < maximum; ++i)
                invite(list.iListGet(EROW_Key, _iRaceId, i));
        }
        if (!m_fn_bIsTrackMode())
            TWK_ASSERT_AS(2, invited >= MIN_INVITED_TEAMS && invited <= maximum,
                          "iNumSubscribed >= iNumMinTeams && iNumSubscribed <= iNumMaxTeams",
                          String_Printf("Bad num of selected teams ! %d <= %d <= %d", MIN_INVITED_TEAMS, invited, maximum));
        maximum = invited;
    }
    else if (_iMode == 2)
    {
        DBS_CAccessor selections(m_poDatabase, DYN_team_value_i_selection);
        for (int32_t row : GM2_RowsOrderedBy(selections, [&](int32_t r) { return selections.iGet(EROW_Index, r); },
                                         std::greater<int32_t>()))
        {
            if (invited >= maximum)
                break;
            const int32_t team = teamIds.iGet(EROW_Index, row);
            if (team == TEAM_FREE_RIDERS || selections.iGet(EROW_Index, row) == 0)
                continue;
            invite(team);
        }
        selections.iSetAllRows(0);
        maximum = invited;
    }

    for (int32_t row : GM2_RowsOrderedBy(teamIds, [&](int32_t r) { return teamIds.iGet(EROW_Index, r); }, std::less<int32_t>()))
    {
        if (invited >= maximum)
            break;
        const int32_t team = teamIds.iGet(EROW_Index, row);
        if (team == TEAM_FREE_RIDERS || m_fn_iGetInvitationState(team, _iRaceId) >= 1)
            continue;
        invite(team);
    }
    SendSynchronization();
}

void GM2_CAbstractGameManager::m_fn_vInviteTeamsForCurrentRace(int32_t _iValue, bool _bFirst, bool _bSecond)
{
    m_fn_vInviteTeams(m_fn_iGetCurrentRaceId(), _bFirst ? 1 : (_bSecond ? 2 : 0), _iValue);
}

int32_t GM2_CAbstractGameManager::m_fn_iGetNumTeamsInDivision(int32_t _iDivision)
{
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    int32_t count = 0;
    for (int32_t row = 0; row < divisions.GetNumRows(); ++row)
        if (divisions.iGet(EROW_Index, row) == _iDivision)
            ++count;
    return count;
}

// ---- Tournaments ------------------------------------------------------------------------------

void GM2_CAbstractGameManager::m_fn_vPrepareTournamentParticipation()
{
    m_fn_vClearParticipations();
    DBS_CAccessor teamIds(m_poDatabase, DYN_team_IDteam);
    DBS_CAccessor selections(m_poDatabase, DYN_team_value_i_selection);
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor races(m_poDatabase, STA_race_IDrace);
    for (int32_t row = 0; row < teamIds.GetNumRows(); ++row)
    {
        if (selections.iGet(EROW_Index, row) != 1)
            continue;
        const int32_t team = teamIds.iGet(EROW_Index, row);
        for (int32_t race = 0; race < races.GetNumRows(); ++race)
            m_fn_vChangeInvitationState(team, races.iGet(EROW_Index, race), STATE_INVITED);
        divisions.iSet(EROW_Index, row, DIVISION_TOURNAMENT);
    }
    selections.iSetAllRows(0);
}

void GM2_CAbstractGameManager::m_fn_vPrepareLadderParticipation()
{
    DBS_CAccessor teamIds(m_poDatabase, DYN_team_IDteam);
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor races(m_poDatabase, STA_race_IDrace);
    DBS_CAccessor(m_poDatabase, DYN_team_value_i_selection).iSetAllRows(0);
    for (int32_t row = 0; row < teamIds.GetNumRows(); ++row)
    {
        if (divisions.iGet(EROW_Index, row) != DIVISION_LADDER)
        {
            divisions.iSet(EROW_Index, row, 0);
            continue;
        }
        const int32_t team = teamIds.iGet(EROW_Index, row);
        for (int32_t race = 0; race < races.GetNumRows(); ++race)
            m_fn_vChangeInvitationState(team, races.iGet(EROW_Index, race), STATE_INVITED);
        divisions.iSet(EROW_Index, row, DIVISION_TOURNAMENT);
    }
}

void GM2_CAbstractGameManager::m_fn_vRemoveNonPlayingTeams()
{
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (divisions.iGet(EROW_Key, teams.iGet(EROW_Index, row)) != DIVISION_TOURNAMENT)
            teams.DeleteRow(row, EROW_Index);
    for (int32_t row = 0; row < divisions.GetNumRows(); ++row)
        if (divisions.iGet(EROW_Index, row) != DIVISION_TOURNAMENT)
            divisions.DeleteRow(row, EROW_Index);
    teams.DeleteNow();
    divisions.DeleteNow();
}

// ---- Custom start lists -----------------------------------------------------------------------

std::string GM2_CAbstractGameManager::m_fn_sGetCustomStartListPath(int32_t _iRaceId, DBS_CDatabase* _poDatabase)
{
    DBS_CDatabase* database = _poDatabase ? _poDatabase : m_poDatabase;
    const std::string name = DBS_CAccessor(database, STA_race_gene_sz_stage_file).szGet(EROW_Key, _iRaceId);
    const std::string fileName = name + ".xml";
    if (name.empty() || !PathString_IsPlainFileName(fileName))
    {
        TWK_ASSERT_AS(2, false, "PathString_IsPlainFileName(name)",
                      String_Printf("start list of race %d refused: \"%s\" is not a plain file name", _iRaceId,
                                    name.c_str()));
        return "";
    }
    const std::string folder = Folder_GetPath(FOLDER_STARTLISTS);
    return folder.empty() ? "" : folder + fileName;
}

int32_t GM2_CAbstractGameManager::m_fn_bCheckXmlCustomStartList(int32_t _iRaceId, DBS_CDatabase* _poDatabase)
{
    DBS_CDatabase* database = _poDatabase ? _poDatabase : m_poDatabase;
    if (database == nullptr)
    {
        TWK_ASSERT_AS(2, false, "0", "Null database");
        return 0;
    }
    const std::string path = m_fn_sGetCustomStartListPath(_iRaceId, database);
    if (path.empty() || !FS::CFileTools::Exists(FS::CPath(path)))
        return 0;
    TiXmlDocument document;
    if (!ParseXmlFile(path, document))
        return STARTLIST_UNREADABLE;
    DBS_CAccessor teams(database, DYN_team);
    DBS_CAccessor riders(database, DYN_cyclist);
    for (const TiXmlElement* team = document.RootElement()->FirstChildElement(); team; team = team->NextSiblingElement())
    {
        const int32_t teamId = IdAttribute(team);
        if (teamId == 0)
            return STARTLIST_MISSING_ID;
        if (!teams.IsKey(teamId))
            return STARTLIST_UNKNOWN_TEAM;
        for (const TiXmlElement* rider = team->FirstChildElement(); rider; rider = rider->NextSiblingElement())
        {
            const int32_t riderId = IdAttribute(rider);
            if (riderId == 0)
                return STARTLIST_MISSING_ID;
            if (!riders.IsKey(riderId))
                return STARTLIST_UNKNOWN_RIDER;
        }
    }
    return STARTLIST_VALID;
}

void GM2_CAbstractGameManager::m_fn_vLoadXmlCustomStartList(int32_t _iRaceId)
{
    const std::string path = m_fn_sGetCustomStartListPath(_iRaceId, m_poDatabase);
    TiXmlDocument document;
    if (path.empty() || !ParseXmlFile(path, document))
        return;
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    std::vector<int32_t> ids;
    for (const TiXmlElement* team = document.RootElement()->FirstChildElement(); team; team = team->NextSiblingElement())
    {
        const int32_t teamId = IdAttribute(team);
        if (!teams.IsKey(teamId))
        {
            TWK_ASSERT_AS(2, teamId != 0, "iTeamId != 0",
                          "Mauvais Id de team... Il faut utiliser CheckXmlCustomStartList avant de charger la liste");
            break;
        }
        ids.push_back(teamId);
    }
    if (ids.empty())
        return; // nothing readable: the race keeps its list
    DBS_CAccessor list(m_poDatabase, STA_race_gene_ilist_fkIDteam);
    list.SetListSize(EROW_Key, _iRaceId, static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        list.iListSet(EROW_Key, _iRaceId, static_cast<int32_t>(i), ids[i]);
}
