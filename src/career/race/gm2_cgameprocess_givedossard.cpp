#include "career/race/gm2_cgameprocess_givedossard.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <algorithm>
#include <string>

GM2_CGameProcess_GiveDossard::GM2_CGameProcess_GiveDossard(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnPreStageRace(this, &GM2_CGameProcess_GiveDossard::m_fn_vGiveDossards)
{
    m_sName = "Give Dossards";
}

float GM2_CGameProcess_GiveDossard::m_fn_fGetLeaderScore(int32_t _iRider, const GM2_SStageFacts* _poStage) const
{
    if (_poStage == nullptr)
        return DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, _iRider);
    const auto c = [&](int32_t carac) { return static_cast<float>(GM2_GetCyclistCarac(_iRider, carac)); };
    const int32_t relief = _poStage->iRelief;
    if (_poStage->iStageType == 2)
    {
        const float h = GM2_GetTimeTrialDistanceWeight(_poStage->fLength / 1000.0f);
        const float tt = c(3) * h + c(4) * (1.0f - h);
        if (relief == 1)
            return tt;
        if (relief == 2)
            return c(2) * 0.3f + tt * 0.7f;
        if (relief == 4)
            return c(1);
        return 0.0f;
    }
    if (_poStage->iCobbleSectors > 0)
        return c(0) * 0.25f + c(5) * 0.55f + c(10) * 0.1f + c(2) * 0.1f;
    if (relief == 1)
        return c(10) * 0.3f + c(6) * 0.5f + c(0) * 0.2f;
    if (relief == 2)
        return c(10) * 0.3f + c(2) * 0.5f + c(0) * 0.15f + c(1) * 0.05f;
    if (relief == 4)
        return c(10) * 0.15f + c(1) * 0.75f + c(11) * 0.1f;
    return 0.0f;
}

void GM2_CGameProcess_GiveDossard::m_fn_vGiveDossards(int32_t _iRaceId)
{
    GM2_RecordRun("GiveDossards", "PreStageRace " + std::to_string(_iRaceId));
    // Selected stages of the race.
    std::vector<int32_t> stages;
    DBS_CAccessor stageRace(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    for (int32_t row = 0; row < stageRace.GetNumRows(); ++row)
        if (stageRace.iGet(EROW_Index, row) == _iRaceId && selected.iGet(EROW_Index, row) > 0)
            stages.push_back(stageRace.GetRow(row, EROW_Index, EROW_Key));

    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    const bool nations = uciClass == 20 || uciClass == 21;

    // The race's riders sorted by last name, then by group key (stable: grouped, by name within).
    struct SRider
    {
        int32_t iId;
        int32_t iGroup;
        std::string sLastName;
    };
    std::vector<SRider> riders;
    DBS_CAccessor race(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor lastName(m_poDatabase, DYN_cyclist_gene_sz_lastname);
    for (int32_t row = 0; row < race.GetNumRows(); ++row)
    {
        if (race.iGet(EROW_Index, row) != _iRaceId)
            continue;
        const int32_t id = race.GetRow(row, EROW_Index, EROW_Key);
        const int32_t group = nations ? GM2_GetCyclistNation(m_poDatabase, id) : team.iGet(EROW_Index, row);
        riders.push_back({id, group, lastName.szGet(EROW_Index, row)});
    }
    std::stable_sort(riders.begin(), riders.end(), [](const SRider& a, const SRider& b) { return a.sLastName < b.sLastName; });
    std::stable_sort(riders.begin(), riders.end(), [](const SRider& a, const SRider& b) { return a.iGroup < b.iGroup; });

    std::optional<GM2_SStageFacts> stage;
    if (stages.size() == 1)
    {
        stage = GM2_GetStageFacts(stages.front());
        TWK_ASSERT_AS(2, stage.has_value(), "poStageData", String_Printf("no stage data for stage %d", stages.front()));
    }

    // Groups: leader and score, in order of discovery.
    struct SGroup
    {
        int32_t iKey;
        size_t uFirst;
        int32_t iLeader;
        float fScore;
    };
    std::vector<SGroup> groups;
    int32_t current = 0;
    for (size_t j = 0; j < riders.size(); ++j)
    {
        if (riders[j].iGroup == current)
            continue;
        current = riders[j].iGroup;
        SGroup group{current, j, 0, -1.0f};
        for (size_t k = j; k < riders.size() && riders[k].iGroup == current; ++k)
        {
            const float score = m_fn_fGetLeaderScore(riders[k].iId, stage ? &*stage : nullptr);
            if (score > group.fScore)
            {
                group.fScore = score;
                group.iLeader = riders[k].iId;
            }
        }
        TWK_ASSERT_AS(2, group.iLeader > 0, "_iBestCyclistID > 0", "No leader could be chosen in the team!!!");
        if (group.iLeader <= 0)
            group.iLeader = riders[j].iId;
        groups.push_back(group);
    }

    // The player's own rider starting a race of UCI class 1 or 2.
    const int32_t me = RegSignal_GetUserCyclistID::Fire();
    if ((uciClass == 1 || uciClass == 2) && me > 0 && GM2_GetAchievements() != nullptr &&
        std::any_of(riders.begin(), riders.end(), [me](const SRider& r) { return r.iId == me; }))
        GM2_GetAchievements()->UnlockAchievement("PCY_FIRSTGT");

    // Numbering, best leader first (ties: the group found first).
    DBS_CAccessor dossard(m_poDatabase, DYN_cyclist_value_i_dossard);
    std::vector<bool> done(groups.size(), false);
    for (size_t j = 0; j < groups.size(); ++j)
    {
        size_t best = groups.size();
        for (size_t g = 0; g < groups.size(); ++g)
            if (!done[g] && (best == groups.size() || groups[g].fScore > groups[best].fScore))
                best = g;
        done[best] = true;
        const SGroup& group = groups[best];
        const int32_t base = 10 * static_cast<int32_t>(j);
        dossard.iSet(EROW_Key, group.iLeader, base + 1);
        int32_t next = base + 2;
        for (size_t k = group.uFirst; k < riders.size() && riders[k].iGroup == group.iKey; ++k)
            if (riders[k].iId != group.iLeader)
                dossard.iSet(EROW_Key, riders[k].iId, next++);
    }
}
