// The turn engine and stage progression on the fixture world, with the career's stand-in
// processes recording every signal they hear.
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/race/gm2_raceseams.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgameprocess_bot.h"
#include "manager/gm2_cgamemanager_multi.h"
#include "manager/gm2_cgamemanager_race.h"
#include "manager/gm2_gamelinks.h"
#include "manager_test_support.h"

#include "foundation/folder_provider.h"
#include "foundation/fs_cfiletools.h"

#include <algorithm>

namespace twkmanager
{
namespace
{
using Journal = std::vector<std::string>;

// The journal of the stand-ins while the test runs, with the global signals the turns fire.
class TurnTest : public ManagerTest
{
protected:
    TurnTest()
    {
        m_pvPrevious = GM2_CProcessStandIn::SetJournal(&m_vJournal);
        RegSignal_UpdateCyclistStates::Connect(m_oStates, this, &TurnTest::OnStates);
        RegSignal_LoadProgress::Connect(m_oProgress, this, &TurnTest::OnProgress);
        RegSignal_June21::Connect(m_oJune21, this, &TurnTest::OnJune21);
    }
    ~TurnTest() override
    {
        GM2_CProcessStandIn::SetJournal(m_pvPrevious);
        GM2_ResetGameLinks();
    }

    // A career on the fixture world resumed on the given day.
    std::unique_ptr<GM2_CGameManager_Career> CareerOn(int32_t year, int32_t month, int32_t day)
    {
        SetConfig(*m_poWorld, GAM_config_gene_b_firstlaunch, 0);
        SetConfig(*m_poWorld, GAM_config_game_i_starting_year, year);
        SetConfig(*m_poWorld, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(year, month, day)));
        auto manager = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        m_vJournal.clear();
        return manager;
    }
    static CDateYMD Date(const GM2_CAbstractGameManager& m) { return m.m_fn_oGetCurrentDateYMD(); }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    Journal m_vJournal;

private:
    void OnStates() { m_vJournal.push_back("UpdateCyclistStates"); }
    // The day turn's own progress (the whole bar); the season build's calendar steps are not
    // turns and are left out.
    void OnProgress(int32_t step, int32_t count, float from, float to, const char*)
    {
        if (count == 1 && from == 0.0f && to == 1.0f)
            m_vJournal.push_back("LoadProgress " + std::to_string(step));
    }
    void OnJune21() { m_vJournal.push_back("June21"); }
    Journal* m_pvPrevious = nullptr;
    RegSignal_UpdateCyclistStates::Connection m_oStates;
    RegSignal_LoadProgress::Connection m_oProgress;
    RegSignal_June21::Connection m_oJune21;
};

// The career's listeners per signal, in calling order (the Bot process records nothing).
const std::vector<std::string> NEW_SEASON = {"Event", "Calendar", "Contract", "CyclistRaceStats"};
const std::vector<std::string> YEAR = {"RandomInit",   "Staff",          "YoungRiders",  "ProgramLeader",
                                       "Classification", "ClassifPalmares", "Sponsors",   "TrainingStages",
                                       "RosterSeason", "ProgramMaker",   "Fitness",      "Satisfaction",
                                       "Equipments",   "Contract",       "Transfers",    "Finance",
                                       "Training",     "TeamManager",    "Moral"};
const std::vector<std::string> MONTH = {"TeamManager",     "Finance",  "ProgramLeader", "RosterSeason",
                                        "ClassifPalmares", "Sponsors", "Satisfaction",  "Moral"};
const std::vector<std::string> WEEK = {"Calendar",     "Trainer",   "Classification", "Popularity", "Fitness",
                                       "Satisfaction", "Transfers", "Training",       "Moral"};
const std::vector<std::string> DAY = {"Calendar",     "ChooseWorldChampionship", "UpdateCyclistRace", "Injuries",
                                      "CyclistRaceStats", "Sponsors",           "Transfers",         "TeamManager",
                                      "TrainingStages", "Scout",                "ProgramLeader",     "CyclistInvitation",
                                      "SimulatorEngine", "StarOfTheYear",       "Fitness",           "Satisfaction",
                                      "Equipments",   "YoungRiders",            "ProgramMaker",      "Contract",
                                      "RosterSeason", "Moral"};

// The slots that hold real processes, which write no journal.
bool IsRealProcess(const std::string& _sSlot)
{
    return _sSlot == "Fitness" || _sSlot == "Injuries" || _sSlot == "Finance" || _sSlot == "Popularity" ||
           _sSlot == "TeamManager" || _sSlot == "RosterSeason" || _sSlot == "Training" || _sSlot == "Trainer" ||
           _sSlot == "Satisfaction" || _sSlot == "TrainingStages" || _sSlot == "Contract" || _sSlot == "Transfers" ||
           _sSlot == "Sponsors" || _sSlot == "Equipments" || _sSlot == "Staff" || _sSlot == "Scout" ||
           _sSlot == "RandomInit" || _sSlot == "YoungRiders" || _sSlot == "CyclistInvitation";
}

void Append(Journal& out, const std::vector<std::string>& listeners, const std::string& what)
{
    for (const std::string& listener : listeners)
        if (!IsRealProcess(listener))
            out.push_back(listener + "." + what);
}

TEST_F(TurnTest, NewYearFiresYearMonthWeekDayInConnectOrderWithThePreviousDayStored)
{
    auto m = CareerOn(2023, 12, 31);
    std::vector<std::string> seen;
    struct Reader
    {
        GM2_CAbstractGameManager* m;
        std::vector<std::string>* seen;
        void OnDay(Timer_CTime*) { seen->push_back(m->m_fn_oGetCurrentDateYMD().ToString(false)); }
    } reader{m.get(), &seen};
    GM2_CAbstractGameManager::DateConnection readerSlot(&reader, &Reader::OnDay);
    Connect(readerSlot, m->m_oSignalDayTurn);

    m->m_fn_vDayTurn();

    Journal expected;
    Append(expected, NEW_SEASON, "NewSeasonDate " + CDateYMD(2024, 1, 1).ToString(false) + " 1");
    Append(expected, YEAR, "YearTurn 2024-1-1");
    expected.push_back("UpdateCyclistStates");
    Append(expected, MONTH, "MonthTurn 2024-1-1");
    expected.push_back("UpdateCyclistStates");
    Append(expected, WEEK, "WeekTurn 2024-1-1");
    expected.push_back("LoadProgress 0");
    Append(expected, DAY, "DayTurn 2024-1-1");
    expected.push_back("UpdateCyclistStates");
    expected.push_back("LoadProgress 1");
    EXPECT_EQ(m_vJournal, expected);
    EXPECT_EQ(seen, std::vector<std::string>{CDateYMD(2023, 12, 31).ToString(false)});
    EXPECT_EQ(Date(*m), CDateYMD(2024, 1, 1));
    EXPECT_EQ(GetConfig(*m_poWorld, GAM_config_gene_i_date), Timer_CTime::ToCell(Timer_CTime::MakeDate(2024, 1, 1)));
    const std::string log = m_oLog.Text();
    EXPECT_LT(log.find("start year turn..."), log.find("start month turn..."));
    EXPECT_LT(log.find("start week turn..."), log.find("start day turn..."));
    EXPECT_NE(log.find("day turn ok!"), std::string::npos);
    // The Bot process listens to the four turns.
    const GM2_CGameProcess_Bot* bot = m->GetBotProcess();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->GetName(), "Bot");
}

