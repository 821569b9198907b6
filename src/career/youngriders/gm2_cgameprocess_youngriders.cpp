#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "career/youngriders/youngriders_tools.h"

#include "career/fitness/cfitnessprofile.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/race/gm2_raceseams.h"
#include "career/satisfaction/gm2_cgameprocess_satisfaction.h"
#include "career/training/gm2_cgameprocess_training.h"
#include "database/ccaracprofile.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int32_t TEXT_PROGRESS_NEW_RIDERS = 91;
constexpr int32_t TEXT_PROGRESS_CARACS = 1706;

// Name rows of a local table for a region: those of the region id when the table has any,
// otherwise those of region id / 100; put in a random order.
std::vector<std::string> RegionNames(DBS_CDatabase* _poLocal, int32_t _iNameColumn, int32_t _iRegionColumn, int32_t _iRegion)
{
    std::vector<std::string> names;
    if (_poLocal == nullptr)
        return names;
    DBS_CAccessor regions(_poLocal, _iRegionColumn);
    DBS_CAccessor texts(_poLocal, _iNameColumn);
    const int32_t rows = regions.GetNumRows();
    bool own = false;
    for (int32_t row = 0; row < rows && !own; ++row)
        own = regions.iGet(EROW_Index, row) == _iRegion;
    const int32_t wanted = own ? _iRegion : _iRegion / 100;
    for (int32_t row = 0; row < rows; ++row)
        if (regions.iGet(EROW_Index, row) == wanted)
            names.emplace_back(texts.szGet(EROW_Index, row));
    for (size_t i = names.size(); i > 1; --i)
        std::swap(names[i - 1], names[static_cast<size_t>(YoungRiders_Draw(0, static_cast<int32_t>(i) - 1))]);
    return names;
}

const char* LocText(int32_t _iId)
{
    const char* text = RegSignal_GetLocText::Fire(_iId);
    return text != nullptr ? text : "";
}
} // namespace

GM2_CGameProcess_YoungRiders::GM2_CGameProcess_YoungRiders(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_YoungRiders::m_fn_vOnInitBeforeTeamSelected),
      m_oOnDayTurn(this, &GM2_CGameProcess_YoungRiders::m_fn_vOnDayTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_YoungRiders::m_fn_vOnYearTurn),
      m_oOnInterSeason(this, &GM2_CGameProcess_YoungRiders::m_fn_vOnInterSeason)
{
    m_sName = "Young Riders";
}

GM2_CGameProcess_YoungRiders::~GM2_CGameProcess_YoungRiders() = default;


void GM2_CGameProcess_YoungRiders::m_fn_vOnInterSeason()
{
    m_fn_vGenerateYoungRiders(false);
    m_fn_vFillReserveTeams();
}

// ---- The draws of a new rider ---------------------------------------------------------------------

int32_t GM2_CGameProcess_YoungRiders::s_fn_iRiderTypeFromDraw(const float (&_afPercents)[7], float _fDraw)
{
    float cumulative = 0.0f;
    for (int32_t type = 1; type <= 7; ++type)
    {
        cumulative += _afPercents[type - 1];
        if (cumulative > _fDraw)
            return type;
    }
    return 1;
}

int32_t GM2_CGameProcess_YoungRiders::s_fn_iLevelFromDraw(float _fDraw)
{
    static const float s_afCumulative[8] = {20.0f, 41.0f, 66.5f, 87.5f, 96.5f, 98.9f, 99.9f, 100.0f};
    for (int32_t level = 1; level <= 8; ++level)
        if (s_afCumulative[level - 1] > _fDraw)
            return level;
    return 8;
}

int32_t GM2_CGameProcess_YoungRiders::s_fn_iBirthOffsetFromDraw(float _fDraw)
{
    if (_fDraw <= 65.0f)
        return 19;
    if (_fDraw <= 85.0f)
        return 20;
    if (_fDraw <= 95.0f)
        return 21;
    return 22;
}

int32_t GM2_CGameProcess_YoungRiders::s_fn_iRegionCount(int32_t _iWeight, int32_t _iTotal)
{
    if (_iWeight <= 0 || _iTotal <= 0)
        return 0;
    const float share = static_cast<float>(_iWeight) / static_cast<float>(_iTotal) * static_cast<float>(s_iRidersPerSeason);
    return std::max(1, static_cast<int32_t>(share));
}

