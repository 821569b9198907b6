#pragma once
// The Random Init process ("Random Init"): at the start of a career it completes the riders of
// the game database at random (an optional level shuffle, favourite races, the characteristic
// maxima that are missing, five packed levels); on every year turn the packed levels drift.
// It also answers four global registered signals for the rest of the game while it exists:
//
//   RetrieveCharacsGenerator (level, rider type, intervals, distributions, section)
//       fills a characteristic generator from the rider type's file
//       "Xml/RiderCarac/TypeRider_<STA_type_rider_gene_sz_name>.xml" (one section, one level);
//   ReleaseCharacsGenerator ()  forgets the cached file;
//   InitWeatherPreferences (rider, region)  draws the weather and temperature preferences of a
//       new rider (four list columns of DYN_cyclist) from the region's six temperature chances;
//   InitRaceFavorites ()  the favourite-race pass.
//
// A characteristic generator is an interval list (closed ranges of values) and, per
// characteristic 0..12, 100 slots each naming an interval: a draw picks a slot, then a value in
// its interval. A section or "interval" element that is missing reads as an empty list; a
// characteristic the chosen level does not define has no entry, and its users leave that
// characteristic unchanged. The file is parsed once per rider type in a row (the cache) and read
// through a replaceable reader (s_fn_SetFileReader): by default from the game's data folder
// (the folder provider's FOLDER_GAME_DATA, the working directory without one).
//
// Tables: DYN_cyclist (level, region, rider type, favourite races, packed levels, the weather
// lists, the characteristic maxima through the fitness process's characteristic managers),
// STA_region (country, six temperature chances), STA_racefavorite_list, STA_type_rider (file
// names), STA_cyclist_levels of the local database. Every draw comes from the shared generator.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include "foundation/regsignal.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TiXmlDocument;

// A characteristic generator: the interval list and the 100-slot distribution per characteristic.
using CharacIntervals = std::vector<std::pair<int32_t, int32_t>>;
using CharacDistributions = std::map<int32_t, std::vector<int32_t>>;

TWK_REGSIGNAL(RetrieveCharacsGenerator, void, int32_t, int32_t, CharacIntervals*, CharacDistributions*, const char*)
TWK_REGSIGNAL(ReleaseCharacsGenerator, void)
TWK_REGSIGNAL(InitWeatherPreferences, void, int32_t, int32_t) // rider, region
TWK_REGSIGNAL(InitRaceFavorites, void)

// The names of the 13 characteristics in the rider-type files, in ECarac order, with the
// columns a new rider's value and maximum are written to (the characteristic manager's value
// and potential columns are written too, see gm2_cgameprocess_youngriders.h).
struct GM2_SYoungCarac
{
    const char* m_szFileName;
    int32_t m_iValueColumn;
    int32_t m_iMaxColumn;
};
extern const GM2_SYoungCarac g_aGM2_YoungCaracs[13];
// The index of a file name, -1 for another name.
int32_t GM2_FindYoungCarac(const std::string& _sName);

class GM2_CGameProcess_CyclistRandomInit : public GM2_CGameProcess
{
public:
    static constexpr int32_t s_iMaxLevel = 8;
    static constexpr int32_t s_iSlots = 100;

    explicit GM2_CGameProcess_CyclistRandomInit(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_CyclistRandomInit() override;

    // Reads a file (a path relative to the game's data folder) into a document; the default
    // reads from the data folder. Null restores the default; returns the previous reader.
    using FileReader = std::function<bool(TiXmlDocument&, const std::string&)>;
    static FileReader s_fn_SetFileReader(FileReader _fnReader);

    // ---- Turn handlers ----------------------------------------------------------------------
    void m_fn_vOnInit();
    void m_fn_vOnYearTurn(Timer_CTime*) { m_fn_vUpdatePackedLevels(true); }
    void m_fn_vOnInterSeason() {}

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;

    // ---- The passes over all riders ---------------------------------------------------------
    void m_fn_vShuffleLevels();
    void m_fn_vInitRaceFavorites();
    void m_fn_vInitCaracsMax();
    void m_fn_vUpdatePackedLevels(bool _bYearly);
    // The new maximum of one characteristic from the drawn value n, the current value, the years
    // to the peak d and a unit draw q.
    static int32_t s_fn_iMaxFromPeak(int32_t _iDrawn, int32_t _iCurrent, int32_t _iYearsToPeak, float _fUnit);
    // Level change of the shuffle for a unit draw.
    static int32_t s_fn_iShuffleStep(float _fUnit);
    // Five levels from a STA_cyclist_levels row: halved together until the largest is at most 3.
    static std::vector<int32_t> s_fn_vecScaleLevels(std::vector<int32_t> _viLevels);
    static int32_t s_fn_iPackLevels(const std::vector<int32_t>& _viLevels);
    static std::vector<int32_t> s_fn_vecUnpackLevels(int32_t _iPacked);

    // ---- The characteristic generator ---------------------------------------------------------
    void m_fn_vRetrieveCharacsGenerator(int32_t _iLevel, int32_t _iRiderType, CharacIntervals* _poIntervals,
                                        CharacDistributions* _poDistributions, const char* _szSection);
    void m_fn_vReleaseCharacsGenerator();
    int32_t GetCachedRiderType() const { return m_iCachedRiderType; }
    int32_t GetFileLoads() const { return m_iFileLoads; }

    // ---- Weather and temperature preferences ------------------------------------------------
    void m_fn_vInitWeatherPreferences(int32_t _iCyclistId, int32_t _iRegionId);
    void m_fn_vSetListOfOne(int32_t _iColumn, int32_t _iCyclistId, int32_t _iA);
    void m_fn_vSetListOfTwo(int32_t _iColumn, int32_t _iCyclistId, int32_t _iA, int32_t _iB);

    // Whether this process answers the global signals: the newest Random Init process alive does
    // (two games alive at once, as in tests, never both answer one request).
    bool IsAnswering() const;

private:
    // The global signals' handlers: the operations, for the answering process only.
    void OnRetrieveCharacsGenerator(int32_t _iLevel, int32_t _iRiderType, CharacIntervals* _poIntervals,
                                    CharacDistributions* _poDistributions, const char* _szSection);
    void OnReleaseCharacsGenerator();
    void OnInitWeatherPreferences(int32_t _iCyclistId, int32_t _iRegionId);
    void OnInitRaceFavorites();
    static std::vector<GM2_CGameProcess_CyclistRandomInit*>& LiveProcesses();

    RegSignal_RetrieveCharacsGenerator::Connection m_oSlotRetrieve;
    RegSignal_ReleaseCharacsGenerator::Connection m_oSlotRelease;
    RegSignal_InitWeatherPreferences::Connection m_oSlotWeather;
    RegSignal_InitRaceFavorites::Connection m_oSlotFavorites;

    int32_t m_iCachedRiderType = 0;
    std::unique_ptr<TiXmlDocument> m_poCachedDocument;
    int32_t m_iFileLoads = 0;
};
