#include "career/support/career_harness.h"
#include "manager/gametools.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/injury/gm2_cgameprocess_injuries.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"
#include "foundation/xmlparse.h"
#include "manager/gm2_cprocessstandin.h"
#include "world/worldgen_cgenerator.h"
#include "world/worldgen_sources.h"

#include <gtest/gtest.h>

namespace twkcareer
{
namespace
{
std::unique_ptr<DBS_CDatabaseData> Build(const std::string& _sText)
{
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(_sText, *database, error)) << error;
    return database;
}
} // namespace

CareerHarness::CareerHarness(int32_t _iSeed, bool _bJournal) : m_bJournal(_bJournal)
{
    Random_SeedSharedGenerator(_iSeed);
    Random_vSrand(_iSeed); // the runtime generator too, as the career driver does
    WorldGen_SSources sources;
    std::vector<std::string> errors;
    EXPECT_TRUE(WorldGen_LoadSources(TWK_WORLD_SOURCES, "mini", sources, errors));
    for (const std::string& error : errors)
        ADD_FAILURE() << error;
    WorldGen_CGenerator generator(sources);
    generator.Generate();
    m_poDatabase = Build(generator.WorldText());
    m_poLocal = Build(generator.LocalText());
    m_mapXmlFiles = generator.XmlFiles();
    m_fnPreviousReader = GM2_CGameProcess_CyclistRandomInit::s_fn_SetFileReader(
        [this](TiXmlDocument& document, const std::string& path) {
            const auto file = m_mapXmlFiles.find(path);
            return file != m_mapXmlFiles.end() && XmlParse_LoadText(document, file->second);
        });
    RegSignal_GetGameMode::Connect(m_oGameMode, this, &CareerHarness::GameMode);
    RegSignal_GetLocalDatabase::Connect(m_oLocal, this, &CareerHarness::LocalDatabase);
    RegSignal_GetRaceCyclistByTeam::Connect(m_oRiders, this, &CareerHarness::RidersPerTeam);
    if (m_bJournal)
        m_pvPreviousJournal = GM2_CProcessStandIn::SetJournal(&m_asJournal);

    // The player's team: the first team of the first division.
    DBS_CAccessor teams(m_poDatabase.get(), DYN_team_fkIDdivision);
    for (int32_t row = 0; row < teams.GetNumRows() && m_iUserTeam == 0; ++row)
        if (teams.iGet(EROW_Index, row) == 10)
            m_iUserTeam = teams.GetRow(row, EROW_Index, EROW_Key);
    const int32_t profile = DBS_CAccessor(m_poDatabase.get(), GAM_user_profile).AddRow(EROW_Key, 1);
    DBS_CAccessor(m_poDatabase.get(), GAM_user_profile_fkIDteam).iSet(EROW_Key, profile, m_iUserTeam);

    m_poManager = std::make_unique<GM2_CGameManager_Career>(m_poDatabase.get());
}

int32_t CareerHarness::RidersPerTeam(int32_t _iRaceId, int32_t _iFlag)
{
    return Tools_iGetRaceCyclistByTeam(m_poDatabase.get(), _iRaceId, _iFlag);
}

CareerHarness::~CareerHarness()
{
    m_poManager.reset();
    GM2_CGameProcess_CyclistRandomInit::s_fn_SetFileReader(m_fnPreviousReader);
    if (m_bJournal)
        GM2_CProcessStandIn::SetJournal(m_pvPreviousJournal);
}

GM2_CGameProcess_Fitness* CareerHarness::Fitness() const
{
    return m_poManager->GetModeProcesses().m_poFitness;
}

GM2_CGameProcess_Injuries* CareerHarness::Injuries() const
{
    return m_poManager->GetModeProcesses().m_poInjuries;
}

void CareerHarness::NewCareer()
{
    m_poManager->m_oSignalInitBeforeTeamSelected.Emit();
    m_poManager->m_oSignalInit.Emit();
}

void CareerHarness::PlayDays(int32_t _iDays)
{
    for (int32_t day = 0; day < _iDays; ++day)
    {
        Timer_CTime next = m_poManager->GetGameTime();
        next.AddDays(1);
        m_poManager->m_fn_vPlayTurns(&next);
    }
}

std::string CareerHarness::Dump() const
{
    return DBS_DumpText(*m_poDatabase);
}
} // namespace twkcareer