float GM2_CGameProcess_YoungRiders::s_fn_fRetireChance(int32_t _iAge)
{
    const float r = _iAge < 24 ? 0.0f : _iAge <= 32 ? 0.1f * static_cast<float>(_iAge - 23) : 1.0f;
    return 0.05f + 0.1f * r;
}

// ---- New riders -------------------------------------------------------------------------------------

std::vector<int32_t> GM2_CGameProcess_YoungRiders::m_fn_vGenerateYoungRiders(bool _bCareerStart)
{
    m_fn_vLogStart();
    const int32_t season = RegSignal_GetCurrentYear::Fire() + (_bCareerStart ? 0 : 1);
    DBS_CAccessor regions(m_poDatabase, STA_region_value_i_young_riders_weight);
    const int32_t numRegions = regions.GetNumRows();
    int32_t total = 0;
    for (int32_t row = 0; row < numRegions; ++row)
        total += std::max(0, regions.iGet(EROW_Index, row));
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    const std::string label = LocText(TEXT_PROGRESS_NEW_RIDERS);

    static const int32_t s_aiTypePercents[7] = {
        STA_region_value_f_type_rider_1_percent, STA_region_value_f_type_rider_2_percent,
        STA_region_value_f_type_rider_3_percent, STA_region_value_f_type_rider_4_percent,
        STA_region_value_f_type_rider_5_percent, STA_region_value_f_type_rider_6_percent,
        STA_region_value_f_type_rider_7_percent};
    GM2_CGameProcess_Satisfaction* satisfaction =
        _bCareerStart ? nullptr : YoungRiders_FindProcess<GM2_CGameProcess_Satisfaction>(m_poManager);

    DBS_CAccessor cyclists(m_poDatabase, DYN_cyclist);
    DBS_CAccessor racestats(m_poDatabase, DYN_cyclist_racestats);
    const auto set = [&](int32_t column, int32_t rider, int32_t value) {
        DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, rider, value);
    };
    const auto setText = [&](int32_t column, int32_t rider, const std::string& value) {
        DBS_CAccessor(m_poDatabase, column).szSet(EROW_Key, rider, value.c_str());
    };

    std::vector<NewRider> created;
    for (int32_t g = 0; g < numRegions; ++g)
    {
        RegSignal_LoadProgress::Fire(g, numRegions, 0.0f,
                                     static_cast<float>(numRegions) / static_cast<float>(numRegions + s_iRidersPerSeason),
                                     label.c_str());
        const int32_t region = regions.GetRow(g, EROW_Index, EROW_Key);
        float percents[7];
        for (int32_t t = 0; t < 7; ++t)
            percents[t] = DBS_CAccessor(m_poDatabase, s_aiTypePercents[t]).fGet(EROW_Index, g);
        const int32_t count = s_fn_iRegionCount(regions.iGet(EROW_Index, g), total);
        const std::vector<std::string> last = RegionNames(local, STA_lastname_gene_sz_name, STA_lastname_fkIDregion, region);
        const std::vector<std::string> first = RegionNames(local, STA_firstname_gene_sz_name, STA_firstname_fkIDregion, region);
        const int32_t L = static_cast<int32_t>(last.size());
        const int32_t F = static_cast<int32_t>(first.size());
        if (L < count)
            TWK_ASSERT_AS(1, false, "iNumLastNames >= iNumCyclists",
                          String_Printf("There are not enough available lastnames(%d vs %d) in the region %d", L, count, region));
        if (F < count)
            TWK_ASSERT_AS(1, false, "iNumFirstNames >= iNumCyclists",
                          String_Printf("There are not enough available firstnames(%d vs %d) in the region %d", F, count, region));
        if (L <= 0 || F <= 0 || count <= 0)
            continue;
        for (int32_t j = 0; j < count; ++j)
        {
            const int32_t type = s_fn_iRiderTypeFromDraw(percents, 100.0f * YoungRiders_Unit());
            const int32_t level = s_fn_iLevelFromDraw(100.0f * YoungRiders_Unit());
            const int32_t month = YoungRiders_Draw(1, 9);
            const int32_t day = YoungRiders_Draw(2, 28);
            const int32_t offset = s_fn_iBirthOffsetFromDraw(100.0f * YoungRiders_Unit());

            const int32_t rider = cyclists.AddRow(EROW_Key, 0);
            if (rider <= 0)
                continue;
            racestats.AddRow(EROW_Key, rider);
            set(DYN_cyclist_fkIDteam, rider, DYN_team_LOOSER_TEAM);
            set(DYN_cyclist_fkIDcyclist_state, rider, 3);
            set(DYN_cyclist_value_i_level, rider, level);
            set(DYN_cyclist_gene_i_birthdate, rider, (season - offset) * 10000 + month * 100 + day);
            set(DYN_cyclist_fkIDregion, rider, region);
            set(DYN_cyclist_fkIDrace, rider, 0);
            setText(DYN_cyclist_gene_sz_extra_text, rider, "");
            setText(DYN_cyclist_gene_sz_audio_name, rider, "");
            created.push_back({rider, static_cast<float>(type * 10 + level)});

            const std::string& lastName = last[static_cast<size_t>(j % L)];
            const std::string& firstName = first[static_cast<size_t>(j % F)];
            setText(DYN_cyclist_gene_sz_firstname, rider, firstName);
            setText(DYN_cyclist_gene_sz_lastname, rider, lastName);
            setText(DYN_cyclist_gene_sz_firstlastname, rider,
                    m_poManager != nullptr ? m_poManager->m_fn_vFindFirstLastName(lastName, firstName, 1)
                                           : lastName + " " + firstName);
            if (satisfaction != nullptr)
                satisfaction->m_fn_vAddCyclist(rider);
        }
    }

    m_fn_vGenerateCaracs(created, numRegions);

    std::vector<int32_t> ids;
    for (const NewRider& rider : created)
        ids.push_back(rider.first);
    if (!_bCareerStart)
    {
        if (auto* fitness = YoungRiders_FindProcess<GM2_CGameProcess_Fitness>(m_poManager))
        {
            fitness->m_fn_vAddCyclists(ids);
            // Their fitness rows, as every rider of the database has one.
            for (const int32_t rider : ids)
                if (const auto profile = fitness->GetProfiles().find(rider); profile != fitness->GetProfiles().end())
                    profile->second->m_fn_vSave();
        }
        if (auto* training = YoungRiders_FindProcess<GM2_CGameProcess_Training>(m_poManager))
            training->InitNewCyclists(ids);
    }
    GM2_SendSynchronization(m_poDatabase);
    m_fn_vLogEnd();
    return ids;
}

