// Race prize money of the finance process: at each end of stage the prizes the user's team won
// are summed in the race's STA_race_value_i_prize_won; at the race's last stage the sum is booked
// as one line (kind 4141) and announced.
//
// The sprint prizes come from the race server handed with the end of the stage (its sprint
// list: each record's sprint type, its riders in crossing order); a stage that ends without a
// server (no race simulation) pays none. The stage kind (team time trial or not) comes
// from SetStageTypeSource, or without one from the stage data installed for the game (a stage
// without data is an ordinary stage).
#include "career/finance/gm2_cgameprocess_finance.h"
#include "career/classification/classification_rows.h"
#include "career/race/gm2_raceseams.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "race/irs2_cabstractrace.h"
#include "services/coptionsmanager.h"
#include "services/optioncatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
constexpr int32_t SOURCE_SPRINT = 1;
constexpr int32_t SOURCE_STAGE = 2;
constexpr int32_t SOURCE_RACE = 3;
constexpr int32_t SOURCE_RACE_FINAL = 4;
constexpr int32_t TYPE_TIME = 1;
constexpr int32_t TYPE_YOUNG = 4;
constexpr int32_t TYPE_TEAM = 5;
constexpr int32_t OPTION_PRIZE_COEFF = 67; // "Option_Career_PrizeCoeff"
}

void GM2_CGameProcess_Finance::SetOptionPrizeCoeff(float _fCoeff)
{
    m_oOptionPrizeCoeff = _fCoeff;
}

float GM2_CGameProcess_Finance::ReadOptionPrizeCoeff() const
{
    float value = 1.0f;
    if (m_oOptionPrizeCoeff)
        value = *m_oOptionPrizeCoeff;
    else if (const cOptionsManager* options = cOptionsManager::GetInstance(); options->HasOption(OPTION_PRIZE_COEFF))
        value = options->GetFloatValue(OPTION_PRIZE_COEFF);
    else if (const cOptionRow* row = OptionCatalogue_FindRow(OPTION_PRIZE_COEFF)) // options not started: the default
        value = std::strtof(row->szDefault, nullptr);
    return std::isfinite(value) ? std::fmin(std::fmax(value, 0.0f), 5.0f) : 1.0f;
}

int32_t GM2_CGameProcess_Finance::RoundPrize(float _fMultiplier, float _fCoeff, int32_t _iPrize)
{
    const float product = _fMultiplier * _fCoeff * static_cast<float>(_iPrize);
    if (!std::isfinite(product) || std::fabs(product) >= 2147483520.0f)
        return 0;
    return static_cast<int32_t>(product) / 10 * 10;
}

int32_t GM2_CGameProcess_Finance::FindPrizeLine(int32_t _iRace, int32_t _iSource, int32_t _iType)
{
    const int32_t cls = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRace);
    DBS_CAccessor classes(m_poDatabase, STA_bonus_superprestige_fkIDUCI_class);
    DBS_CAccessor sources(m_poDatabase, STA_bonus_superprestige_fkIDclassification_source);
    DBS_CAccessor types(m_poDatabase, STA_bonus_superprestige_fkIDclassification_type);
    int32_t first = 0, count = 0;
    const int32_t rows = classes.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (classes.iGet(EROW_Index, row) == cls && sources.iGet(EROW_Index, row) == _iSource &&
            types.iGet(EROW_Index, row) == _iType)
        {
            if (count++ == 0)
                first = classes.GetRow(row, EROW_Index, EROW_Key);
        }
    if (count > 1)
    {
        const std::string name = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, _iRace);
        TWK_ASSERT_AS(1, false, "iResults==1", String_Printf("Too many race bonus on the race %s", name.c_str()));
    }
    return first;
}