TEST_F(TurnTest, StageEndRaceCallsFinanceLastAndStageEndAnswersZeroFromStandIns)
{
    auto m = CareerOn(2027, 1, 1);
    EXPECT_EQ(m->m_fn_iFireStageEnd(nullptr), 0);
    const std::string stage = std::to_string(m->m_fn_iGetCurrentStageId());
    Journal expected;
    Append(expected,
           {"Satisfaction", "Classification", "CyclistInvitation", "NewsRaceResults", "Popularity",
            "CyclistRaceStats", "Moral", "Finance"},
           "StageEndRace " + stage);
    Append(expected, {"SimulatorEngine", "Sponsors", "Fitness"}, "StageEnd " + stage);
    EXPECT_EQ(m_vJournal, expected);
}

TEST_F(TurnTest, ConnectingTwiceGivesTheSameLinks)
{
    auto m = CareerOn(2023, 12, 31);
    const auto play = [&] {
        m_vJournal.clear();
        m->m_fn_vInitBeforeTeamSelected();
        m->m_fn_vInit();
        m->m_fn_iFireStageEnd(nullptr);
        m->m_fn_vPreStage();
        return m_vJournal;
    };
    const Journal once = play();
    m->m_fn_vConnectProcesses();
    EXPECT_EQ(play(), once);
    EXPECT_EQ(m->m_oSignalStageEnd.GetLinkCount(), 3u);
}

