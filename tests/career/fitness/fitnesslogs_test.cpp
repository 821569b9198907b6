// The fitness and plan logs: nothing written while switched off; lines in the log folder when on.
#include "career/fitness/cfitnessprofilecareer.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/folder_provider.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class FitnessLogsTest : public twkmanager::ManagerTest
{
protected:
    FitnessLogsTest()
    {
        m_oFolders.folders[FOLDER_LOG] = m_oDir.Path() + "/";
        Folder_SetProvider(&m_oFolders);
        DBS_CAccessor(m_poWorld.get(), DYN_cyclist_gene_sz_displayname).szSet(EROW_Key, 21, "Ana/../Bel");
    }
    ~FitnessLogsTest() override { Folder_SetProvider(nullptr); }
    size_t Files() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_oDir.Path()), {}));
    }
    twktest::TempDir m_oDir;
    twktest::MapFolders m_oFolders;
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = twkmanager::MakeFixtureWorld();
};
} // namespace

TEST_F(FitnessLogsTest, SwitchedOffWritesNothing)
{
    cFitnessProfileOneOff profile(m_poWorld.get(), 21, false, 3);
    profile.m_fn_vReset(true);
    profile.m_fn_vSave();
    profile.m_fn_vApplyStage(50, 70, 100000, false, 0, 1, 0);
    profile.m_fn_vStartSickness(1, 2, 3, 0);
    EXPECT_EQ(0u, Files());
}

TEST_F(FitnessLogsTest, FitnessLogInTheLogFolderUnderAPlainName)
{
    cFitnessProfileOneOff profile(m_poWorld.get(), 21, false, 3);
    profile.m_fn_vSetLogSwitch(true);
    profile.m_fn_vReset(true);
    profile.m_fn_vStartSickness(1, 2, 3, 0);
    profile.m_fn_vEndSickness();
    ASSERT_EQ(1u, Files());
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        std::string text = twktest::ReadFile(m_oDir.File("Fitness_Ana_.._Bel.ods"));
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(cFitnessProfile::s_szLogHeader, lines[0]);
    EXPECT_EQ("starts sickness", lines[2]);
    EXPECT_EQ(0u, lines[3].find("UpdateSickness | sickness phase 1, level 2, numdaysleft 3.00, physicianTalent 0 -> fitness malus 4"));
    EXPECT_EQ("EndSickness", lines[4]);
}

TEST_F(FitnessLogsTest, PlanLogHasALinePerPlannedWeek)
{
    DBS_CAccessor(m_poWorld.get(), DYN_cyclist_objective).AddRow(EROW_Key, 21); // objectives without races
    cFitnessProfileCareer profile(m_poWorld.get(), 21, false, nullptr);
    profile.m_fn_vReset(false);
    profile.m_fn_vSetPlanLogged(21, true);
    std::vector<int32_t> plan;
    profile.m_fn_vPlanProgramme(plan, 0, Timer_CTime(Timer_CTime::MakeDate(2027, 1, 2)));
    const std::string text = twktest::ReadFile(m_oDir.File("FitnessAna_.._Bel.ods"));
    size_t chosen = 0;
    for (size_t at = text.find("Choose training type"); at != std::string::npos; at = text.find("Choose training type", at + 1))
        ++chosen;
    EXPECT_EQ(plan.size(), chosen);
    EXPECT_NE(std::string::npos, text.find("No objective after date 2027-"));
}