void GM2_CGameProcess_YoungRiders::m_fn_vGenerateCaracs(std::vector<NewRider> _vRiders, int32_t _iNumRegions)
{
    std::stable_sort(_vRiders.begin(), _vRiders.end(), [](const NewRider& a, const NewRider& b) { return a.second > b.second; });
    CharacIntervals baseIntervals;
    CharacDistributions baseDistributions;
    CharacIntervals maxIntervals;
    CharacDistributions maxDistributions;
    std::pair<int32_t, int32_t> previous{0, 0};
    const int32_t count = static_cast<int32_t>(_vRiders.size());
    const std::string label = LocText(TEXT_PROGRESS_CARACS);
    DBS_CAccessor levels(m_poDatabase, DYN_cyclist_value_i_level);
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    // The Random Init process of this game is asked directly: a registered signal reaches every
    // game alive (tests replay a career beside the first one).
    GM2_CGameProcess_CyclistRandomInit* const randomInit = YoungRiders_FindProcess<GM2_CGameProcess_CyclistRandomInit>(m_poManager);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t rider = _vRiders[static_cast<size_t>(i)].first;
        RegSignal_LoadProgress::Fire(i, count,
                                     static_cast<float>(_iNumRegions) / static_cast<float>(count + _iNumRegions), 1.0f,
                                     label.c_str());
        const int32_t level = levels.iGet(EROW_Key, rider);
        const int32_t type = static_cast<int32_t>(_vRiders[static_cast<size_t>(i)].second / 10.0f);
        if (std::make_pair(level, type) != previous)
        {
            if (randomInit != nullptr)
            {
                randomInit->m_fn_vRetrieveCharacsGenerator(level, type, &baseIntervals, &baseDistributions, "basecaracs");
                randomInit->m_fn_vRetrieveCharacsGenerator(level, type, &maxIntervals, &maxDistributions, "potentialmax");
            }
            else
            {
                RegSignal_RetrieveCharacsGenerator::Fire(level, type, &baseIntervals, &baseDistributions, "basecaracs");
                RegSignal_RetrieveCharacsGenerator::Fire(level, type, &maxIntervals, &maxDistributions, "potentialmax");
            }
            previous = {level, type};
        }
        int32_t offset = RegSignal_GetCyclistAge::Fire(1, rider) - 18;
        if (offset < 0 || offset > 3)
        {
            TWK_ASSERT_AS(1, false, "iAge >= 18 && iAge <= 21", "Wrong age for young rider. Must be between 18 and 21.");
            offset = std::clamp(offset, 0, 3);
        }
        const int32_t s = YoungRiders_Draw(0, 99);
        for (int32_t c = 0; c < ECarac_Count; ++c)
        {
            DBS_CAccessor valueColumn(m_poDatabase, g_aGM2_YoungCaracs[c].m_iValueColumn);
            DBS_CAccessor maxColumn(m_poDatabase, g_aGM2_YoungCaracs[c].m_iMaxColumn);
            int32_t v = valueColumn.iGet(EROW_Key, rider);
            const auto base = baseDistributions.find(c);
            if ((v < 50 || v > 85) && base != baseDistributions.end() && !baseIntervals.empty())
            {
                int32_t j = 8 * offset;
                if (static_cast<int32_t>(base->second.size()) < s + 1)
                    TWK_ASSERT_AS(1, false, "VecRangeCarac", "Out of bounds. VecRangeCarac not filled?");
                else
                    j += base->second[static_cast<size_t>(s)];
                const auto& range = baseIntervals[static_cast<size_t>(YoungRiders_IntervalIndex(baseIntervals, j))];
                v = YoungRiders_Draw(range.first, range.second);
                valueColumn.iSet(EROW_Key, rider, v);
                DBS_CAccessor(m_poDatabase, s_aCaracInfo[c].m_iValueColumn).iSet(EROW_Key, rider, v);
            }
            const int32_t m = maxColumn.iGet(EROW_Key, rider);
            const auto maximum = maxDistributions.find(c);
            if ((m < 50 || m > 85) && maximum != maxDistributions.end() && !maxIntervals.empty())
            {
                const int32_t k = maximum->second[static_cast<size_t>(YoungRiders_Draw(0, 99))];
                const auto& range = maxIntervals[static_cast<size_t>(YoungRiders_IntervalIndex(maxIntervals, k))];
                const int32_t drawn = std::min(std::max(YoungRiders_Draw(range.first, range.second), v + 3), 85);
                maxColumn.iSet(EROW_Key, rider, drawn);
                DBS_CAccessor(m_poDatabase, s_aCaracInfo[c].m_iPotentialColumn).iSet(EROW_Key, rider, drawn);
            }
        }
        if (randomInit != nullptr)
            randomInit->m_fn_vInitWeatherPreferences(rider, regions.iGet(EROW_Key, rider));
        else
            RegSignal_InitWeatherPreferences::Fire(rider, regions.iGet(EROW_Key, rider));
    }
    if (randomInit != nullptr)
        randomInit->m_fn_vReleaseCharacsGenerator();
    else
        RegSignal_ReleaseCharacsGenerator::Fire();
}

void GM2_CGameProcess_YoungRiders::m_fn_vRetireFreeRiders()
{
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor levels(m_poDatabase, DYN_cyclist_value_i_level);
    DBS_CAccessor retiring(m_poDatabase, DYN_cyclist_value_b_retiring);
    // The free riders in table order (the rows of team 119 of a sort by team, which is stable).
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != DYN_team_LOOSER_TEAM)
            continue;
        const int32_t level = levels.iGet(EROW_Index, row);
        if (level < 3)
            retiring.iSet(EROW_Index, row, 1);
        else if (level <= 4)
        {
            const int32_t age = RegSignal_GetCyclistAge::Fire(0, teams.GetRow(row, EROW_Index, EROW_Key));
            if (YoungRiders_Unit() < s_fn_fRetireChance(age))
                retiring.iSet(EROW_Index, row, 1);
        }
    }
}