void GM2_CGameProcess_Finance::PaySprintPrizes(const IRS2_CAbstractRace* _poServer, int32_t _iStage)
{
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStage);
    if (_poServer == nullptr || race <= 0)
        return;
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor prizes(m_poDatabase, STA_bonus_superprestige_gene_ilist_prize);
    DBS_CAccessor coeff(m_poDatabase, STA_bonus_superprestige_value_f_prize_coeff);
    DBS_CAccessor won(m_poDatabase, STA_race_value_i_prize_won);
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t userRider = RegSignal_GetUserCyclistID::Fire();
    std::map<int32_t, int32_t> lines; // sprint type -> prize line, each looked up once
    const IRS2_CSprintManager& sprints = _poServer->GetSprintManager();
    for (int32_t s = 0; s < sprints.GetNumSprints(); ++s)
    {
        const IRS2_SSprintRecord* sprint = sprints.m_fn_poGetSprint(s);
        const auto found = lines.find(sprint->m_iKind);
        const int32_t line = found != lines.end()
                                 ? found->second
                                 : (lines[sprint->m_iKind] = FindPrizeLine(race, SOURCE_SPRINT, sprint->m_iKind));
        if (line <= 0)
            continue;
        const float multiplier = coeff.fGet(EROW_Key, line);
        const int32_t places = std::min(sprint->GetNumCyclists(), prizes.GetListSize(EROW_Key, line));
        for (int32_t place = 0; place < places; ++place)
        {
            const int32_t rider = sprint->GetCyclistAt(place);
            if (rider <= 0 || riderTeam.iGet(EROW_Key, rider) != userTeam || (!m_bCareerMode && rider != userRider))
                continue;
            won.iAdd(EROW_Key, race, RoundPrize(multiplier, m_fPrizeCoeff, prizes.iListGet(EROW_Key, line, place)));
        }
    }
}

void GM2_CGameProcess_Finance::MissingLine(const char* _szWhat, int32_t _iType, int32_t _iRace)
{
    const std::string name = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, _iRace);
    const std::string text = _szWhat ? String_Printf("No %s race bonus on the race %s", _szWhat, name.c_str())
                                     : String_Printf("No %d race bonus on the race %s", _iType, name.c_str());
    TWK_ASSERT_AS(1, false, "iBonusLine>0", text);
}

// Pays the rows of one ranking (the race's when _bRaceRanking, else the stage's) that belong to
// the user's team and rank within the prize list.
void GM2_CGameProcess_Finance::PayRanking(bool _bRaceRanking, int32_t _iEvent, int32_t _iRace, int32_t _iType,
                                          int32_t _iLine)
{
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor prizes(m_poDatabase, STA_bonus_superprestige_gene_ilist_prize);
    const float multiplier = DBS_CAccessor(m_poDatabase, STA_bonus_superprestige_value_f_prize_coeff).fGet(EROW_Key, _iLine);
    const int32_t paid = prizes.GetListSize(EROW_Key, _iLine);
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t userRider = RegSignal_GetUserCyclistID::Fire();
    const bool teamRanking = _iType == TYPE_TEAM;
    DBS_CAccessor won(m_poDatabase, STA_race_value_i_prize_won);
    for (const classif::SClassifRow& row : classif::SelectRows(m_poDatabase, !_bRaceRanking, _iEvent, _iType))
    {
        const int32_t r = row.m_iRank;
        if (r < 1 || r > paid) // a rank outside the list earns nothing (rank 0 is no place)
            continue;
        const int32_t cyclist = row.m_iCyclist;
        if (teamRanking ? (cyclist != 0 || row.m_iTeam != userTeam)
                        : (cyclist <= 0 || riderTeam.iGet(EROW_Key, cyclist) != userTeam))
            continue;
        int32_t amount = RoundPrize(multiplier, m_fPrizeCoeff, prizes.iListGet(EROW_Key, _iLine, r - 1));
        if (!m_bCareerMode)
        {
            if (teamRanking)
            {
                // The team's riders entered in the race share the prize.
                DBS_CAccessor inRace(m_poDatabase, DYN_cyclist_fkIDrace);
                int32_t size = 0;
                const int32_t riders = inRace.GetNumRows();
                for (int32_t i = 0; i < riders; ++i)
                    size += inRace.iGet(EROW_Index, i) == _iRace && riderTeam.iGet(EROW_Index, i) == userTeam;
                amount = size > 0 && inRace.iGet(EROW_Key, userRider) == _iRace ? amount / size : 0;
            }
            else if (cyclist != userRider)
                amount = 0;
        }
        if (amount != 0)
            won.iAdd(EROW_Key, _iRace, amount);
    }
}

