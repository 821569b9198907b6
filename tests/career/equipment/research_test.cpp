// Research state words and the launch of a research on the fixture world (1 January 2027;
// the presentation date 31 May 2027).
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"

#include <gtest/gtest.h>

#include <memory>

using namespace twkmanager;

namespace
{
class ResearchTest : public ManagerTest
{
protected:
    ResearchTest()
    {
        Random_SeedSharedGenerator(3);
        Set(*m_poWorld, STA_brand_fkIDbrand_type, 1, 1);
        for (const int32_t model : {5, 9, 12})
        {
            Set(*m_poWorld, STA_equipment_model_fkIDequipment_marque, model, 1);
            Set(*m_poWorld, STA_equipment_model_value_i_year, model, model == 5 ? 2026 : 0);
        }
    }
    GM2_CGameProcess_Equipments& Process()
    {
        if (!m_poCareer)
        {
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
            m_poCareer->GetModeProcesses().m_poEquipments->SetPresentationYear(2027);
        }
        return *m_poCareer->GetModeProcesses().m_poEquipments;
    }
    int32_t Word(int32_t model) { return Get(*m_poWorld, STA_equipment_model_value_i_rd_state, model); }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(ResearchTest, PhaseLengths)
{
    struct SCase
    {
        int32_t phase, up, days;
    };
    const SCase cases[] = {{1, 1, 20}, {1, 2, 40}, {1, 4, 60}, {2, 1, 10}, {2, 3, 30}, {3, 2, 400}, {0, 3, 60}, {0, 5, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.phase * 10 + c.up);
        EXPECT_EQ(GM2_CGameProcess_Equipments::GetNumDaysForResearch(c.phase, c.up), c.days);
    }
    EXPECT_TRUE(m_oLog.Contains("Unknown Up, returning 0"));
}

TEST_F(ResearchTest, LaunchWritesThePhaseWord)
{
    const std::pair<int32_t, int32_t> research[] = {{1, 0x851}, {2, 0x8A2}, {3, 0x8F3}};
    for (const auto& [up, word] : research)
    {
        SCOPED_TRACE(up);
        Process().LaunchEquipmentResearchStatus(5, up, 1);
        EXPECT_EQ(Word(5), word);
    }
    // An iteration keeps the model's Up (3): 30 days, whatever Up is asked.
    Process().LaunchEquipmentResearchStatus(5, 1, 0);
    EXPECT_EQ(Word(5), 0x107B);
    // Up 4 asks for a new model: the brand's unreleased model of lowest key, with Up 3.
    Process().LaunchEquipmentResearchStatus(5, 4, 1);
    EXPECT_EQ(Word(9), 0x8F3);
    EXPECT_EQ(Word(12), 0);
}

TEST_F(ResearchTest, BrandsResearchOnlyWhenTheResearchStillFitsBeforeThePresentation)
{
    // 150 days left on 1 January: the released model 5 is improved, or an unreleased one started
    // with Up 3 (one time in three); each launch is a research word of phase 1.
    const int32_t model = Process().ChooseResearchModel({5, 9, 12});
    ASSERT_GT(model, 0);
    EXPECT_EQ(Word(model) >> 11, 1);
    if (model != 5)
        EXPECT_EQ(Word(model) % 4, 3);
    // A model released this season with an Up is not researched again.
    Set(*m_poWorld, STA_equipment_model_value_i_year, 5, 2027);
    Set(*m_poWorld, STA_equipment_model_value_i_rd_state, 5, 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(Process().ChooseResearchModel({5}), 5);
    EXPECT_TRUE(m_oLog.Contains("No model in the subset"));
    // On the presentation date nothing is launched.
    Process().SetPresentationYear(2026);
    EXPECT_EQ(Process().ChooseResearchModel({9, 12}), 0);
}
}
