#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "career/youngriders/youngriders_tools.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"
#include "manager/gm2_tablerows.h"
#include "services/coptionsmanager.h"
#include "services/optioncatalogue.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

const GM2_SYoungCarac g_aGM2_YoungCaracs[13] = {
    {"plain", DYN_cyclist_charac_i_plain, DYN_cyclist_charac_max_i_plain},
    {"mountain", DYN_cyclist_charac_i_mountain, DYN_cyclist_charac_max_i_mountain},
    {"hill", DYN_cyclist_charac_i_hill, DYN_cyclist_charac_max_i_hill},
    {"timetrial", DYN_cyclist_charac_i_timetrial, DYN_cyclist_charac_max_i_timetrial},
    {"prologue", DYN_cyclist_charac_i_prologue, DYN_cyclist_charac_max_i_prologue},
    {"cobble", DYN_cyclist_charac_i_cobble, DYN_cyclist_charac_max_i_cobble},
    {"sprint", DYN_cyclist_charac_i_sprint, DYN_cyclist_charac_max_i_sprint},
    {"acceleration", DYN_cyclist_charac_i_acceleration, DYN_cyclist_charac_max_i_acceleration},
    {"downhill", DYN_cyclist_charac_i_downhill, DYN_cyclist_charac_max_i_downhill},
    {"baroudeur", DYN_cyclist_charac_i_baroudeur, DYN_cyclist_charac_max_i_baroudeur},
    {"endurance", DYN_cyclist_charac_i_endurance, DYN_cyclist_charac_max_i_endurance},
    {"resistance", DYN_cyclist_charac_i_resistance, DYN_cyclist_charac_max_i_resistance},
    {"recuperation", DYN_cyclist_charac_i_recuperation, DYN_cyclist_charac_max_i_recuperation},
};

int32_t GM2_FindYoungCarac(const std::string& _sName)
{
    for (int32_t index = 0; index < 13; ++index)
        if (_sName == g_aGM2_YoungCaracs[index].m_szFileName)
            return index;
    return -1;
}

