// What the mode managers do beyond their run order: the career rider states, the single race's
// and the track's selections, the inter-season turn, the journal functions, the race-result
// queries and a rider's withdrawal.
#include "database/dbs_caccessor.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgamemanager_multi.h"
#include "manager/gm2_cgamemanager_race.h"
#include "manager/gm2_cjournallibrary.h"
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_ijournal.h"
#include "manager_test_support.h"
#include "script/vm_cparser.h"

#include <climits>

namespace twkmanager
{
namespace
{
class ModesTest : public ManagerTest
{
protected:
    ~ModesTest() override { GM2_ResetGameLinks(); }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
};

TEST_F(ModesTest, CareerRiderStates)
{
    // Injury 5: recovering; injury 6: not recovering, origin 1; injury 7: not recovering, origin 2.
    Set(*m_poWorld, DYN_injury_value_b_recovery, 5, 1);
    Set(*m_poWorld, DYN_injury_value_b_recovery, 6, 0);
    Set(*m_poWorld, DYN_injury_fkIDtype_injury, 6, 60);
    Set(*m_poWorld, STA_injury_fkIDtype_injury_origin, 60, 1);
    Set(*m_poWorld, DYN_injury_value_b_recovery, 7, 0);
    Set(*m_poWorld, DYN_injury_fkIDtype_injury, 7, 70);
    Set(*m_poWorld, STA_injury_fkIDtype_injury_origin, 70, 2);
    const struct
    {
        int32_t rider, injury, race, unavailable, state;
    } cases[] = {
        {11, 0, 0, 0, 3}, {12, 0, 10, 0, 1}, {13, 0, 0, 1, 7}, {14, 0, 10, 1, 7}, {21, 5, 10, 0, 1},
        {22, 5, 0, 0, 4}, {23, 6, 10, 0, 9}, {24, 7, 0, 0, 2}, {31, -1, 0, 0, 4},
    };
    for (const auto& c : cases)
    {
        Set(*m_poWorld, DYN_cyclist_fkIDinjury, c.rider, c.injury);
        Set(*m_poWorld, DYN_cyclist_fkIDrace, c.rider, c.race);
        Set(*m_poWorld, DYN_cyclist_value_b_unavailable, c.rider, c.unavailable);
    }
    GM2_CGameManager_Career m(m_poWorld.get());
    RegSignal_UpdateCyclistStates::Fire();
    for (const auto& c : cases)
        EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_fkIDcyclist_state, c.rider), c.state) << "rider " << c.rider;
}

TEST_F(ModesTest, SingleRaceSelectionDeselectsOtherRacesOnly)
{
    GM2_CGameManager_Race m(m_poWorld.get());
    Set(*m_poWorld, STA_stage_gene_b_selected, 2010, 0); // race 10's own stages stay as they are
    RegSignal_SelectRace::Fire(10);
    EXPECT_EQ(Get(*m_poWorld, STA_stage_gene_b_selected, 1020), 0);
    EXPECT_EQ(Get(*m_poWorld, STA_stage_gene_b_selected, 1030), 0);
    EXPECT_EQ(Get(*m_poWorld, STA_stage_gene_b_selected, 1010), 1);
    EXPECT_EQ(Get(*m_poWorld, STA_stage_gene_b_selected, 2010), 0);
    EXPECT_EQ(Get(*m_poWorld, STA_race_fkIDfirst_stage, 10), 1010);
    EXPECT_EQ(m.m_fn_oGetCurrentDateYMD(), CDateYMD(FIXTURE_YEAR, 5, 3));
    EXPECT_TRUE(m_oLog.Contains("[game manager] selecting race 10 done."));
    EXPECT_TRUE(m_oLog.Contains("init ok!"));
}

TEST_F(ModesTest, TrackStartsWithoutAStageAndSelectsExactlyOne)
{
    Set(*m_poWorld, DYN_track_cyclist_fkIDrace, 1, 10);
    SetFloat(*m_poWorld, DYN_track_cyclist_value_f_score, 1, 7.5f);
    SetFloat(*m_poWorld, DYN_track_cyclist_value_f_score, 2, 2.0f);
    GM2_CGameManager_Track m(m_poWorld.get());
    DBS_CAccessor scores(m_poWorld.get(), DYN_track_cyclist_value_f_score);
    for (int32_t row = 0; row < scores.GetNumRows(); ++row)
        EXPECT_EQ(scores.fGet(EROW_Index, row), 0.0f);
    for (int32_t stage : m.GetStageSubset())
        EXPECT_EQ(Get(*m_poWorld, STA_stage_gene_b_selected, stage), 0) << stage;

    RegSignal_SelectStage::Fire(2010);
    for (int32_t stage : m.GetStageSubset())
        EXPECT_EQ(Get(*m_poWorld, STA_stage_gene_b_selected, stage), stage == 2010 ? 1 : 0) << stage;
    EXPECT_EQ(m.m_fn_oGetCurrentDateYMD(), CDateYMD(FIXTURE_YEAR, 5, 4));

    RegSignal_SetTrackGameMode::Fire(8);
    EXPECT_EQ(m.GetGameMode(), 8);
    EXPECT_TRUE(m.m_fn_bIsTrackMode());
}

