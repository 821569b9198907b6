#pragma once
// Journal ("Journal"): the texts of the race newspaper shown before a stage, for the career,
// pro-cyclist and single-race modes. The scripts drive it through the journal functions
// (GM2_CJournalLibrary over GM2_IJournal); it is linked to no manager signal and writes nothing.
//
// Build (BuildJournal) for the current stage (GAM_config 0x3B04): the race's favourites (at
// most ten: riders whose objective of the race's season period is this race, by rating; else
// the best race scores) and the race presentation, both kept per race; then the stage
// presentation, the favourites text, the journalist's bet ("<rider>_<text>") and a short
// interview. Every text is a localised text (RegSignal_GetLocText) chosen by its id.
//
// Read: STA_stage, STA_race, DYN_cyclist (race, rating, last name, 0x0B7D), DYN_cyclist_objective,
// DYN_classification_stage / _race (TIME, MOUNTAIN, POINTS, YOUNG ranks), the stage facts
// (GM2_GetStageFacts). What the stage core and the rider scores answer comes through
// GM2_SJournalSources; a source not installed answers "no key stage", "not the eve of one",
// header value 0, and the rider's rating as his race score. A stage without stage data counts
// as a flat road stage of length 0. Draws come from the shared generator.
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_ijournal.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

struct GM2_SJournalSources
{
    std::function<int32_t(int32_t)> m_fnKeyStageLevel;   // stage -> 0, 1 or 2
    std::function<bool(int32_t)> m_fnIsEveOfKeyStage;    // stage
    std::function<float(int32_t, int32_t)> m_fnRaceScore; // rider, race
    std::function<int32_t(int32_t)> m_fnFifthHeaderValue; // stage
};
// Installs the sources (process-wide); returns the previous ones. An empty set restores "none".
GM2_SJournalSources GM2_SetJournalSources(GM2_SJournalSources _oSources);

class GM2_CGameProcess_Journal : public GM2_CGameProcess, public GM2_IJournal
{
public:
    explicit GM2_CGameProcess_Journal(GM2_CAbstractGameManager* _poManager);

    // GM2_IJournal.
    void BuildJournal() override { m_fn_vBuildJournal(); }
    std::string GetRacePresentation() const override { return m_strRacePresentation; }
    std::string GetStagePresentation() const override { return m_strStagePresentation; }
    std::string GetStageFavorites() const override { return m_strStageFavourites; }
    std::string GetJournalistBet() const override { return m_strJournalistBet; }
    std::string GetQueenStageInfo(int32_t _iRaceId, int32_t _iFlag) override { return m_fn_sGetQueenStageInfo(_iRaceId, _iFlag != 0); }
    int32_t GetInterviewedRider() const override { return m_iITWRiderID; }
    std::string GetInterviewQuestion(int32_t _iIndex) const override { return m_strITWQuestion[_iIndex == 1 ? 1 : 0]; }
    std::string GetInterviewAnswer(int32_t _iIndex) const override { return m_strITWAnswer[_iIndex == 1 ? 1 : 0]; }
    std::string GetAdversaryName() const override { return m_strAdvName; }

    void m_fn_vBuildJournal();
    void m_fn_vComputeFavourites(int32_t _iRaceID);
    void m_fn_vBuildRacePresentation(int32_t _iRaceID);
    int32_t m_fn_iGetRaceProfileLoc(int32_t _iRaceID);
    std::string m_fn_sGetQueenStageInfo(int32_t _iRaceID, bool _bFlag);
    int32_t m_fn_iGetRiderAtRank(int32_t _iRaceID, int32_t _iType, int32_t _iRank);
    int32_t m_fn_iPickFavourite(int32_t _iExcluded);
    const std::set<int32_t>& GetFavourites() const { return m_setFavourites; }

private:
    void BuildStageTexts(int32_t _iStageID, int32_t _iRaceID, int32_t& _iBet);
    void BuildInterview(int32_t _iStageID, int32_t _iBet);
    int32_t ChooseInterviewRider(int32_t _iRaceID, int32_t _iBet);
    int32_t GetRaceRank(int32_t _iRaceID, int32_t _iCyclistID);
    bool HasWonStageOfRace(int32_t _iRaceID, int32_t _iCyclistID);
    std::string Text(int32_t _iId) const;
    std::string Bet(int32_t _iRider, int32_t _iText);

    int32_t m_iFavouritesRaceID = -1;
    int32_t m_iPresentationRaceID = -1;
    std::set<int32_t> m_setFavourites;
    std::string m_strStagePresentation;
    std::string m_strRacePresentation;
    std::string m_strStageFavourites;
    std::string m_strJournalistBet;
    int32_t m_iITWRiderID = 0;
    std::string m_strITWQuestion[2];
    std::string m_strITWAnswer[2];
    std::string m_strAdvName;
};
