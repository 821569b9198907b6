#include "manager/cyclisttools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <fstream>

namespace
{
std::map<int32_t, std::vector<int32_t>> s_mapRiderCategoryRankThresholds;
std::map<int32_t, int32_t> s_mapMainRiderTypeIndex;
std::map<int32_t, int32_t> s_mapRiderTypeIndex;

constexpr int32_t MAX = INT_MAX;
constexpr int32_t s_aiThresholds[7][12] = {
    {6, 15, 30, 60, 120, 180, 300, 600, 800, 1000, 1500, MAX},
    {3, 10, 25, 50, 100, 150, 250, 500, 750, 1000, 1500, MAX},
    {3, 10, 15, 25, 40, 80, 125, 250, 400, 700, 1000, MAX},
    {3, 10, 15, 25, 40, 80, 125, 250, 400, 700, 1000, MAX},
    {3, 10, 25, 50, 100, 150, 250, 500, 750, 1000, 1500, MAX},
    {3, 10, 15, 25, 40, 80, 125, 250, 400, 700, 1000, MAX},
    {0, 5, 10, 20, 35, 50, 100, 150, 250, 500, 750, MAX},
};
constexpr int32_t s_aiMainRiderTypes[5] = {1, 3, 4, 5, 6};

// Lower and upper rank of a category index in a type (lower is the previous threshold + 1).
void CategoryBounds(const std::vector<int32_t>& _aiThresholds, int32_t _iIndex, float& _fLow, float& _fHigh)
{
    _fLow = _iIndex == 0 ? 1.0f : static_cast<float>(_aiThresholds[static_cast<size_t>(_iIndex - 1)]) + 1.0f;
    _fHigh = static_cast<float>(_aiThresholds[static_cast<size_t>(_iIndex)]);
}

// A name made into one plain file name: letters, digits, '-' and '_' stay, the rest becomes '_'.
std::string SanitisedFileName(const std::string& _sName)
{
    std::string out;
    for (unsigned char c : _sName)
        out += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    return out.empty() ? "_" : out;
}

void AppendLineToFile(const std::string& _sPath, const std::string& _sLine)
{
    std::ofstream file(_sPath, std::ios::app | std::ios::binary);
    file << _sLine << "\n";
    file.flush();
}
}