// Answers the inter-season question for one day.
struct InterSeasonDay
{
    explicit InterSeasonDay(int64_t day) : m_i64Day(day)
    {
        RegSignal_GetIsInterSeason::Connect(m_oSlot, this, &InterSeasonDay::Is);
    }
    int32_t Is(RegSignalTime time) { return time == m_i64Day ? 1 : 0; }
    int64_t m_i64Day;
    RegSignal_GetIsInterSeason::Connection m_oSlot;
};

TEST_F(ModesTest, InterSeasonRunsOnItsDayOnly)
{
    std::vector<std::string> journal;
    std::vector<std::string>* previous = GM2_CProcessStandIn::SetJournal(&journal);
    SetConfig(*m_poWorld, GAM_config_gene_b_firstlaunch, 0);
    SetConfig(*m_poWorld, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(FIXTURE_YEAR, 10, 14)));
    GM2_CGameManager_Career m(m_poWorld.get());
    struct InterSeasonReader
    {
        std::vector<std::string>* seen;
        void OnInterSeason() { seen->push_back("InterSeason"); }
    } reader{&journal};
    GM2_CAbstractGameManager::VoidConnection readerSlot(&reader, &InterSeasonReader::OnInterSeason);
    Connect(readerSlot, m.m_oSignalInterSeason);
    InterSeasonDay day(Timer_CTime::MakeDate(FIXTURE_YEAR, 10, 16));
    m.m_fn_vDayTurn();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "InterSeason"), 0);
    m.m_fn_vDayTurn();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "InterSeason"), 1);
    Disconnect(readerSlot, m.m_oSignalInterSeason);
    EXPECT_TRUE(m_oLog.Contains("intersaison ok!"));
    GM2_CProcessStandIn::SetJournal(previous);
}

class FakeJournal final : public GM2_IJournal
{
public:
    void BuildJournal() override { ++m_iBuilds; }
    std::string GetRacePresentation() const override { return "race " + std::to_string(m_iBuilds); }
    std::string GetStagePresentation() const override { return "stage"; }
    std::string GetStageFavorites() const override { return "favourites"; }
    std::string GetJournalistBet() const override { return "bet"; }
    std::string GetQueenStageInfo(int32_t race, int32_t flag) override
    {
        return "queen " + std::to_string(race) + " " + std::to_string(flag);
    }
    int32_t GetInterviewedRider() const override { return 42; }
    std::string GetInterviewQuestion(int32_t index) const override { return "question " + std::to_string(index); }
    std::string GetInterviewAnswer(int32_t index) const override { return "answer " + std::to_string(index); }
    std::string GetAdversaryName() const override { return "adversary"; }
    int m_iBuilds = 0;
};

class ManagerWithJournal final : public GM2_CAbstractGameManager
{
public:
    explicit ManagerWithJournal(DBS_CDatabase* db) : GM2_CAbstractGameManager(db, GAMEMODE_CAREER, nullptr) {}
    GM2_IJournal* m_fn_poGetJournal() override { return &m_oJournal; }
    FakeJournal m_oJournal;
};

// Calls a journal function by name with int parameters; the result as text (ints as digits).
std::string Call(GM2_CJournalLibrary& library, const std::string& name, std::vector<int32_t> params = {})
{
    for (const ScriptLib_SFunction& function : GM2_CJournalLibrary::GetFunctions())
        if (name == function.m_szName)
        {
            std::vector<Net_CArgument> args(params.size());
            for (size_t i = 0; i < params.size(); ++i)
                args[i].SetInt(params[i]);
            Net_CArgument result;
            function.m_pfnHandler(&library, nullptr, static_cast<uint32_t>(args.size()), args.data(), &result);
            return name == "Journal_GetITWRider" ? std::to_string(result.Get_i32Value()) : result.GetString();
        }
    ADD_FAILURE() << "no function " << name;
    return "";
}

