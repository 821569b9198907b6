#include "career/youngriders/youngriders_tools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "services/coptionsmanager.h"
#include "services/optioncatalogue.h"

#include <cstdlib>

float YoungRiders_Unit()
{
    return s_fn_poGetRandomGenerator()->fGetUnit();
}

int32_t YoungRiders_Draw(int32_t _iLow, int32_t _iHigh)
{
    if (_iHigh <= _iLow)
        return _iLow;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(_iHigh) - _iLow + 1);
    return static_cast<int32_t>(static_cast<int64_t>(_iLow) + s_fn_poGetRandomGenerator()->uiGet() % span);
}

int32_t YoungRiders_CountryOfRegion(DBS_CDatabase* _poDatabase, int32_t _iRegion)
{
    if (_iRegion < 200)
        return _iRegion;
    DBS_CAccessor country(_poDatabase, STA_region_fkIDcountry);
    return country.IsKey(_iRegion) ? country.iGet(EROW_Key, _iRegion) : 0;
}

int32_t YoungRiders_IntervalIndex(const std::vector<std::pair<int32_t, int32_t>>& _vIntervals, int32_t _iIndex)
{
    const int32_t count = static_cast<int32_t>(_vIntervals.size());
    if (_iIndex >= 0 && _iIndex < count)
        return _iIndex;
    TWK_ASSERT_AS(1, false, "iIndex < vecRange.size()", "Out of bounds ! Defaulting to a value that will not crash");
    return count - 1;
}

int32_t YoungRiders_RandomInitOption()
{
    constexpr int32_t OPTION_RANDOM_INIT = 63;
    if (const cOptionsManager* options = cOptionsManager::GetInstance(); options && options->HasOption(OPTION_RANDOM_INIT))
        return options->GetIntValue(OPTION_RANDOM_INIT);
    if (const cOptionRow* row = OptionCatalogue_FindRow(OPTION_RANDOM_INIT))
        return std::atoi(row->szDefault);
    return 0;
}
