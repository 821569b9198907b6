#include "career/race/racescoring.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"

#include <algorithm>

namespace
{
float Step(float _fValue, float _fLow, float _fHigh)
{
    return Math_fLinearStep(_fValue, _fLow, _fHigh);
}
float Lerp(float _fT, float _fA, float _fB)
{
    return _fA + (_fB - _fA) * _fT;
}

GM2_SStageFacts FactsOf(int32_t _iStageId)
{
    std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(_iStageId);
    TWK_ASSERT_AS(2, facts.has_value(), "poStageData", String_Printf("no stage data for stage %d", _iStageId));
    return facts.value_or(GM2_SStageFacts{});
}

class RaceScoringOneDay final : public RaceScoring
{
public:
    RaceScoringOneDay(DBS_CDatabase* _poDatabase, int32_t _iRaceId) : RaceScoring(_poDatabase, _iRaceId, 0) {}

    void Fill() override
    {
        const GM2_SStageFacts s = FactsOf(DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, m_iRaceId));
        const float km = s.fLength / 1000.0f;
        auto& w = m_mapWeights;
        if (s.iRelief == 4)
        {
            w[2] = 100.0f;
            w[1] = 100.0f;
        }
        else if (s.iStageType == 2 || s.iStageType == 3)
        {
            w[3] = 100.0f;
            w[5] -= 50.0f;
        }
        else if (s.iRelief == 1)
        {
            if (s.fProfileB > 4000.0f && s.fProfileC > 150.0f)
                w[5] += 35.0f;
            w[4] = 100.0f;
            w[7] = 100.0f;
        }
        else if (s.iRelief == 2)
        {
            w[2] = Lerp(Step(s.fProfileC, 190, 290), 0, 100);
            w[5] = Lerp(Step(s.fProfileC, 200, 250), 0, -1);
        }
        const float h = km > 0.0f ? Lerp(Step(s.fStat1 / km, 4, 10), 0, 100) : 0.0f;
        w[5] = std::min(h + w[5], 100.0f);
        if (s.iCobbleLevel > 1)
        {
            w[6] = 100.0f;
            w[7] -= 10.0f;
            w[4] -= 25.0f;
        }
        const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, m_iRaceId);
        m_bNationalChampionship = uciClass == 22 || uciClass == 23;
    }

    float Score(const GM2_SRiderProfile& _oRider, int32_t _iMode) override
    {
        if (m_bNationalChampionship &&
            RiderCountry(_oRider.iRider) != DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, m_iRaceId))
            return 0.0f;
        float best = 0.0f;
        for (const auto& [type, weight] : m_mapWeights)
        {
            const float ratio = Ratio(_oRider, type);
            best = std::max(best, ratio * ratio * weight);
        }
        return _iMode <= 0 ? best : best * GetRiderFactor(_oRider.iRider, _oRider.iRankType0, _iMode == 2);
    }
};

class RaceScoringStages final : public RaceScoring
{
public:
    RaceScoringStages(DBS_CDatabase* _poDatabase, int32_t _iRaceId) : RaceScoring(_poDatabase, _iRaceId, 1) {}

