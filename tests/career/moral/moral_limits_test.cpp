// The limit checks of the moral impacts during a trigger's walk (an index of the impact rows)
// answer what the scan of the impact table answers, also after the walk has added rows.
#include "career/moral/gm2_cgameprocess_moral.h"
#include "career/support/career_harness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
TEST(MoralLimitsTest, TheWalksIndexAnswersWhatTheTableScanAnswers)
{
    twktest::ResetFoundationState();
    {
        twkcareer::CareerHarness career(11);
        career.NewCareer();
        career.PlayDays(120);
        GM2_CGameProcess_Moral* moral = RegSignal_GetMoralProcess::Fire();
        ASSERT_NE(nullptr, moral);
        DBS_CDatabase* db = &career.Database();
        ASSERT_GT(DBS_CAccessor(db, DYN_cyclist_impact_moral).GetNumRows(), 0) << "a season's start gives impacts";
        std::vector<int32_t> riders;
        DBS_CAccessor cyclists(db, DYN_cyclist);
        for (int32_t row = 0; row < cyclists.GetNumRows(); row += 3)
            riders.push_back(cyclists.GetRow(row, EROW_Index, EROW_Key));
        std::vector<int32_t> impacts;
        for (const auto& [id, impact] : moral->m_mapMoralImpact)
            impacts.push_back(id);
        ASSERT_FALSE(impacts.empty());
        const auto compare = [&](const char* _szWhen) {
            std::vector<bool> scanned;
            for (int32_t impact : impacts)
                for (int32_t rider : riders)
                    scanned.push_back(moral->m_fn_bCheckLimits(rider, impact));
            const GM2_CGameProcess_Moral::LimitsWalk walk(*moral);
            size_t i = 0;
            int32_t allowed = 0;
            for (int32_t impact : impacts)
                for (int32_t rider : riders)
                {
                    EXPECT_EQ(scanned[i], moral->m_fn_bCheckLimits(rider, impact)) << _szWhen << " impact " << impact << " rider " << rider;
                    allowed += scanned[i++] ? 1 : 0;
                }
            return allowed;
        };
        const int32_t allowed = compare("after 120 days");
        EXPECT_GT(allowed, 0);
        EXPECT_LT(allowed, static_cast<int32_t>(impacts.size() * riders.size())) << "some limits are reached";
        // Rows added inside a walk: its index keeps up with them.
        {
            const GM2_CGameProcess_Moral::LimitsWalk walk(*moral);
            for (int32_t impact : impacts)
                for (size_t r = 0; r < riders.size(); r += 5)
                    moral->InsertImpactMoral(riders[r], impact);
        }
        compare("after inserts in a walk");
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}
} // namespace