GM2_CGameProcess_CyclistRandomInit::GM2_CGameProcess_CyclistRandomInit(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInit(this, &GM2_CGameProcess_CyclistRandomInit::m_fn_vOnInit),
      m_oOnInterSeason(this, &GM2_CGameProcess_CyclistRandomInit::m_fn_vOnInterSeason),
      m_oOnYearTurn(this, &GM2_CGameProcess_CyclistRandomInit::m_fn_vOnYearTurn)
{
    m_sName = "Random Init";
    LiveProcesses().push_back(this);
    RegSignal_RetrieveCharacsGenerator::Connect(m_oSlotRetrieve, this,
                                                &GM2_CGameProcess_CyclistRandomInit::OnRetrieveCharacsGenerator);
    RegSignal_ReleaseCharacsGenerator::Connect(m_oSlotRelease, this, &GM2_CGameProcess_CyclistRandomInit::OnReleaseCharacsGenerator);
    RegSignal_InitWeatherPreferences::Connect(m_oSlotWeather, this, &GM2_CGameProcess_CyclistRandomInit::OnInitWeatherPreferences);
    RegSignal_InitRaceFavorites::Connect(m_oSlotFavorites, this, &GM2_CGameProcess_CyclistRandomInit::OnInitRaceFavorites);
}

GM2_CGameProcess_CyclistRandomInit::~GM2_CGameProcess_CyclistRandomInit()
{
    auto& live = LiveProcesses();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::vector<GM2_CGameProcess_CyclistRandomInit*>& GM2_CGameProcess_CyclistRandomInit::LiveProcesses()
{
    static std::vector<GM2_CGameProcess_CyclistRandomInit*> s_vLive;
    return s_vLive;
}

bool GM2_CGameProcess_CyclistRandomInit::IsAnswering() const
{
    return !LiveProcesses().empty() && LiveProcesses().back() == this;
}

void GM2_CGameProcess_CyclistRandomInit::OnRetrieveCharacsGenerator(int32_t _iLevel, int32_t _iRiderType,
                                                                    CharacIntervals* _poIntervals,
                                                                    CharacDistributions* _poDistributions,
                                                                    const char* _szSection)
{
    if (IsAnswering())
        m_fn_vRetrieveCharacsGenerator(_iLevel, _iRiderType, _poIntervals, _poDistributions, _szSection);
}

void GM2_CGameProcess_CyclistRandomInit::OnReleaseCharacsGenerator()
{
    if (IsAnswering())
        m_fn_vReleaseCharacsGenerator();
}

void GM2_CGameProcess_CyclistRandomInit::OnInitWeatherPreferences(int32_t _iCyclistId, int32_t _iRegionId)
{
    if (IsAnswering())
        m_fn_vInitWeatherPreferences(_iCyclistId, _iRegionId);
}

void GM2_CGameProcess_CyclistRandomInit::OnInitRaceFavorites()
{
    if (IsAnswering())
        m_fn_vInitRaceFavorites();
}

// ---- Career start -------------------------------------------------------------------------------

void GM2_CGameProcess_CyclistRandomInit::m_fn_vOnInit()
{
    m_fn_vLogStart();
    RegSignal_LoadProgress::Fire(1, 1, 0.0f, 0.2f, "Init career ");
    if (YoungRiders_RandomInitOption() > 0)
    {
        m_fn_vShuffleLevels();
        RegSignal_LoadProgress::Fire(1, 1, 0.2f, 0.4f, "Init career ");
    }
    RegSignal_LoadProgress::Fire(1, 1, 0.4f, 0.6f, "Init career ");
    m_fn_vInitRaceFavorites();
    RegSignal_LoadProgress::Fire(1, 1, 0.6f, 0.8f, "Init career ");
    m_fn_vInitCaracsMax();
    RegSignal_LoadProgress::Fire(1, 1, 0.8f, 0.9f, "Init career ");
    m_fn_vUpdatePackedLevels(false);
    RegSignal_LoadProgress::Fire(1, 1, 0.9f, 1.0f, "Init career ");
    m_fn_vLogEnd();
}

int32_t GM2_CGameProcess_CyclistRandomInit::s_fn_iShuffleStep(float _fUnit)
{
    if (_fUnit > 0.99f)
        return 2;
    if (_fUnit < 0.01f)
        return -2;
    if (_fUnit > 0.9f)
        return 1;
    if (_fUnit < 0.1f)
        return -1;
    return 0;
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vShuffleLevels()
{
    const int32_t user = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor levels(m_poDatabase, DYN_cyclist_value_i_level);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (user != 0 && keys.iGet(EROW_Index, row) == user)
            continue;
        const int32_t step = s_fn_iShuffleStep(YoungRiders_Unit());
        levels.iSet(EROW_Index, row, std::clamp(levels.iGet(EROW_Index, row) + step, 1, s_iMaxLevel));
    }
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vInitRaceFavorites()
{
    DBS_CAccessor favourites(m_poDatabase, DYN_cyclist_gene_ilist_fkIDfavorite_race);
    DBS_CAccessor types(m_poDatabase, DYN_cyclist_fkIDtype_rider);
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    DBS_CAccessor listCountry(m_poDatabase, STA_racefavorite_list_fkIDcountry);
    DBS_CAccessor listType(m_poDatabase, STA_racefavorite_list_fkIDtype_rider);
    DBS_CAccessor listRaces(m_poDatabase, STA_racefavorite_list_gene_ilist_fkIDrace);
    const auto country = [&](int32_t row) { return YoungRiders_CountryOfRegion(m_poDatabase, regions.iGet(EROW_Index, row)); };
    // By rider type, and within a rider type by country (both ascending, stable).
    const std::vector<int32_t> order = GM2_RowsOrderedBy(
        types, [&](int32_t row) { return std::make_pair(types.iGet(EROW_Index, row), country(row)); },
        [](const auto& a, const auto& b) { return a < b; });

    std::pair<int32_t, int32_t> last{-1, -1};
    std::vector<int32_t> found;
    for (const int32_t row : order)
    {
        const int32_t type = types.iGet(EROW_Index, row);
        if (favourites.GetListSize(EROW_Index, row) > 0 || type == 0)
            continue;
        const std::pair<int32_t, int32_t> wanted{country(row), type == 2 ? 1 : type};
        if (wanted != last)
        {
            found.clear();
            for (int32_t list = 0; list < listCountry.GetNumRows(); ++list)
                if (listCountry.iGet(EROW_Index, list) == wanted.first && listType.iGet(EROW_Index, list) == wanted.second)
                    found.push_back(list);
            last = wanted;
        }
        if (found.empty())
        {
            TWK_ASSERT_AS(1, false, "iNumLists > 0",
                          String_Printf("Pas de liste disponible dans STA_racefavorite : country=%d typerider=%d",
                                        wanted.first, wanted.second));
            return;
        }
        const int32_t list = found[static_cast<size_t>(YoungRiders_Draw(0, static_cast<int32_t>(found.size()) - 1))];
        const int32_t size = listRaces.GetListSize(EROW_Index, list);
        favourites.SetListSize(EROW_Index, row, size);
        for (int32_t element = 0; element < size; ++element)
            favourites.iListSet(EROW_Index, row, element, listRaces.iListGet(EROW_Index, list, element));
    }
}

int32_t GM2_CGameProcess_CyclistRandomInit::s_fn_iMaxFromPeak(int32_t _iDrawn, int32_t _iCurrent, int32_t _iYearsToPeak,
                                                              float _fUnit)
{
    if (_iYearsToPeak < 0)
        return _iCurrent;
    // Thresholds of q for k = 1, 2, 3 by the years left to the peak.
    struct SBand
    {
        int32_t m_iFrom;
        float m_afThreshold[3];
    };
    static const SBand s_aBands[] = {{9, {0.1f, 0.35f, 0.6f}}, {5, {0.2f, 0.5f, 0.8f}}, {2, {0.5f, 0.85f, 0.95f}},
                                     {0, {0.75f, 2.0f, 2.0f}}};
    int32_t k = 0;
    for (const SBand& band : s_aBands)
        if (_iYearsToPeak >= band.m_iFrom)
        {
            for (const float threshold : band.m_afThreshold)
                if (_fUnit >= threshold)
                    ++k;
            break;
        }
    return std::max(_iDrawn, _iCurrent + k);
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vInitCaracsMax()
{
    GM2_CGameProcess_Fitness* fitness = YoungRiders_FindProcess<GM2_CGameProcess_Fitness>(m_poManager);
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor levels(m_poDatabase, DYN_cyclist_value_i_level);
    CharacIntervals intervals;
    CharacDistributions distributions;
    std::pair<int32_t, int32_t> previous{0, 0};
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t rider = keys.iGet(EROW_Index, row);
        cCaracManager* carac = nullptr;
        if (fitness != nullptr)
        {
            const auto found = fitness->GetCaracManagers().find(rider);
            if (found != fitness->GetCaracManagers().end())
                carac = found->second.get();
        }
        const int32_t level = levels.iGet(EROW_Index, row);
        if (carac == nullptr)
            TWK_ASSERT_AS(1, false, "poCaracManager", "Cyclist not loaded, error");
        const int32_t type = carac != nullptr ? carac->m_fn_iGetMainRiderType() : 0;
        const int32_t age = RegSignal_GetCyclistAge::Fire(0, rider);
        const float u = YoungRiders_Unit();
        const float peak = 32.5f + 4.0f * std::pow(2.0f * u - 1.0f, 3.0f);
        const int32_t yearsToPeak = static_cast<int32_t>(peak) - age;
        if (carac == nullptr)
            continue;
        for (int32_t c = 0; c < ECarac_Count; ++c)
        {
            const int32_t maximum = carac->m_fn_iGetCaracPotential(c);
            if (maximum >= 50 && maximum <= 85)
                continue;
            // The generator of the rider's (level, rider type), filled when a maximum is first
            // drawn from it (filling draws nothing, so the draws are those of filling it for
            // every rider).
            if (std::make_pair(level, type) != previous)
            {
                m_fn_vRetrieveCharacsGenerator(level, type, &intervals, &distributions, "potentialmax");
                previous = {level, type};
            }
            const auto distribution = distributions.find(c);
            if (distribution == distributions.end() || intervals.empty())
                continue; // an incomplete generator leaves the maximum as it is
            const int32_t slot = YoungRiders_Draw(0, s_iSlots - 1);
            const int32_t interval = YoungRiders_IntervalIndex(intervals, distribution->second[static_cast<size_t>(slot)]);
            const int32_t current = carac->m_fn_iGetCaracValue(c);
            const int32_t drawn = YoungRiders_Draw(intervals[static_cast<size_t>(interval)].first,
                                                   intervals[static_cast<size_t>(interval)].second);
            const float q = YoungRiders_Unit();
            carac->m_fn_vSetCaracPotential(c, s_fn_iMaxFromPeak(drawn, current, yearsToPeak, q));
        }
    }
    m_fn_vReleaseCharacsGenerator();
}

std::vector<int32_t> GM2_CGameProcess_CyclistRandomInit::s_fn_vecScaleLevels(std::vector<int32_t> _viLevels)
{
    int32_t largest = 3;
    for (const int32_t level : _viLevels)
        largest = std::max(largest, level);
    while (largest > 3)
    {
        for (int32_t& level : _viLevels)
            level /= 2;
        largest /= 2;
    }
    return _viLevels;
}

int32_t GM2_CGameProcess_CyclistRandomInit::s_fn_iPackLevels(const std::vector<int32_t>& _viLevels)
{
    int32_t packed = 0;
    for (size_t n = 0; n < _viLevels.size() && n < 5; ++n)
        packed += std::clamp(_viLevels[n], 0, 3) << (2 * n);
    return packed == 0 ? 4095 : packed;
}

std::vector<int32_t> GM2_CGameProcess_CyclistRandomInit::s_fn_vecUnpackLevels(int32_t _iPacked)
{
    std::vector<int32_t> levels(5);
    for (size_t n = 0; n < 5; ++n)
        levels[n] = (_iPacked >> (2 * n)) & 3;
    return levels;
}

void GM2_CGameProcess_CyclistRandomInit::m_fn_vUpdatePackedLevels(bool _bYearly)
{
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor packed(m_poDatabase, DYN_cyclist_value_i_packed_levels);
    DBS_CDatabase* local = _bYearly ? nullptr : RegSignal_GetLocalDatabase::Fire();
    static const int32_t s_aiLevelColumns[5] = {STA_cyclist_levels_value_i_level1, STA_cyclist_levels_value_i_level2,
                                                STA_cyclist_levels_value_i_level3, STA_cyclist_levels_value_i_level4,
                                                STA_cyclist_levels_value_i_level5};
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        std::vector<int32_t> levels(5);
        if (_bYearly)
        {
            levels = s_fn_vecUnpackLevels(packed.iGet(EROW_Index, row));
            for (int32_t& level : levels)
                level = std::clamp(level + YoungRiders_Draw(-1, 1), 0, 3);
        }
        else
        {
            int32_t known = -1;
            if (local != nullptr && DBS_CAccessor(local, STA_cyclist_levels).GetNumRows() > 0)
                known = DBS_CAccessor(local, STA_cyclist_levels_fkIDcyclist).iFind(EROW_Index, keys.iGet(EROW_Index, row));
            if (known < 0)
                for (int32_t& level : levels)
                    level = YoungRiders_Draw(0, 3);
            else
            {
                for (size_t n = 0; n < 5; ++n)
                    levels[n] = std::max(0, DBS_CAccessor(local, s_aiLevelColumns[n]).iGet(EROW_Index, known));
                levels = s_fn_vecScaleLevels(levels);
            }
        }
        packed.iSet(EROW_Index, row, s_fn_iPackLevels(levels));
    }
}