    void Fill() override
    {
        const int32_t n = DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, m_iRaceId);
        const int32_t first = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, m_iRaceId);
        auto& w = m_mapWeights;
        auto& share = m_mapStageShares;
        for (int32_t i = 0; i < n; ++i)
        {
            const GM2_SStageFacts s = FactsOf(first + 1000 * i);
            const float km = s.fLength / 1000.0f;
            const float d = km > 0.0f ? (2.0f * s.fProfileA + 0.5f * s.fStat1) / km + s.fStat1 / 100.0f : 0.0f;
            float tt = 0.0f, hill = 0.0f, mountain = 0.0f, cobbles = 0.0f;
            if (s.iRelief == 4)
            {
                mountain = d * Lerp(Step(s.fStat1, 0, 5000), 0, 1.5f);
                share[1] += 1.0f;
                share[2] += 1.0f;
            }
            else if (s.iFinishCategory == 12 || s.iFinishCategory == 13 || s.iFinishCategory == 16)
            {
                float factor = m_fTimeTrialFactor;
                if (s.iFinishCategory == 12)
                {
                    factor = m_fTeamTimeTrialFactor;
                    m_bTeamTimeTrial = true;
                }
                else if (s.iRelief == 2)
                    factor = m_fHillTimeTrialFactor;
                tt = km * factor;
                share[3] += 1.0f;
            }
            else
            {
                if (s.iCobbleLevel > 1)
                {
                    cobbles = km > 0.0f ? s.fStat6 / km * m_fCobbleFactor : 0.0f;
                    share[6] += 1.0f;
                }
                else if (s.iRelief == 2)
                    share[5] += 1.0f;
                else
                {
                    share[4] += 1.0f;
                    share[7] += 1.0f;
                }
                hill = d * Lerp(Step(s.fStat1, 0, 7000), 0, 1.54f);
            }
            w[3] += tt;
            w[5] += hill;
            w[2] += mountain;
            w[6] += cobbles;
        }
        if (n <= 0)
            return;
        for (auto& [type, value] : share)
            value /= static_cast<float>(n);
        const float f = 21.0f / (6.0f * static_cast<float>(n));
        for (int32_t type : {3, 5, 2, 6})
            w[type] = std::min(w[type] * f, 100.0f);
        for (auto& [type, value] : share)
        {
            const float limit = type == 3 ? 0.15f : type == 5 ? 0.2f : type == 6 ? 0.04f : 0.25f;
            value = 100.0f * Step(value, 0, limit);
        }
    }

    float Score(const GM2_SRiderProfile& _oRider, int32_t _iMode) override
    {
        float sum = 0.0f, total = 0.0f;
        for (const auto& [type, weight] : m_mapWeights)
        {
            const float c = type == 3 ? 0.66f : 1.0f;
            const float ratio = Ratio(_oRider, type);
            sum += weight * c;
            total += ratio * ratio * c * weight;
        }
        const float average = sum != 0.0f ? total * 100.0f / sum : 0.0f;
        float best = 0.0f;
        for (const auto& [type, value] : m_mapStageShares)
        {
            const float ratio = Ratio(_oRider, type);
            best = std::max(best, ratio * ratio * value);
        }
        const float result = std::max(best, average);
        return _iMode > 0 ? result * GetRiderFactor(_oRider.iRider, _oRider.iRankType0, _iMode == 2) : result;
    }
};
}

float RaceScoring::Ratio(const GM2_SRiderProfile& _oRider, int32_t _iType)
{
    const auto own = _oRider.mapTypeScore.find(_oRider.iRiderType);
    const auto it = _oRider.mapTypeScore.find(_iType);
    if (own == _oRider.mapTypeScore.end() || own->second == 0.0f || it == _oRider.mapTypeScore.end())
        return 0.0f;
    return it->second / own->second;
}

int32_t RaceScoring::RiderCountry(int32_t _iRider) const
{
    const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iRider);
    return region < 200 ? region : DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
}

float RaceScoring::GetRiderFactor(int32_t _iRider, int32_t _iRank, bool _bJitter)
{
    const float level = DBS_CAccessor(m_poDatabase, STA_race_gene_f_level).fGet(EROW_Key, m_iRaceId);
    float c = Lerp(Step(level, 0, 100), 0, 20);
    const float rank = static_cast<float>(_iRank);
    float fit = 0.0f;
    if (_iRank < 150)
        fit = Lerp(Step(rank, 21, 150), 85, 55);
    else if (_iRank < 400)
        fit = Lerp(Step(rank, 150, 400), 55, 25);
    else
        fit = Lerp(Step(rank, 400, 750), 25, 0);
    if (level > fit + 15.0f)
        c -= (level - (fit + 15.0f)) * 0.5f;
    if (level < fit - 15.0f)
        c -= (fit - 15.0f - level) * 0.7f;
    if (DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_ilist_fkIDfavorite_race).iListFind(EROW_Key, _iRider, m_iRaceId) >= 0)
        c += 6.0f;
    if (RiderCountry(_iRider) == DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, m_iRaceId))
        c += 4.0f;
    float factor = c / 100.0f + 1.0f;
    if (_bJitter)
    {
        const float u = 2.0f * s_fn_poGetRandomGenerator()->fGetUnit() - 1.0f;
        factor *= 1.0f + 0.05f * u * u * u;
    }
    return factor;
}

std::unique_ptr<RaceScoring> CreateRaceScoring(DBS_CDatabase* _poDatabase, int32_t _iRaceId)
{
    std::unique_ptr<RaceScoring> scoring;
    if (DBS_CAccessor(_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceId) < 2)
        scoring = std::make_unique<RaceScoringOneDay>(_poDatabase, _iRaceId);
    else
        scoring = std::make_unique<RaceScoringStages>(_poDatabase, _iRaceId);
    scoring->Fill();
    return scoring;
}