TEST_F(ModesTest, JournalFunctionsReadTheCurrentManagersJournal)
{
    GM2_CJournalLibrary library;
    ASSERT_EQ(GM2_CJournalLibrary::GetFunctions().size(), 10u);
    EXPECT_STREQ(GM2_CJournalLibrary::GetFunctions()[0].m_szName, "Journal_BuildJournal");
    EXPECT_STREQ(GM2_CJournalLibrary::GetFunctions()[9].m_szName, "Journal_GetAdvName");

    // No manager, then a manager without a journal (multiplayer): empty texts and 0, nothing read.
    EXPECT_EQ(Call(library, "Journal_GetRacePresentationLoc"), "");
    EXPECT_EQ(Call(library, "Journal_GetITWRider"), "0");
    GM2_CGameManager_Multi multi(m_poWorld.get());
    GM2_SetCurrentGameManager(&multi);
    Call(library, "Journal_BuildJournal");
    EXPECT_EQ(Call(library, "Journal_GetITWAnswer", {1}), "");
    EXPECT_EQ(Call(library, "Journal_GetQueenStageInfo", {10, 1}), "");

    ManagerWithJournal m(m_poWorld.get());
    GM2_SetCurrentGameManager(&m);
    EXPECT_EQ(Call(library, "Journal_GetRacePresentationLoc"), "race 0"); // before any build
    Call(library, "Journal_BuildJournal");
    Call(library, "Journal_BuildJournal");
    const struct
    {
        const char* name;
        std::vector<int32_t> params;
        const char* answer;
    } cases[] = {
        {"Journal_GetRacePresentationLoc", {}, "race 2"},
        {"Journal_GetStagePresentationLoc", {}, "stage"},
        {"Journal_GetStageFavoritesLoc", {}, "favourites"},
        {"Journal_GetJournalistBet", {}, "bet"},
        {"Journal_GetQueenStageInfo", {10, 1}, "queen 10 1"},
        {"Journal_GetITWRider", {}, "42"},
        {"Journal_GetITWQuestion", {1}, "question 1"},
        {"Journal_GetITWQuestion", {0}, "question 0"},
        {"Journal_GetITWQuestion", {2}, "question 0"},
        {"Journal_GetITWQuestion", {-1}, "question 0"},
        {"Journal_GetITWAnswer", {1}, "answer 1"},
        {"Journal_GetITWAnswer", {7}, "answer 0"},
        {"Journal_GetITWAnswer", {}, "answer 0"},
        {"Journal_GetAdvName", {}, "adversary"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(library, c.name, c.params), c.answer) << c.name;
    GM2_SetCurrentGameManager(nullptr);
}

TEST_F(ModesTest, JournalFunctionsAreBoundOncePerRunAndAnswerThroughTheProgram)
{
    GM2_CJournalLibrary::ResetForTests();
    VM_CParser host;
    host.m_szProgramFileName = TWK_SCRIPT_FIXTURE_DIR "/journal.wxe";
    ASSERT_TRUE(host.m_fn_bInit({}));
    EXPECT_EQ(GM2_CJournalLibrary::BindOnce(*host.m_fn_poGetMemory()), 10);
    EXPECT_TRUE(GM2_CJournalLibrary::IsBound());
    EXPECT_EQ(GM2_CJournalLibrary::BindOnce(*host.m_fn_poGetMemory()), 0); // a second career binds nothing

    ManagerWithJournal m(m_poWorld.get());
    GM2_SetCurrentGameManager(&m);
    Net_CArgument result;
    host.m_fn_iCallFunction("Build", 0, nullptr, &result);
    host.m_fn_iCallFunction("RacePresentation", 0, nullptr, &result);
    EXPECT_STREQ(result.GetString(), "race 1");
    Net_CArgument n;
    n.SetInt(1);
    host.m_fn_iCallFunction("Question", 1, &n, &result);
    EXPECT_STREQ(result.GetString(), "question 1");
    host.m_fn_iCallFunction("Rider", 0, nullptr, &result);
    EXPECT_EQ(result.Get_i32Value(), 42);

    GM2_SetCurrentGameManager(nullptr); // no manager: nothing read, empty answers
    host.m_fn_iCallFunction("Question", 1, &n, &result);
    EXPECT_STREQ(result.GetString(), "");
    GM2_CJournalLibrary::ResetForTests();
}

TEST_F(ModesTest, RankQueriesAndWithdrawal)
{
    // Race 10 (stages 1010..3010): rider 11 third of the time classification, rider 12 young
    // classification absent; stage 1010: rider 11 fifth.
    Set(*m_poWorld, STA_race_fkIDfirst_stage, 10, 1010);
    Set(*m_poWorld, STA_race_fkIDlast_stage, 10, 3010);
    Set(*m_poWorld, STA_race_fkIDfirst_stage, 20, 1020);
    Set(*m_poWorld, STA_race_fkIDlast_stage, 20, 1020);
    const struct
    {
        int32_t key, race, rider, type, rank;
    } raceRows[] = {{1, 10, 11, 1, 3}, {2, 10, 12, 1, 4}, {3, 20, 11, 1, 1}};
    for (const auto& r : raceRows)
    {
        Set(*m_poWorld, DYN_race_classification_fkIDrace, r.key, r.race);
        Set(*m_poWorld, DYN_race_classification_fkIDcyclist, r.key, r.rider);
        Set(*m_poWorld, DYN_race_classification_fkIDclassification_type, r.key, r.type);
        Set(*m_poWorld, DYN_race_classification_gene_i_rank, r.key, r.rank);
        Set(*m_poWorld, DYN_race_classification_fkIDclassification_state, r.key, 1);
        Set(*m_poWorld, DYN_race_classification_value_i_score, r.key, 100);
    }
    Set(*m_poWorld, DYN_stage_classification_fkIDstage, 1, 1010);
    Set(*m_poWorld, DYN_stage_classification_fkIDcyclist, 1, 11);
    Set(*m_poWorld, DYN_stage_classification_fkIDclassification_type, 1, 1);
    Set(*m_poWorld, DYN_stage_classification_gene_i_rank, 1, 5);
    Set(*m_poWorld, DYN_classification_stage_fkIDclassification_state, 1, 1);
    Set(*m_poWorld, DYN_race_status_fkIDrace, 1, 10);
    Set(*m_poWorld, DYN_race_status_fkIDcyclist, 1, 11);
    Set(*m_poWorld, DYN_cyclist_fkIDrace, 11, 10);
    GM2_CGameManager_Career m(m_poWorld.get());

    EXPECT_EQ(m.m_fn_iGetRaceClassificationRank(11, 10, 1), 3);
    EXPECT_EQ(m.m_fn_iGetRaceClassificationRank(11, 20, 1), INT_MAX); // a one-day race
    EXPECT_EQ(m.m_fn_iGetRaceClassificationRank(12, 10, 4), INT_MAX); // young: silent
    EXPECT_EQ(m.m_fn_iGetCyclistStageRank(11, 1010), 5);
    EXPECT_EQ(m.m_fn_iGetCyclistStageRank(12, 1010), INT_MAX);
    EXPECT_TRUE(m_oLog.Contains("Classification type 1 has not been found"));

    const GM2_CyclistIdList roster{11, 12, 13};
    m.m_fn_iAddInvitationState(1, 10, 3, 0.0f);
    RegSignal_SetTeamRoster::Fire(10, 1, &roster);
    ASSERT_EQ(RegSignal_GetTeamRoster::Fire(10, 1), roster);
    RegSignal_WithdrawCyclist::Fire(11, 10, 1010, 3);
    EXPECT_EQ(Get(*m_poWorld, DYN_race_classification_gene_i_rank, 1), 253);
    EXPECT_EQ(Get(*m_poWorld, DYN_race_classification_fkIDclassification_state, 1), 2);
    EXPECT_EQ(Get(*m_poWorld, DYN_race_classification_value_i_score, 1), 0);
    EXPECT_EQ(Get(*m_poWorld, DYN_stage_classification_gene_i_rank, 1), 253);
    EXPECT_EQ(Get(*m_poWorld, DYN_race_classification_gene_i_rank, 3), 1); // another race untouched
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_value_b_withdrawn, 11), 1);
    EXPECT_EQ(Get(*m_poWorld, DYN_cyclist_fkIDrace, 11), 0);
    EXPECT_EQ(RegSignal_GetTeamRoster::Fire(10, 1), (GM2_CyclistIdList{12, 13}));
    EXPECT_EQ(RowCount(*m_poWorld, DYN_race_status), 0);
    EXPECT_EQ(m.m_fn_iGetRaceClassificationRank(11, 10, 1), INT_MAX);
}

TEST_F(ModesTest, StagesLeftInARace)
{
    Set(*m_poWorld, STA_race_gene_i_number_stages, 10, 3);
    Set(*m_poWorld, STA_stage_gene_i_stage_number, 2010, 2);
    SetConfig(*m_poWorld, GAM_config_gene_b_firstlaunch, 0);
    SetConfig(*m_poWorld, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(FIXTURE_YEAR, 5, 4)));
    GM2_CGameManager_Career m(m_poWorld.get());
    EXPECT_EQ(RegSignal_GetNumStagesLeft::Fire(10), 1.0f);
    EXPECT_EQ(RegSignal_GetNumStagesLeft::Fire(20), 0.0f);
    EXPECT_TRUE(m_oLog.Contains("Bad race: race with no stage today"));
}
}
}
