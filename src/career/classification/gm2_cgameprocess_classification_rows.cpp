// Rows and lines of a race: the race rows at its first stage, the stage and season-result rows
// at every pre-stage, the in-memory lines and ranking lists of the stage, and the questions the
// loading asks of the rows of earlier stages.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/classification/classification_rows.h"
#include "career/race/gm2_raceseams.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace classif;

bool GM2_CGameProcess_Classification::m_fn_bIsYoungCyclist(int32_t _iCyclistID)
{
    const int32_t birth = DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iCyclistID);
    return RegSignal_GetCurrentYear::Fire() - birth / 10000 < 26;
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetClassificationTeam(int32_t _iCyclistID, bool _bNational)
{
    if (!_bNational)
        return DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistID);
    const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iCyclistID);
    const int32_t country = DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
    return DBS_CAccessor(m_poDatabase, STA_country_fkIDnational_team).iGet(EROW_Key, country);
}

std::vector<int32_t> GM2_CGameProcess_Classification::SelectRaceCyclists(int32_t _iRaceID, bool _bWithWithdrawn)
{
    DBS_CAccessor races(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor withdrawn(m_poDatabase, DYN_cyclist_value_b_withdrawn);
    std::vector<int32_t> riders;
    const int32_t rows = races.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (races.iGet(EROW_Index, row) == _iRaceID && (_bWithWithdrawn || withdrawn.iGet(EROW_Index, row) == 0))
            riders.push_back(races.GetRow(row, EROW_Index, EROW_Key));
    return riders;
}

std::vector<int32_t> GM2_CGameProcess_Classification::RiderTypes(int32_t _iCyclistID, bool _bStageRace,
                                                                 bool _bNationsClass)
{
    std::vector<int32_t> types{TYPE_TIME};
    if (_bStageRace)
    {
        types.push_back(TYPE_MOUNTAIN);
        types.push_back(TYPE_POINTS);
        if (_bNationsClass || m_fn_bIsYoungCyclist(_iCyclistID))
            types.push_back(TYPE_YOUNG);
    }
    return types;
}

bool GM2_CGameProcess_Classification::IsTeamTimeTrial(int32_t _iStageID) const
{
    if (_iStageID >= 1 && _iStageID <= 999)
        return false;
    // Without a source of its own, the stage data installed for the game tells.
    return (m_pfnStageType ? m_pfnStageType(_iStageID) : GM2_GetStageType(_iStageID)) == 3;
}

int32_t GM2_CGameProcess_Classification::CreateRaceRow(int32_t _iCyclistID, int32_t _iTeamID, int32_t _iRaceID,
                                                     int32_t _iType)
{
    const int32_t key = DBS_CAccessor(m_poDatabase, DYN_classification_race).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDcyclist).iSet(EROW_Key, key, _iCyclistID);
    DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDteam).iSet(EROW_Key, key, _iTeamID);
    DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDrace).iSet(EROW_Key, key, _iRaceID);
    DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDclassification_type).iSet(EROW_Key, key, _iType);
    DBS_CAccessor(m_poDatabase, DYN_race_classification_gene_i_rank).iSet(EROW_Key, key, 0);
    DBS_CAccessor(m_poDatabase, DYN_race_classification_value_i_score).iSet(EROW_Key, key, 0);
    DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDclassification_state).iSet(EROW_Key, key, STATE_IN);
    return key;
}