namespace CyclistTools
{
void InitRiderCategoryTables()
{
    s_mapRiderCategoryRankThresholds.clear();
    s_mapMainRiderTypeIndex.clear();
    s_mapRiderTypeIndex.clear();
    for (int32_t type = 1; type <= 7; ++type)
    {
        s_mapRiderCategoryRankThresholds[type].assign(std::begin(s_aiThresholds[type - 1]), std::end(s_aiThresholds[type - 1]));
        s_mapRiderTypeIndex[type] = type - 1;
    }
    for (int32_t i = 0; i < 5; ++i)
        s_mapMainRiderTypeIndex[s_aiMainRiderTypes[i]] = i;
}

const std::vector<int32_t>& GetRankThresholds(int32_t _iRiderType)
{
    static const std::vector<int32_t> s_oNone;
    const auto it = s_mapRiderCategoryRankThresholds.find(_iRiderType);
    return it == s_mapRiderCategoryRankThresholds.end() ? s_oNone : it->second;
}

int32_t GetMainRiderTypeIndex(int32_t _iRiderType)
{
    const auto it = s_mapMainRiderTypeIndex.find(_iRiderType);
    return it == s_mapMainRiderTypeIndex.end() ? -1 : it->second;
}

int32_t GetRiderTypeIndex(int32_t _iRiderType)
{
    const auto it = s_mapRiderTypeIndex.find(_iRiderType);
    return it == s_mapRiderTypeIndex.end() ? -1 : it->second;
}

int32_t GetCyclistCategoryFromRank(int32_t _iRank, int32_t _iRiderType)
{
    const std::vector<int32_t>& thresholds = GetRankThresholds(_iRiderType);
    const int32_t index =
        static_cast<int32_t>(std::lower_bound(thresholds.begin(), thresholds.end(), _iRank) - thresholds.begin());
    TWK_ASSERT_AS(2, index >= 0 && index < s_iRiderCategoryCount,
                  "iCategoryIndex >= 0 && iCategoryIndex < s_iRiderCategoryCount",
                  String_Printf("GetCyclistCategoryFromRank: Invalid iCategoryIndex 0 <= %d < %d", index,
                                s_iRiderCategoryCount));
    return index + 1;
}

int32_t GetCyclistRankForRiderType(int32_t _iCyclistId, int32_t _iRiderType)
{
    const std::optional<int32_t> rank = RegSignal_GetCyclistRankForRiderType::Fire(_iCyclistId, _iRiderType);
    return rank ? *rank : INT_MAX;
}

int32_t GetCyclistCategory(int32_t _iCyclistId, int32_t _iRiderType)
{
    return GetCyclistCategoryFromRank(GetCyclistRankForRiderType(_iCyclistId, _iRiderType), _iRiderType);
}

int32_t ComputeCorrespondingRankBetweenRiderTypesAccordingCategories(int32_t _iRank, int32_t _iFromType, int32_t _iToType)
{
    const int32_t index = GetCyclistCategoryFromRank(_iRank, _iFromType) - 1;
    const std::vector<int32_t>& from = GetRankThresholds(_iFromType);
    const std::vector<int32_t>& to = GetRankThresholds(_iToType);
    if (index < 0 || index >= s_iRiderCategoryCount || from.empty() || to.empty())
    {
        TWK_ASSERT_AS(2, false, "iCategoryIndex >= 0 && iCategoryIndex < s_iRiderCategoryCount",
                      String_Printf("ComputeCorrespondingRankBetweenRiderTypesAccordingCategories: Invalid "
                                    "iCategoryIndex 0 <= %d < %d",
                                    index, s_iRiderCategoryCount));
        return _iRank;
    }
    float low, high, lowTo, highTo;
    CategoryBounds(from, index, low, high);
    CategoryBounds(to, index, lowTo, highTo);
    const float rank = static_cast<float>(_iRank);
    float t;
    if (rank <= low)
        t = 0.0f;
    else if (rank >= high)
        t = 1.0f;
    else
        t = (1.0f / (high - low)) * (rank - low);
    return static_cast<int32_t>(std::floor(lowTo + (highTo - lowTo) * t + 0.5f));
}

std::string GetMulticlassLogPath(const std::string& _sProfileName)
{
    const std::string folder = Folder_GetPath(FOLDER_LOG);
    if (folder.empty())
        return "";
    const std::string name = SanitisedFileName(_sProfileName) + "_Multiclass.csv";
    if (!PathString_IsPlainFileName(name))
        return "";
    return folder + "RiderTypes/" + name;
}

void LogRiderTypesAndCategories(DBS_CDatabase* _poDatabase)
{
    if (_poDatabase == nullptr)
        return;
    std::string profile;
    if (DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire())
    {
        const int32_t key = DBS_CAccessor(local, GAM_local_user_fkIDprofile).iGet(EROW_Index, 0);
        profile = DBS_CAccessor(local, GAM_profile_gene_sz_name).szGet(EROW_Key, key);
    }
    const std::string path = GetMulticlassLogPath(profile);
    if (path.empty())
        return;
    FS::CFileTools::CreateDirectories(FS::CPath(path.substr(0, path.rfind('/') + 1)));
    FS::CFileTools::Remove(FS::CPath(path));

    std::string typeNames[8];
    for (int32_t type = 1; type <= 7; ++type)
        typeNames[type] = DBS_CAccessor(_poDatabase, STA_type_rider_gene_sz_name).szGet(EROW_Key, type);
    std::string ranks;
    std::string categories;
    for (int32_t type = 1; type <= 7; ++type)
    {
        ranks += "\t" + typeNames[type] + " rank";
        categories += "\t" + typeNames[type] + " category";
    }
    AppendLineToFile(path, String_Printf("CyclistName\tTeamName\tAverage\tRegionName\tBestRiderType\tBestRiderTypes\t"
                                         "BestCategory\tBestMainRiderType\tBestMainRiderTypes\tBestMainCategory\t%s\t%s",
                                         ranks.c_str(), categories.c_str()));

    DBS_CAccessor ids(_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor ratings(_poDatabase, DYN_cyclist_value_f_rating);
    const std::vector<int32_t> rows =
        GM2_RowsOrderedBy(ids, [&](int32_t row) { return ratings.fGet(EROW_Index, row); }, std::greater<float>());
    const auto typeList = [](const std::vector<int32_t>& types) {
        std::string text = "{ ";
        for (int32_t type : types)
            text += std::to_string(type) + " ";
        return text + "}";
    };
    for (int32_t row : rows)
    {
        const int32_t rider = ids.iGet(EROW_Index, row);
        const int32_t team = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider);
        const int32_t region = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, rider);
        const std::vector<int32_t> best = RegSignal_GetCyclistBestRiderTypes::Fire(rider, false);
        const std::vector<int32_t> bestMain = RegSignal_GetCyclistBestRiderTypes::Fire(rider, true);
        const int32_t bestType = best.empty() ? 0 : best.front();
        const int32_t bestMainType = bestMain.empty() ? 0 : bestMain.front();
        std::string rankList;
        std::string categoryList;
        for (int32_t type = 1; type <= 7; ++type)
        {
            rankList += "\t" + std::to_string(GetCyclistRankForRiderType(rider, type));
            categoryList += "\t" + std::to_string(GetCyclistCategory(rider, type));
        }
        const std::string line = String_Printf(
            "%d %s %s\t%d %s\t%.1f\t%d %s\t%d %s\t%s\t%d\t%d %s\t%s\t%d\t%s\t%s", rider,
            DBS_CAccessor(_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider),
            DBS_CAccessor(_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, rider), team,
            DBS_CAccessor(_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team),
            static_cast<double>(ratings.fGet(EROW_Index, row)), region,
            DBS_CAccessor(_poDatabase, STA_region_gene_sz_name).szGet(EROW_Key, region), bestType,
            typeNames[std::clamp(bestType, 0, 7)].c_str(), typeList(best).c_str(), GetCyclistCategory(rider, bestType),
            bestMainType, typeNames[std::clamp(bestMainType, 0, 7)].c_str(), typeList(bestMain).c_str(),
            GetCyclistCategory(rider, bestMainType), rankList.c_str(), categoryList.c_str());
        AppendLineToFile(path, line);
    }
}
}