TEST_F(TurnTest, DayTurnsAcrossLeapDayAndDatesPast2038)
{
    struct Case
    {
        int32_t y, m, d, ny, nm, nd;
    } cases[] = {{2024, 2, 28, 2024, 2, 29}, {2024, 2, 29, 2024, 3, 1}, {2023, 2, 28, 2023, 3, 1},
                 {2038, 1, 18, 2038, 1, 19}, {2038, 1, 19, 2038, 1, 20}, {2039, 12, 31, 2040, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CDateYMD(c.y, c.m, c.d).ToString(false));
        m_poWorld = MakeFixtureWorld();
        auto m = CareerOn(c.y, c.m, c.d);
        m->m_fn_vDayTurn();
        EXPECT_EQ(Date(*m), CDateYMD(c.ny, c.nm, c.nd));
        EXPECT_EQ(Timer_CTime::FromCell(GetConfig(*m_poWorld, GAM_config_gene_i_date)),
                  Timer_CTime::MakeDate(c.ny, c.nm, c.nd));
    }
}

TEST_F(TurnTest, ReentryIsRefusedAndAStageDayChangesNothing)
{
    auto m = CareerOn(2027, 1, 5);
    struct Again
    {
        GM2_CAbstractGameManager* m;
        void OnDay(Timer_CTime*) { m->m_fn_vDayTurn(); }
    } again{m.get()};
    GM2_CAbstractGameManager::DateConnection slot(&again, &Again::OnDay);
    Connect(slot, m->m_oSignalDayTurn);
    m->m_fn_vDayTurn();
    EXPECT_EQ(Date(*m), CDateYMD(2027, 1, 6)); // one day, not two
    EXPECT_TRUE(m_oLog.Contains("ARRETE DE CLIQUER COMME UNE BRUTE"));
    EXPECT_FALSE(m->m_fn_bGetLock());
    Disconnect(slot, m->m_oSignalDayTurn);
    m.reset();

    // 10 February: the day of the season's first stage.
    m_poWorld = MakeFixtureWorld();
    auto s = CareerOn(2027, 2, 10);
    ASSERT_TRUE(s->m_fn_bIsStageDateReached());
    const std::string before = m_oLog.Text();
    const int32_t cell = GetConfig(*m_poWorld, GAM_config_gene_i_date);
    s->m_fn_vDayTurn();
    EXPECT_EQ(Date(*s), CDateYMD(2027, 2, 10));
    EXPECT_EQ(GetConfig(*m_poWorld, GAM_config_gene_i_date), cell);
    EXPECT_EQ(m_oLog.Text(), before);
    EXPECT_TRUE(m_vJournal.empty());
}

TEST_F(TurnTest, AProcessThatThrowsLeavesTheManagerUnlocked)
{
    auto m = CareerOn(2027, 1, 5);
    struct Thrower
    {
        void OnDay(Timer_CTime*) { throw std::runtime_error("process failure"); }
    } thrower;
    GM2_CAbstractGameManager::DateConnection slot(&thrower, &Thrower::OnDay);
    Connect(slot, m->m_oSignalDayTurn);
    EXPECT_THROW(m->m_fn_vDayTurn(), std::runtime_error);
    EXPECT_FALSE(m->m_fn_bGetLock());
    Disconnect(slot, m->m_oSignalDayTurn);
    m->m_fn_vDayTurn();
    EXPECT_EQ(Date(*m), CDateYMD(2027, 1, 6)); // the failed turn stored nothing; this one did
}