void GM2_CGameProcess_Classification::m_fn_vCreateRaceClassificationRows(int32_t _iRaceID)
{
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceID);
    const bool nationsClass = classif::IsNationsClass(uciClass);
    const bool national = nationsClass || classif::IsNationalTeamsRace(_iRaceID);
    const int32_t stage = RegSignal_GetCurrentStageID::Fire();
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, stage);
    const bool stageRace = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, race) > 1;
    DBS_CAccessor(m_poDatabase, STA_race_fkIDLastRaceLeader).iSet(EROW_Key, _iRaceID, 0);

    std::vector<int32_t> riders = SelectRaceCyclists(_iRaceID, true);
    DBS_CAccessor withdrawn(m_poDatabase, DYN_cyclist_value_b_withdrawn);
    for (int32_t rider : riders)
        withdrawn.iSet(EROW_Key, rider, 0);
    // By last name, then (the later sort ruling) by team.
    DBS_CAccessor names(m_poDatabase, DYN_cyclist_gene_sz_lastname);
    std::stable_sort(riders.begin(), riders.end(), [&](int32_t a, int32_t b) {
        return std::string(names.szGet(EROW_Key, a)) < std::string(names.szGet(EROW_Key, b));
    });
    std::vector<int32_t> sortTeams(riders.size());
    for (size_t i = 0; i < riders.size(); ++i)
        sortTeams[i] = m_fn_iGetClassificationTeam(riders[i], nationsClass);
    std::vector<size_t> order(riders.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sortTeams[a] < sortTeams[b]; });

    std::set<int32_t> teams;
    for (size_t index : order)
    {
        const int32_t rider = riders[index];
        teams.insert(m_fn_iGetClassificationTeam(rider, national));
        for (int32_t type : RiderTypes(rider, stageRace, nationsClass))
            CreateRaceRow(rider, 0, race, type);
    }
    for (int32_t team : teams)
        CreateRaceRow(0, team, race, TYPE_TEAM);
}

void GM2_CGameProcess_Classification::m_fn_vCreateStageClassificationRows(int32_t _iStageID)
{
    const int32_t stage = RegSignal_GetCurrentStageID::Fire();
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, stage);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, race);
    const bool nationsClass = classif::IsNationsClass(uciClass);
    const bool national = nationsClass || classif::IsNationalTeamsRace(race);
    const bool stageRace = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, race) > 1;
    const bool final = _iStageID == DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, race);
    const bool ttt = IsTeamTimeTrial(stage);

    std::vector<int32_t> riders = SelectRaceCyclists(race, false);
    if (nationsClass)
        std::stable_sort(riders.begin(), riders.end(), [&](int32_t a, int32_t b) {
            return m_fn_iGetClassificationTeam(a, true) < m_fn_iGetClassificationTeam(b, true);
        });
    classif::CRaceRows lookup(m_poDatabase, race);

    DBS_CAccessor stageTable(m_poDatabase, DYN_classification_stage);
    const auto addStageRow = [&](int32_t rider, int32_t team, int32_t type, int32_t rank, int32_t raceKey) {
        const int32_t key = stageTable.AddRow(EROW_Key, 0);
        DBS_CAccessor(m_poDatabase, DYN_stage_classification_fkIDcyclist).iSet(EROW_Key, key, rider);
        DBS_CAccessor(m_poDatabase, DYN_stage_classification_fkIDteam).iSet(EROW_Key, key, team);
        DBS_CAccessor(m_poDatabase, DYN_stage_classification_fkIDstage).iSet(EROW_Key, key, stage);
        DBS_CAccessor(m_poDatabase, DYN_stage_classification_fkIDclassification_type).iSet(EROW_Key, key, type);
        DBS_CAccessor(m_poDatabase, DYN_stage_classification_gene_i_rank).iSet(EROW_Key, key, rank);
        DBS_CAccessor(m_poDatabase, DYN_stage_classification_value_i_score).iSet(EROW_Key, key, 0);
        DBS_CAccessor(m_poDatabase, DYN_classification_stage_fkIDclassification_state).iSet(EROW_Key, key, STATE_IN);
        DBS_CAccessor(m_poDatabase, DYN_stage_classification_fkIDclassification_race).iSet(EROW_Key, key, raceKey);
    };

    std::set<int32_t> teams;
    DBS_CAccessor cyclistRace(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor raceStates(m_poDatabase, DYN_race_classification_fkIDclassification_state);
    for (int32_t rider : riders)
    {
        TWK_ASSERT_AS(1, cyclistRace.iGet(EROW_Key, rider) == race,
                      "m_poDatabase->Join(DYN_cyclist_fkIDrace)->iGet(EROW_Key, iCyclistID) == iRaceID",
                      String_Printf("Cyclist ID %d is not in Race ID %d and we're trying to create his classification rows",
                                    rider, race));
        teams.insert(m_fn_iGetClassificationTeam(rider, national));

        const int32_t season = DBS_CAccessor(m_poDatabase, DYN_result_season).AddRow(EROW_Key, 0);
        DBS_CAccessor(m_poDatabase, DYN_result_season_fkIDstage).iSet(EROW_Key, season, stage);
        DBS_CAccessor(m_poDatabase, DYN_result_season_fkIDcyclist).iSet(EROW_Key, season, rider);
        DBS_CAccessor(m_poDatabase, DYN_result_season_fkIDteam)
            .iSet(EROW_Key, season, ttt ? DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider) : 0);
        DBS_CAccessor(m_poDatabase, DYN_result_season_gene_b_isFinalStage).iSet(EROW_Key, season, final ? 1 : 0);
        for (uint16_t column : classif::SEASON_RANK_COLUMNS)
            DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, season, RANK_UNRANKED);

        for (int32_t type : RiderTypes(rider, stageRace, nationsClass))
        {
            int32_t raceKey = lookup.Rider(rider, type);
            if (raceKey <= 0)
            {
                TWK_ASSERT_AS(1, false, "iClassifRaceID > 0",
                              String_Printf("Can't find race classification row for cyclist ID %d with classification type %d",
                                            rider, type));
                raceKey = CreateRaceRow(rider, 0, race, type);
            }
            if (raceStates.iGet(EROW_Key, raceKey) == STATE_WITHDRAWN)
            {
                raceStates.iSet(EROW_Key, raceKey, STATE_OUT);
                continue;
            }
            addStageRow(rider, 0, type, RANK_UNRANKED, raceKey);
        }
    }
    for (int32_t team : teams)
    {
        int32_t raceKey = lookup.Team(team);
        if (raceKey <= 0)
        {
            TWK_ASSERT_AS(1, false, "iClassifRaceID > 0",
                          String_Printf("Can't find race classification row for team ID %d ", team));
            raceKey = CreateRaceRow(0, team, race, TYPE_TEAM);
        }
        addStageRow(0, team, TYPE_TEAM, 0, raceKey);
    }
}

