#pragma once
// A new career on the mini world (the career harness), with the foundation and the registered
// signals reset around each test and the shared generator seeded.
#include "career/support/career_harness.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_constants.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace twkcareer
{
// Records the achievements unlocked and the events forwarded while it exists.
class RecordingAchievements final : public GM2_IAchievements
{
public:
    RecordingAchievements() : m_poPrevious(GM2_SetAchievements(this)) {}
    ~RecordingAchievements() override { GM2_SetAchievements(m_poPrevious); }
    bool UnlockAchievement(const std::string& _sName) override
    {
        m_asUnlocked.push_back(_sName);
        return false;
    }
    void ForwardAchievement(const std::string& _sEvent, int32_t _iValue) override { m_aEvents.emplace_back(_sEvent, _iValue); }

    std::vector<std::string> m_asUnlocked;
    std::vector<std::pair<std::string, int32_t>> m_aEvents;

private:
    GM2_IAchievements* m_poPrevious;
};

// The tags of a news (its row key) by name.
inline std::map<std::string, std::string> NewsTags(DBS_CDatabase* _poDb, int32_t _iNews)
{
    std::map<std::string, std::string> tags;
    DBS_CAccessor news(_poDb, DYN_news_tag_fkIDnews);
    for (int32_t row = 0; row < news.GetNumRows(); ++row)
        if (news.iGet(EROW_Index, row) == _iNews)
            tags[DBS_CAccessor(_poDb, DYN_news_tag_gene_sz_tag).szGet(EROW_Index, row)] =
                DBS_CAccessor(_poDb, DYN_news_tag_gene_sz_value).szGet(EROW_Index, row);
    return tags;
}

class CareerWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
        Random_SeedSharedGenerator(11);
        m_poCareer = std::make_unique<CareerHarness>(5);
        m_poCareer->NewCareer();
        m_poDb = &m_poCareer->Database();
    }
    void TearDown() override
    {
        m_poCareer.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
        Random_ResetSharedGenerator();
    }
    int32_t Get(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(m_poDb, _iColumn).iGet(EROW_Key, _iKey); }
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(m_poDb, _iColumn).iSet(EROW_Key, _iKey, _iValue); }

    std::unique_ptr<CareerHarness> m_poCareer;
    DBS_CDatabase* m_poDb = nullptr;
};
} // namespace twkcareer