TEST_F(TurnTest, JumpThroughTheDriverFiresEachTurnOnceAndJune21)
{
    auto m = CareerOn(2027, 6, 19);
    struct YearReader
    {
        std::vector<std::string>* seen;
        void OnYear(Timer_CTime* date) { seen->push_back(GM2_TurnText("YearTurn", date)); }
    } years{&m_vJournal};
    GM2_CAbstractGameManager::DateConnection yearSlot(&years, &YearReader::OnYear);
    Connect(yearSlot, m->m_oSignalYearTurn);
    Timer_CTime jump(Timer_CTime::MakeDate(2028, 6, 21));
    m->m_fn_vPlayTurns(&jump);
    Disconnect(yearSlot, m->m_oSignalYearTurn);
    const auto count = [&](const std::string& what) {
        return std::count(m_vJournal.begin(), m_vJournal.end(), what);
    };
    EXPECT_EQ(count("Calendar.WeekTurn 2028-6-21"), 1);
    EXPECT_EQ(count("TeamManager.MonthTurn 2028-6-21"), 0); // the same month, a year later
    EXPECT_EQ(count("YearTurn 2028-6-21"), 1);
    EXPECT_EQ(count("June21"), 1);
    EXPECT_EQ(Date(*m), CDateYMD(2028, 6, 21));

    // The stored date itself fires nothing but 21 June.
    m_vJournal.clear();
    Timer_CTime same(m->GetGameTime().GetTime());
    m->m_fn_vPlayTurns(&same);
    EXPECT_EQ(m_vJournal, Journal{"June21"});
}

class AutosaveFolders final : public FolderProvider
{
public:
    explicit AutosaveFolders(std::string folder) : m_sFolder(std::move(folder)) {}
    std::string GetFolderPath(int32_t index) const override { return index == 27 ? m_sFolder : ""; }
    std::string GetDatabasePath(const std::string&) const override { return ""; }
    std::string m_sFolder;
};

struct LocalDatabase
{
    explicit LocalDatabase(DBS_CDatabase* db) : m_poDb(db)
    {
        RegSignal_GetLocalDatabase::Connect(m_oSlot, this, &LocalDatabase::Get);
    }
    DBS_CDatabase* Get() { return m_poDb; }
    DBS_CDatabase* m_poDb;
    RegSignal_GetLocalDatabase::Connection m_oSlot;
};

TEST_F(TurnTest, WeeklyAutosaveNamesAndFiles)
{
    twktest::TempDir dir;
    AutosaveFolders folders(dir.Path() + "/Saves/");
    const FolderProvider* previous = Folder_SetProvider(&folders);
    LocalDatabase local(m_poWorld.get());
    auto m = CareerOn(2027, 1, 1);

    EXPECT_EQ(m->m_fn_sGetAutosavePath(Timer_CTime(Timer_CTime::MakeDate(2024, 3, 4))),
              dir.Path() + "/Saves/Guest-2024-3-4.wdb");
    const struct
    {
        const char* profile;
        const char* file;
    } names[] = {{"../../etc/x", ".._.._etc_x"}, {"..", "_"}, {"", "_"}, {"a\\b:c", "a_b_c"}};
    for (const auto& n : names)
    {
        SCOPED_TRACE(n.profile);
        SetText(*m_poWorld, GAM_profile_gene_sz_name, GetConfig(*m_poWorld, GAM_local_user_fkIDprofile) == 0
                                                          ? 1
                                                          : GetConfig(*m_poWorld, GAM_local_user_fkIDprofile),
                n.profile);
        EXPECT_EQ(m->m_fn_sGetAutosavePath(Timer_CTime(Timer_CTime::MakeDate(2024, 3, 4))),
                  dir.Path() + "/Saves/" + n.file + "-2024-3-4.wdb");
    }
    SetText(*m_poWorld, GAM_profile_gene_sz_name, 1, "Guest");

    // Friday 1 January to Tuesday 12 January: two Mondays, two files.
    for (int i = 0; i < 11; ++i)
        m->m_fn_vDayTurn();
    EXPECT_TRUE(FS::CFileTools::Exists(dir.Path() + "/Saves/Guest-2027-1-4.wdb"));
    EXPECT_TRUE(FS::CFileTools::Exists(dir.Path() + "/Saves/Guest-2027-1-11.wdb"));
    std::vector<FS::CPath> subfolders, files;
    FS::CFileTools::ListFolder(dir.Path() + "/Saves", subfolders, files, false);
    EXPECT_EQ(files.size(), 2u);

    folders.m_sFolder = "";
    EXPECT_EQ(m->m_fn_sGetAutosavePath(m->GetGameTime()), "");
    Folder_SetProvider(previous);
}