void GM2_CGameProcess_Classification::m_fn_vLoadClassifications(int32_t)
{
    m_iStageID = RegSignal_GetCurrentStageID::Fire();
    m_iRaceID = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, m_iStageID);
    m_bStageRace = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, m_iRaceID) > 1;
    m_bFinalStage = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, m_iRaceID) == m_iStageID;
    m_iUCIClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, m_iRaceID);
    m_bNationsClassRace = classif::IsNationsClass(m_iUCIClass);
    m_bNationalTeamsRace = classif::IsNationalTeamsRace(m_iRaceID);
    const bool national = m_bNationsClassRace || m_bNationalTeamsRace;
    m_vTimeRanking.clear();
    m_vYoungRanking.clear();
    m_vPointsRanking.clear();
    m_vMountainRanking.clear();
    m_vTeamRanking.clear();

    std::vector<int32_t> riders = SelectRaceCyclists(m_iRaceID, false);
    if (m_bNationsClassRace)
        std::stable_sort(riders.begin(), riders.end(), [&](int32_t a, int32_t b) {
            return m_fn_iGetClassificationTeam(a, true) < m_fn_iGetClassificationTeam(b, true);
        });
    m_iNumCyclists = static_cast<int32_t>(riders.size());
    m_aCyclistLines.assign(riders.size(), ClassifCyclistLine{});
    m_iNumYoungCyclists = 0;
    classif::CRaceRows lookup(m_poDatabase, m_iRaceID);
    DBS_CAccessor values(m_poDatabase, DYN_race_classification_value_i_score);
    DBS_CAccessor ranks(m_poDatabase, DYN_race_classification_gene_i_rank);
    DBS_CAccessor states(m_poDatabase, DYN_race_classification_fkIDclassification_state);
    DBS_CAccessor cyclistRace(m_poDatabase, DYN_cyclist_fkIDrace);
    const auto raceRow = [&](int32_t rider, int32_t type) {
        const int32_t key = lookup.Rider(rider, type);
        TWK_ASSERT_AS(1, key > 0, "iClassifRaceID > 0",
                      String_Printf("Can't find race classification row for cyclist ID %d with classification type %d",
                                    rider, type));
        return key;
    };

    const CRaceStageRanks stageRanks(m_poDatabase, m_iRaceID, TYPE_TIME);
    const int32_t previousStage = m_fn_iGetPrevStage(m_iRaceID, m_iStageID);
    std::set<int32_t> teams;
    for (size_t i = 0; i < riders.size(); ++i)
    {
        ClassifCyclistLine& line = m_aCyclistLines[i];
        const int32_t rider = riders[i];
        line.m_iCyclistID = rider;
        line.m_iTeamID = m_fn_iGetClassificationTeam(rider, national);
        TWK_ASSERT_AS(1, cyclistRace.iGet(EROW_Key, rider) == m_iRaceID,
                      "m_poDatabase->Join(DYN_cyclist_fkIDrace)->iGet(EROW_Key, iCyclistID) == m_iRaceID",
                      String_Printf("Cyclist ID %d is not in Race ID %d and we're trying to create his classification rows",
                                    rider, m_iRaceID));
        teams.insert(line.m_iTeamID);
        if (states.iGet(EROW_Key, lookup.First(rider)) != STATE_IN)
            continue;
        const int32_t time = raceRow(rider, TYPE_TIME);
        line.m_iRaceTimeBefore = values.iGet(EROW_Key, time);
        line.m_iStageTime = 0;
        line.m_iRaceTime = line.m_iRaceTimeBefore;
        line.m_iRaceRank = ranks.iGet(EROW_Key, time);
        line.m_iSumStageRanks = m_fn_iGetSumStageRanks(stageRanks, rider);
        line.m_iNumStageWins = m_fn_iGetNumStageWins(stageRanks, rider);
        line.m_iPrevStageRank = m_fn_iGetPrevStageRank(stageRanks, previousStage, rider);
        m_vTimeRanking.push_back(&line);
        const bool young = m_bNationsClassRace ? RegSignal_GetCyclistAge::Fire(0, rider) < 25 : m_fn_bIsYoungCyclist(rider);
        if (young)
        {
            m_vYoungRanking.push_back(&line);
            ++m_iNumYoungCyclists;
        }
        if (m_bStageRace)
        {
            const int32_t points = raceRow(rider, TYPE_POINTS);
            line.m_iPointsBefore = values.iGet(EROW_Key, points);
            line.m_iStagePoints = 0;
            line.m_iPoints = line.m_iPointsBefore;
            m_vPointsRanking.push_back(&line);
            const int32_t mountain = raceRow(rider, TYPE_MOUNTAIN);
            line.m_iMountainBefore = values.iGet(EROW_Key, mountain);
            line.m_iStageMountain = 0;
            line.m_iMountain = line.m_iMountainBefore;
            m_vMountainRanking.push_back(&line);
        }
        line.m_iReserved = 0;
    }

    // The best race rank of each team (m_fn_iGetTeamBestRaceRank) from one walk over the riders.
    std::map<int32_t, std::vector<int32_t>> teamRiders;
    for (int32_t rider : SelectRaceCyclists(m_iRaceID, false))
        teamRiders[m_fn_iGetClassificationTeam(rider, m_bNationsClassRace)].push_back(rider);
    m_aTeamLines.assign(teams.size(), ClassifTeamLine{});
    size_t index = 0;
    for (int32_t team : teams)
    {
        ClassifTeamLine& line = m_aTeamLines[index++];
        line.m_iTeamID = team;
        line.m_iStageStatus = 0;
        line.m_iBestRaceRank = RANK_ABANDON;
        for (int32_t rider : teamRiders[team])
            line.m_iBestRaceRank = std::min(line.m_iBestRaceRank, ranks.iGet(EROW_Key, lookup.Rider(rider, TYPE_TIME)));
        line.m_iRaceTimeBefore = values.iGet(EROW_Key, lookup.Team(team));
        m_vTeamRanking.push_back(&line);
    }
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetTeamBestRaceRank(int32_t _iRaceID, int32_t _iTeamID)
{
    const bool national = classif::IsNationsClass(DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceID));
    classif::CRaceRows lookup(m_poDatabase, _iRaceID);
    DBS_CAccessor ranks(m_poDatabase, DYN_race_classification_gene_i_rank);
    int32_t best = RANK_ABANDON;
    for (int32_t rider : SelectRaceCyclists(_iRaceID, false))
        if (m_fn_iGetClassificationTeam(rider, national) == _iTeamID)
            best = std::min(best, ranks.iGet(EROW_Key, lookup.Rider(rider, TYPE_TIME)));
    return best;
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetNumStageWins(const CRaceStageRanks& _oRanks, int32_t _iCyclistID)
{
    int32_t wins = 0;
    for (int32_t stage : _oRanks.Stages())
        for (int32_t rank : _oRanks.Ranks(_iCyclistID, stage))
            wins += rank == 1;
    return wins;
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetPrevStage(int32_t _iRaceID, int32_t _iStageID)
{
    const int32_t number = DBS_CAccessor(m_poDatabase, STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStageID);
    if (number == 1)
        return 0;
    std::vector<int32_t> previous;
    DBS_CAccessor races(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor numbers(m_poDatabase, STA_stage_gene_i_stage_number);
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRaceID && numbers.iGet(EROW_Index, row) == number - 1 &&
            selected.iGet(EROW_Index, row) != 0)
            previous.push_back(races.GetRow(row, EROW_Index, EROW_Key));
    if (previous.size() != 1)
    {
        TWK_ASSERT_AS(1, false, "(0)", "Seems like there may be an error in the RaceID i got");
        return -1;
    }
    return previous[0];
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetPrevStageRank(const CRaceStageRanks& _oRanks, int32_t _iPrevStage,
                                                                int32_t _iCyclistID)
{
    if (_iPrevStage <= 0)
        return -1;
    const std::vector<int32_t>& ranks = _oRanks.Ranks(_iCyclistID, _iPrevStage);
    if (ranks.size() == 1)
        return ranks[0];
    TWK_ASSERT_AS(1, false, "(0)",
                  "How can we have a different number from one row with a stage id, a race id, a classification type, "
                  "and a cyclist ID ? Was the cyclist an intruder?");
    TWK_ASSERT_AS(1, false, "iNumRows == 1",
                  "How cannot we query a one and only row when we select a classification type, a stage id and a "
                  "cyclist id? Was the cyclist an intruder?");
    TWK_ASSERT_AS(1, false, "iNumRows == 1",
                  String_Printf("Cannot select a unique row iNumRows=%d with iLastStageID=%d _iCyclistID=%d.",
                                static_cast<int32_t>(ranks.size()), _iPrevStage, _iCyclistID));
    return -1;
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetSumStageRanks(const CRaceStageRanks& _oRanks, int32_t _iCyclistID)
{
    const std::vector<int32_t>& stages = _oRanks.Stages();
    if (stages.size() < 2)
        return 0;
    int32_t sum = 0;
    int32_t counted = 0;
    for (size_t i = 0; i + 1 < stages.size(); ++i)
    {
        // The stage being classified does not count; a rider's first row of a stage does.
        if (stages[i] == m_iStageID)
            continue;
        const std::vector<int32_t>& ranks = _oRanks.Ranks(_iCyclistID, stages[i]);
        if (ranks.empty())
            continue;
        if (ranks.front() >= RANK_ABANDON)
            return 10000;
        sum += ranks.front();
        ++counted;
    }
    if (sum < counted)
    {
        TWK_ASSERT_AS(1, false, "iSumRanks > iNumRows",
                      "This cyclist is so drugged that he managed to get a better rank than the first possible at each "
                      "stage !!!! Oo");
        return 10000;
    }
    return sum;
}