void GM2_CGameProcess_Finance::PayStagePrizes(int32_t _iStage)
{
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStage);
    const int32_t stageType = m_fnStageType ? m_fnStageType(_iStage) : GM2_GetStageType(_iStage);
    if (stageType == 3)
    {
        const int32_t line = FindPrizeLine(race, SOURCE_STAGE, TYPE_TEAM);
        if (line > 0)
            PayRanking(false, _iStage, race, TYPE_TEAM, line);
        else
            MissingLine("team", 0, race);
        return;
    }
    const int32_t time = FindPrizeLine(race, SOURCE_STAGE, TYPE_TIME);
    if (time <= 0)
    {
        MissingLine("time", 0, race);
        return;
    }
    PayRanking(false, _iStage, race, TYPE_TIME, time);
    const int32_t young = FindPrizeLine(race, SOURCE_STAGE, TYPE_YOUNG);
    if (young > 0)
        PayRanking(false, _iStage, race, TYPE_YOUNG, young);
    else
        MissingLine("young", 0, race);
}

// Pays the race rankings of the types first..last from the source's prize lines.
void GM2_CGameProcess_Finance::PayRaceRankings(int32_t _iRace, int32_t _iSource, int32_t _iLastType)
{
    for (int32_t type = TYPE_TIME; type <= _iLastType; ++type)
    {
        const int32_t line = FindPrizeLine(_iRace, _iSource, type);
        if (line > 0)
            PayRanking(true, _iRace, _iRace, type, line);
        else
            MissingLine(nullptr, type, _iRace);
    }
}

void GM2_CGameProcess_Finance::PayStandingsPrizes(int32_t _iRace)
{
    PayRaceRankings(_iRace, SOURCE_RACE, TYPE_YOUNG); // no team prize for the standings
}

void GM2_CGameProcess_Finance::PayFinalPrizes(int32_t _iRace)
{
    const int32_t stages = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRace);
    PayRaceRankings(_iRace, SOURCE_RACE_FINAL, stages > 1 ? TYPE_TEAM : TYPE_TIME);
}

void GM2_CGameProcess_Finance::BookRacePrizes(int32_t _iRace)
{
    if (!m_bCareerMode)
        return;
    const int32_t total = DBS_CAccessor(m_poDatabase, STA_race_value_i_prize_won).iGet(EROW_Key, _iRace);
    if (total <= 0)
        return;
    const std::string name = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, _iRace);
    RegSignal_AddFinanceLine::Fire(KIND_RACE_PRIZES, name.c_str(), total);
    GM2_CNews news(1306, 1307, 1);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetTag("RACENAME", name, true);
    news.m_fn_vSetTag("RESULT", String_Printf("%d", total), true);
    news.m_fn_bSend();
}

void GM2_CGameProcess_Finance::OnEndStage(int32_t _iStage, void* _poRaceServer)
{
    m_fPrizeCoeff = m_bCareerMode ? ReadOptionPrizeCoeff() : 1.0f;
    if (m_fPrizeCoeff <= 0.0f)
        return;
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStage);
    if (race <= 0)
        return;
    if (DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, race) > 1)
    {
        PaySprintPrizes(static_cast<const IRS2_CAbstractRace*>(_poRaceServer), _iStage);
        PayStagePrizes(_iStage);
    }
    if (DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, race) == _iStage)
    {
        PayFinalPrizes(race);
        BookRacePrizes(race);
    }
    else
        PayStandingsPrizes(race);
}