TEST_F(TurnTest, PrepareAndPrestageFireTheirSignalsOnce)
{
    Set(*m_poWorld, STA_race_fkIDfirst_stage, 10, 1010);
    auto m = CareerOn(2027, 1, 1);
    ASSERT_EQ(m->m_fn_iGetCurrentStageId(), 1020); // the season's first stage, February
    // Move to race 10's stages (3, 4, 5 May).
    while (m->m_fn_iGetCurrentStageId() != 1010)
        m->m_fn_vEndStage();
    m_vJournal.clear();
    m->m_fn_vPrepareStage(0);
    m->m_fn_vPrepareStage(0);
    Journal expected;
    Append(expected, {"RosterSeason", "UpdateCyclistRace", "SimulatorEngine"}, "PrepareRace 10");
    Append(expected, {"RandomWeather", "PrepareTeamsForStage", "SimulatorEngine", "DayFeelings"}, "PrepareStage 1010");
    expected.push_back("UpdateCyclistStates");
    EXPECT_EQ(m_vJournal, expected);

    m->m_fn_vEndStage(); // to 2010, the race's second stage
    m_vJournal.clear();
    m->m_fn_vPreStage();
    expected.clear();
    Append(expected, {"UpdateCyclistRace", "Classification", "Fitness", "Equipments", "Moral"}, "PreStage 2010");
    expected.push_back("UpdateCyclistStates");
    EXPECT_EQ(m_vJournal, expected);
    EXPECT_EQ(GetConfig(*m_poWorld, GAM_config_fkIDstage_last), 2010);
}

TEST_F(TurnTest, EndStageWrapsInTheCareerAndStopsWithoutASelectedStage)
{
    auto m = CareerOn(2027, 1, 1);
    const auto& subset = m->GetStageSubset();
    std::vector<int32_t> walk;
    for (size_t i = 0; i <= subset.size(); ++i)
    {
        walk.push_back(m->m_fn_iGetCurrentStageId());
        m->m_fn_vEndStage();
    }
    EXPECT_EQ(walk.front(), walk.back()); // wrapped to the first played stage
    EXPECT_EQ(GetConfig(*m_poWorld, GAM_config_fkIDstage_current), m->m_fn_iGetCurrentStageId());

    for (int32_t stage : subset)
        Set(*m_poWorld, STA_stage_gene_b_selected, stage, 0);
    const int32_t current = m->m_fn_iGetCurrentStageId();
    m->m_fn_vEndStage();
    EXPECT_EQ(m->m_fn_iGetCurrentStageId(), current);
    EXPECT_TRUE(m_oLog.Contains("no selected stage to play next"));
}

struct GameMode
{
    explicit GameMode(int32_t mode) : m_iMode(mode) { RegSignal_GetGameMode::Connect(m_oSlot, this, &GameMode::Get); }
    int32_t Get() { return m_iMode; }
    int32_t m_iMode;
    RegSignal_GetGameMode::Connection m_oSlot;
};

