// Research and development through a season of the generated mini world: the brands of the
// computer teams launch their researches on 2 January, prototypes are made, tested (every day
// and in the races their research teams ride) and released or developed further until the
// presentation on 31 May; on 20 June the development teams see the season's new models, and the
// year turn gives the released models to every team that rides them.
#include "career/support/career_harness.h"

#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
int32_t CountWords(DBS_CDatabase& _oDb, int32_t _iPhase)
{
    DBS_CAccessor words(&_oDb, STA_equipment_model_value_i_rd_state);
    int32_t n = 0;
    for (int32_t row = 0; row < words.GetNumRows(); ++row)
        n += words.iGet(EROW_Index, row) != 0 && (words.iGet(EROW_Index, row) >> 11) % 4 == _iPhase;
    return n;
}

int32_t CountReleased(DBS_CDatabase& _oDb, int32_t _iYear)
{
    DBS_CAccessor years(&_oDb, STA_equipment_model_value_i_year);
    int32_t n = 0;
    for (int32_t row = 0; row < years.GetNumRows(); ++row)
        n += years.iGet(EROW_Index, row) == _iYear;
    return n;
}

TEST(ResearchSeason, BrandsResearchTestAndReleaseUntilThePresentation)
{
    twktest::ResetFoundationState();
    RegSignal_ResetAll();
    {
        twktest::CapturedLog log;
        twkcareer::CareerHarness career(31);
        career.NewCareer();
        DBS_CDatabase& db = career.Database();
        EXPECT_EQ(CountWords(db, 1), 0);
        career.PlayDays(1); // 2 January: the brands of the computer teams start
        const int32_t launched = CountWords(db, 1);
        EXPECT_GT(launched, 0);
        career.PlayDays(60); // 3 March: every research of 60 days at most is over
        EXPECT_EQ(CountWords(db, 1), 0);
        DBS_CAccessor protos(&db, STA_brand_fkIDnew_techno);
        int32_t prototypes = 0;
        for (int32_t row = 0; row < protos.GetNumRows(); ++row)
            prototypes += protos.iGet(EROW_Index, row) > 0;
        EXPECT_GT(prototypes + CountReleased(db, 2027), 0);
        career.PlayDays(89); // 31 May, the presentation
        const int32_t released = CountReleased(db, 2027);
        EXPECT_GT(released, 0);
        // After the presentation research and development stand still.
        const int32_t researching = CountWords(db, 1) + CountWords(db, 2);
        career.PlayDays(20); // 20 June
        EXPECT_EQ(CountWords(db, 1) + CountWords(db, 2), researching);
        EXPECT_GE(CountReleased(db, 2027), released);
        career.PlayDays(195); // the year turn
        EXPECT_EQ(CountWords(db, 1) + CountWords(db, 2) + CountWords(db, 3), 0);

        for (const char* fault : {"Weird Update", "Scoring is null", "No model in the subset", "There is no model available",
                                  "Unknown Up", "has no prototype", "No research team", "NewsTag not found",
                                  "not a key of LOC", "for news EQUIPMENT_"})
        {
            const std::string text = log.Text();
            const size_t at = text.find(fault);
            EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : (at > 160 ? at - 160 : 0), 320);
        }
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
    Random_ResetSharedGenerator();
}
}
