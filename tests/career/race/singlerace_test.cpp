// The single-race mode with a start-list file: the real single-race manager on the mini world.
#include "manager/gm2_cgamemanager_race.h"
#include "race_fixture.h"

#include "foundation/folder_provider.h"

#include <fstream>

namespace
{
using namespace racetest;


class SingleRaceTest : public RaceDayTest
{
};

TEST_F(SingleRaceTest, AStageChosenWithAStartListFileRunsItsRaceDay)
{
    twktest::TempDir folder;
    CStartListFolders folders(folder.Path());
    const FolderProvider* previous = Folder_SetProvider(&folders);
    for (int32_t team : {1, 2, 3, 4})
        for (int32_t rider : TeamRiders(team))
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iSet(EROW_Key, rider, 26);
    const std::vector<int32_t> two = TeamRiders(2);
    const std::string file = DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_stage_file).szGet(EROW_Key, 18);
    {
        std::ofstream out(folder.File(file + ".xml"));
        out << "<startlist><team id=\"2\">";
        for (size_t i = 0; i < 5; ++i)
            out << "<rider id=\"" << two[i] << "\"/>";
        out << "</team></startlist>\n";
    }
    {
        GM2_CGameManager_Race manager(&m_oDatabase);
        for (int32_t team : {1, 2, 3, 4})
            manager.m_fn_iAddInvitationState(team, 18, 3, 0.0f);
        RegSignal_UseFileToCreateRaceRoster::Fire(1);
        RegSignal_SelectStage::Fire(1018);
        manager.m_oSignalPreStageRace.Emit(18);
        manager.m_oSignalPreStage.Emit(1018);

        // Team 2 from the file, the others automatic; everyone registered and numbered.
        const GM2_CRoster fromFile = GM2_GetRaceRoster(18, 2);
        EXPECT_EQ(GM2_CRoster(GM2_CyclistIdList(two.begin(), two.begin() + 5)).m_fn_oGetCyclists(), fromFile.m_fn_oGetCyclists());
        for (int32_t team : {1, 3, 4})
            EXPECT_EQ(8, GM2_GetRaceRoster(18, team).m_fn_iGetNumCyclists()) << team;
        std::set<int32_t> numbered;
        for (int32_t team : {1, 2, 3, 4})
        {
            const GM2_CRoster roster = GM2_GetRaceRoster(18, team);
            for (int32_t rider : roster.GetSet())
            {
                EXPECT_EQ(18, RiderRace(rider));
                numbered.insert(Dossard(rider) / 10);
            }
        }
        EXPECT_EQ(4u, numbered.size());
        // Every team with riders in the race has slots in the single-race mode.
        std::map<int32_t, int32_t> slots;
        for (const auto& slot : Slots())
            ++slots[slot[1]];
        EXPECT_EQ((std::map<int32_t, int32_t>{{1, 8}, {2, 8}, {3, 8}, {4, 8}}), slots);
    }
    Folder_SetProvider(previous);
}
}
