#pragma once
// The classification fixture (mini world, classification process, hand-driven stages) with
// what the result processes need around it: the world's local texts for news items, the player's
// team, the palmares process (linked to its end-of-stage signal), whole stages run from a finish
// order, and readers of the news written.
#include "classif_fixture.h"

#include "career/palmares/gm2_cgameprocess_classifpalmares.h"
#include "career/results/gm2_onlinegame.h"

#include <map>
#include <string>
#include <vector>

namespace resultstest
{
struct SNews
{
    int32_t m_iKey = 0;
    int32_t m_iObject = 0;
    int32_t m_iBody = 0;
    int32_t m_iType = 0;
    std::map<std::string, std::string> m_mapTags;
};

// An online game that records the requests sent to it ("<name> <json>").
class COnlineGameRecorder final : public GM2_IOnlineGame
{
public:
    bool HasCurrentGame() const override { return m_bGame; }
    int32_t GetCurrentGameId() const override { return m_iGame; }
    void SetCurrentGameId(int32_t _iId) override { m_iGame = _iId; }
    std::vector<SParticipant> GetParticipants() const override { return m_aParticipants; }
    int32_t GetCurrentStageCategory() const override { return m_iCategory; }
    void SendRequest(const std::string& _sName, const std::string& _sJson) override { m_asSent.push_back(_sName + " " + _sJson); }

    bool m_bGame = true;
    int32_t m_iGame = 0;
    int32_t m_iCategory = 0;
    std::vector<SParticipant> m_aParticipants;
    std::vector<std::string> m_asSent;
};

class ResultsFixture : public classiftest::ClassifFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Pre-stage, a finish of the riders in that order (one second apart unless times are
    // given), end of stage. The race server's rider list is the finish order.
    void RunStage(int32_t _iStageID, bool _bFirst, const std::vector<int32_t>& _aiFinish,
                  std::vector<int32_t> _aiTimes = {});
    // Every stage of a race with one finish order each (the first stage also makes the race rows).
    void RunRace(int32_t _iRaceID, const std::vector<std::vector<int32_t>>& _aaFinish);
    // The news items written so far, in row order.
    std::vector<SNews> News();
    void SetUserTeam(int32_t _iTeamID);
    // The team's participation in the race: its team-race rows of the race removed, then, for a
    // flag of 0 or 1, one row whose invitation state carries that participation flag.
    void SetParticipation(int32_t _iTeamID, int32_t _iRaceID, int32_t _iFlag);
    // A team other than the riders' (division 10 or 11 as asked), for the player.
    int32_t TeamOfDivision(int32_t _iDivision);
    void SetYear(int32_t _iYear) { m_iYearNow = _iYear; }
    // The rider ranked first of a race's TIME classification (0 when none).
    int32_t RaceLeader(int32_t _iRaceID);

    std::unique_ptr<GM2_CGameProcess_ClassifPalmares> m_poPalmares;
    int32_t m_iYearNow = 0;

private:
    DBS_CDatabase* LocalDatabase();
    DBS_CDatabase* GameDatabase() { return &m_oDatabase; }
    int32_t Year() { return m_iYearNow; }
    int32_t GameMode() { return GM2_CAbstractGameManager::GAMEMODE_CAREER; }
    RegSignal_GetGameMode::Connection m_oGameMode;
    const char* LocText(int32_t _iId);
    RegSignal_GetLocText::Connection m_oLocText;
    RegSignal_GetLocalDatabase::Connection m_oLocal;
    RegSignal_GetGameDatabase::Connection m_oGame;
    RegSignal_GetCurrentYear::Connection m_oYear;
};
}