TEST_F(TurnTest, SingleRaceJumpsFromOneStageToTheNextFiringTheTurnsOnce)
{
    GameMode mode(GM2_CAbstractGameManager::GAMEMODE_RACE);
    Set(*m_poWorld, STA_stage_gene_i_day, 3010, 7); // race 10: 3, 4 and 7 May
    SetConfig(*m_poWorld, GAM_config_fkIDstage_current, 0);
    GM2_CGameManager_Race m(m_poWorld.get());
    m.m_fn_vUpdateFirstAndLastStage();
    RegSignal_SelectStage::Fire(2010);
    ASSERT_EQ(m.m_fn_iGetCurrentStageId(), 2010);
    ASSERT_EQ(m.m_fn_oGetCurrentDateYMD(), CDateYMD(FIXTURE_YEAR, 5, 4));
    m_vJournal.clear();
    m.m_fn_iEndStageFlow(nullptr);
    EXPECT_EQ(m.m_fn_iGetCurrentStageId(), 3010);
    EXPECT_EQ(m.m_fn_oGetCurrentDateYMD(), CDateYMD(FIXTURE_YEAR, 5, 7));
    const auto days = std::count_if(m_vJournal.begin(), m_vJournal.end(),
                                    [](const std::string& s) { return s.find(".DayTurn") != std::string::npos; });
    EXPECT_EQ(days, 1); // UpdateCyclistRace once; Injuries and Fitness are real processes
    EXPECT_TRUE(m.GetModeProcesses().m_poFitness->IsInit()); // its day turn ran

    // The end of the race's last stage leaves stage and date.
    m.m_fn_iEndStageFlow(nullptr);
    EXPECT_EQ(m.m_fn_iGetCurrentStageId(), 3010);
    EXPECT_EQ(m.m_fn_oGetCurrentDateYMD(), CDateYMD(FIXTURE_YEAR, 5, 7));
}

TEST_F(TurnTest, MultiplayerStageIndexWrapsAndConsoleAnswers)
{
    GM2_CGameManager_Multi m(m_poWorld.get());
    const int32_t count = static_cast<int32_t>(m.GetStageSubset().size());
    ASSERT_GT(count, 0);
    m.m_fn_vSetNextStageIndex(count);
    EXPECT_EQ(m.GetNextStageSortedIndex(), 0);
    EXPECT_EQ(GetConfig(*m_poWorld, GAM_config_fkIDstage_current), m.GetStageSubset()[0]);
    m.m_fn_vSetNextStageIndex(count + 1);
    EXPECT_EQ(m.GetNextStageSortedIndex(), 1 % count);
    EXPECT_EQ(GetConfig(*m_poWorld, GAM_config_fkIDstage_last), m.GetStageSubset()[0]);
    EXPECT_TRUE(m.m_fn_bIsStageDateReached());

    struct Saver final : GM2_ITournamentSaver
    {
        bool SaveDatabase() override { return true; }
    } saver;
    const struct
    {
        const char* command;
        GM2_ITournamentSaver* saver;
        const char* answer;
    } cases[] = {{"savedb", &saver, "Game has been saved"},
                 {"savedb", nullptr, "Game has not been saved: no tournament"},
                 {"savedbx", &saver, "MultiAction savedbx"},
                 {"SAVEDB", &saver, "MultiAction SAVEDB"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        GM2_SetTournamentSaver(c.saver);
        EXPECT_EQ(m.Execute(c.command), c.answer);
    }
    GM2_SetTournamentSaver(nullptr);
}

TEST_F(TurnTest, MultiplayerRegistersItsConsoleGroupWhileItExists)
{
    DebugActionGroup root(1);
    GM2_SetDebugRoot(&root);
    {
        GM2_CGameManager_Multi m(m_poWorld.get());
        EXPECT_TRUE(root.HasAction("multi"));
        EXPECT_EQ(root.Dispatch("multi savedb"), "Game has not been saved: no tournament");
    }
    EXPECT_FALSE(root.HasAction("multi"));
    GM2_SetDebugRoot(nullptr);
}
}
}
