#include "career/race/gm2_cgameprocess_prepareteamsforstage.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"

#include <array>
#include <vector>

namespace
{
constexpr int32_t RACE_WORLD_CHAMPIONSHIP = 175;
constexpr int32_t RACE_WORLD_CHAMPIONSHIP_TT = 248;

bool IsNationsRace(DBS_CDatabase* _poDatabase, int32_t _iRaceId)
{
    const int32_t uciClass = DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    return uciClass == 31 || uciClass == 32 || _iRaceId == RACE_WORLD_CHAMPIONSHIP || _iRaceId == RACE_WORLD_CHAMPIONSHIP_TT;
}

// Cobbled stages (level 2 or more): weights of C0, C1, C2, C5, C6, C10, C11 by case.
struct SCobbleRow
{
    int32_t iLevel; // 2, or 3 for "3 or more"
    int32_t iStages; // 1 one-day, 2 stage race, 0 any
    int32_t iRelief;
    std::array<float, 7> aWeights;
};
constexpr std::array<int32_t, 7> s_aCobbleCaracs = {0, 1, 2, 5, 6, 10, 11};
const SCobbleRow s_aCobbleRows[] = {
    {2, 1, 1, {0.1f, 0, 0, 0.3f, 0.2f, 0.3f, 0.1f}}, {2, 1, 2, {0, 0, 0.3f, 0.3f, 0, 0.3f, 0.1f}},
    {2, 1, 4, {0, 0.4f, 0, 0.2f, 0, 0.3f, 0.1f}},    {2, 2, 1, {0.1f, 0, 0, 0.3f, 0.2f, 0.1f, 0.3f}},
    {2, 2, 2, {0, 0, 0.3f, 0.3f, 0, 0.1f, 0.3f}},    {2, 2, 4, {0, 0.4f, 0, 0.2f, 0, 0.1f, 0.3f}},
    {3, 1, 1, {0.1f, 0, 0, 0.5f, 0, 0.3f, 0.1f}},    {3, 2, 1, {0.1f, 0, 0, 0.5f, 0, 0.1f, 0.3f}},
    {3, 0, 2, {0, 0, 0.2f, 0.4f, 0, 0.3f, 0.1f}},    {3, 0, 4, {0, 0.3f, 0, 0.3f, 0, 0.3f, 0.1f}},
};
}

void SFLB_GM2_CGameProcess_PrepareTeamsForStage_PrepareTeamForStage(DBS_CDatabase* _poDatabase, int32_t _iStageId)
{
    const int32_t race = DBS_CAccessor(_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    const bool nations = IsNationsRace(_poDatabase, race);
    DBS_CAccessor current(_poDatabase, nations ? DYN_national_team_fkIDrace : DYN_team_fkIDrace);
    current.iSetAllRows(0);
    DBS_CAccessor teams(_poDatabase, DYN_team_race_fkIDteam);
    for (int32_t row : GM2_GetParticipationRows(_poDatabase, race, true))
    {
        const int32_t team = teams.iGet(EROW_Index, row);
        if (current.IsKey(team))
            current.iSet(EROW_Key, team, race);
    }
}

GM2_CGameProcess_PrepareTeamsForStage::GM2_CGameProcess_PrepareTeamsForStage(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnPrepareStage(this, &GM2_CGameProcess_PrepareTeamsForStage::m_fn_vOnPrepareStage),
      m_oOnSetFavorisForStage(this, &GM2_CGameProcess_PrepareTeamsForStage::m_fn_vOnSetFavorisForStage)
{
    m_sName = "Prepare Teams For Stage";
    RegSignal_SetFavorisForStage::Connect(m_oOnSetFavorisForStage, this, &GM2_CGameProcess_PrepareTeamsForStage::m_fn_vOnSetFavorisForStage);
}

GM2_CGameProcess_PrepareTeamsForStage::~GM2_CGameProcess_PrepareTeamsForStage()
{
    RegSignal_SetFavorisForStage::Disconnect(m_oOnSetFavorisForStage);
}

void GM2_CGameProcess_PrepareTeamsForStage::m_fn_vOnPrepareStage(int32_t _iStageId)
{
    GM2_RecordRun("PrepareTeamsForStage", "PrepareStage " + std::to_string(_iStageId));
    m_fn_vLogStart();
    Log::WriteLine("<SFLB_GM2_CGameProcess_PrepareTeamsForStage_PrepareTeamForStage>");
    SFLB_GM2_CGameProcess_PrepareTeamsForStage_PrepareTeamForStage(m_poDatabase, _iStageId);
    Log::WriteLine("</SFLB_GM2_CGameProcess_PrepareTeamsForStage_PrepareTeamForStage>");
    m_fn_vLogEnd();
}

float GM2_CGameProcess_PrepareTeamsForStage::m_fn_fGetCyclistStageScore(const GM2_SStageFacts& _oStage, int32_t _iStages,
                                                                         int32_t _iRider)
{
    const auto c = [&](int32_t carac) { return static_cast<float>(GM2_GetCyclistCarac(_iRider, carac)); };
    const int32_t relief = _oStage.iRelief;
    if (relief != 1 && relief != 2 && relief != 4)
    {
        TWK_ASSERT_AS(2, false, "0", "Unknown relief");
        return 0.0f;
    }
    const bool finale = _oStage.fFinaleFlag > 0.5f;
    if (_oStage.iStageType == 2)
    {
        const float e = GM2_GetTimeTrialDistanceWeight(_oStage.fLength / 1000.0f);
        const float t = (1.0f - e) * c(4) + e * c(3);
        if (relief == 1)
            return t * 0.8f + c(10) * 0.1f + c(11) * 0.1f;
        if (relief == 2)
            return t * 0.7f + c(2) * 0.15f + c(10) * 0.05f + c(11) * 0.1f;
        return c(1) * 0.75f + c(10) * 0.1f + c(11) * 0.15f;
    }
    if (_oStage.iCobbleLevel >= 2)
    {
        const int32_t level = _oStage.iCobbleLevel >= 3 ? 3 : 2;
        const int32_t kind = _iStages <= 1 ? 1 : 2;
        for (const SCobbleRow& row : s_aCobbleRows)
        {
            if (row.iLevel != level || row.iRelief != relief || (row.iStages != 0 && row.iStages != kind))
                continue;
            float score = 0.0f;
            for (size_t i = 0; i < s_aCobbleCaracs.size(); ++i)
                score += row.aWeights[i] * c(s_aCobbleCaracs[i]);
            return score;
        }
        return 0.0f;
    }
    if (relief == 1)
    {
        if (_iStages <= 1)
            return finale ? c(0) * 0.5f + c(10) * 0.2f + c(2) * 0.15f + c(6) * 0.15f : c(0) * 0.4f + c(6) * 0.4f + c(10) * 0.2f;
        return finale ? c(2) * 0.4f + c(6) * 0.35f + c(10) * 0.15f + c(0) * 0.1f : c(6) * 0.75f + c(10) * 0.15f + c(0) * 0.1f;
    }
    const float y = _oStage.fClimbRatio;
    const float base = y < 0.25f ? c(2) : c(2) + (c(1) - c(2)) * y;
    const float g = finale ? 0.0f : 0.3f + (0.05f - 0.3f) * Math_fLinearStep(y, 0.25f, 1.0f);
    return (0.8f - g) * base + g * c(6) + c(10) * 0.1f + c(11) * 0.1f;
}

int32_t GM2_CGameProcess_PrepareTeamsForStage::m_fn_vOnSetFavorisForStage(int32_t _iStageId)
{
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    const int32_t maxTeams = RegSignal_GetMaxTeamForRace::Fire(race);
    const std::optional<GM2_SStageFacts> stage = GM2_GetStageFacts(_iStageId);
    TWK_ASSERT_AS(2, stage.has_value(), "poStageData", String_Printf("no stage data for stage %d", _iStageId));
    const int32_t stages = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, race);
    DBS_CAccessor riderRace(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor favourite(m_poDatabase, DYN_cyclist_value_f_stage_favorite);
    if (stage && stage->iStageType == 3)
    {
        DBS_CAccessor teamRace(m_poDatabase, DYN_team_fkIDrace);
        std::vector<int32_t> teams;
        for (int32_t row = 0; row < teamRace.GetNumRows(); ++row)
            if (teamRace.iGet(EROW_Index, row) == race)
                teams.push_back(teamRace.GetRow(row, EROW_Index, EROW_Key));
        const int32_t count = static_cast<int32_t>(teams.size());
        TWK_ASSERT_AS(2, count <= maxTeams, "iNumTeams <= iMaxSubscribedTeams", String_Printf("Too many teams %d / %d ???", count, maxTeams));
        TWK_ASSERT_AS(2, count > 0, "iNumTeams > 0", "No team participating to this race");
        for (int32_t team : teams)
        {
            std::vector<int32_t> riders;
            for (int32_t row = 0; row < riderRace.GetNumRows(); ++row)
                if (riderRace.iGet(EROW_Index, row) == race && riderTeam.iGet(EROW_Index, row) == team)
                    riders.push_back(riderRace.GetRow(row, EROW_Index, EROW_Key));
            if (riders.empty())
                continue;
            float timeTrial = 0.0f, resistance = 0.0f;
            for (int32_t rider : riders)
            {
                favourite.fSet(EROW_Key, rider, 0.0f);
                timeTrial += static_cast<float>(GM2_GetCyclistCarac(rider, 3));
                resistance += static_cast<float>(GM2_GetCyclistCarac(rider, 11));
            }
            const float n = static_cast<float>(riders.size());
            float w = resistance / n * 0.2f + timeTrial / n * 0.8f;
            if (riders.size() == 7)
                w -= 5.0f;
            else if (riders.size() == 6)
                w -= 10.0f;
            else if (riders.size() <= 5)
                w -= 20.0f;
            favourite.fSet(EROW_Key, riders.front(), static_cast<float>(team) * 0.001f + w * 1000.0f);
        }
        return 0;
    }
    for (int32_t row = 0; row < riderRace.GetNumRows(); ++row)
    {
        if (riderRace.iGet(EROW_Index, row) != race)
            continue;
        const int32_t rider = riderRace.GetRow(row, EROW_Index, EROW_Key);
        float score = stage ? m_fn_fGetCyclistStageScore(*stage, stages, rider) : 0.0f;
        const float forme = RegSignal_GetCyclistForme::Fire(rider);
        const float low = forme < 50.0f ? 0.96f : forme < 80.0f ? 0.97f : forme < 95.0f ? 0.98f : 0.99f;
        score *= s_fn_poGetRandomGenerator()->fGetFloat(low, low + 0.01f);
        favourite.fSet(EROW_Key, rider, static_cast<float>(rider) * 0.001f + score * 1000.0f);
    }
    return 0;
}
