#include "career/results/gm2_cgameprocess_journal.h"

#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_log.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace
{
GM2_SJournalSources s_oSources;

constexpr int32_t KIND_ROAD = 1;
constexpr int32_t KIND_INDIVIDUAL = 2;
constexpr int32_t KIND_TEAM = 3;
constexpr int32_t RELIEF_HILL = 2;
constexpr int32_t RELIEF_MOUNTAIN = 4;

float UnitDraw()
{
    return s_fn_poGetRandomGenerator()->fGetUnit();
}

// a + the generator's next value modulo (b - a + 1).
int32_t IntDraw(int32_t _iMin, int32_t _iMax)
{
    return _iMin + static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGet() % static_cast<uint32_t>(_iMax - _iMin + 1));
}

// The first of two when a unit draw is below 0.5.
int32_t Coin(int32_t _iFirst, int32_t _iSecond)
{
    return UnitDraw() < 0.5f ? _iFirst : _iSecond;
}

int32_t PickOneOf(int32_t _iA, int32_t _iB, int32_t _iC)
{
    const int32_t draw = IntDraw(0, 2);
    return draw == 0 ? _iA : draw == 1 ? _iB : _iC;
}

int32_t KeyStageLevel(int32_t _iStageID)
{
    return s_oSources.m_fnKeyStageLevel ? s_oSources.m_fnKeyStageLevel(_iStageID) : 0;
}

struct SStage
{
    int32_t m_iKind = KIND_ROAD;
    int32_t m_iRelief = 1;
    float m_fLength = 0.0f;
    std::string m_sName;
    int32_t m_iCobble = 0;
    int32_t m_iFinishCategory = 0;
};

SStage StageOf(int32_t _iStageID)
{
    SStage stage;
    if (const std::optional<GM2_SStageFacts> facts = GM2_GetStageFacts(_iStageID))
        stage = {facts->iStageType, facts->iRelief, facts->fLength, facts->sName, facts->iCobbleLevel, facts->iFinishCategory};
    return stage;
}
}

GM2_SJournalSources GM2_SetJournalSources(GM2_SJournalSources _oSources)
{
    GM2_SJournalSources previous = std::move(s_oSources);
    s_oSources = std::move(_oSources);
    return previous;
}

GM2_CGameProcess_Journal::GM2_CGameProcess_Journal(GM2_CAbstractGameManager* _poManager) : GM2_CGameProcess(_poManager)
{
    m_sName = "Journal";
}

std::string GM2_CGameProcess_Journal::Text(int32_t _iId) const
{
    const char* text = RegSignal_GetLocText::Fire(_iId);
    return text != nullptr ? text : "";
}

std::string GM2_CGameProcess_Journal::Bet(int32_t _iRider, int32_t _iText)
{
    m_strJournalistBet = String_Printf("%d_%s", _iRider, Text(_iText).c_str());
    return m_strJournalistBet;
}

int32_t GM2_CGameProcess_Journal::m_fn_iGetRiderAtRank(int32_t _iRaceID, int32_t _iType, int32_t _iRank)
{
    DBS_CAccessor races(m_poDatabase, DYN_race_classification_fkIDrace);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRaceID &&
            DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDclassification_type).iGet(EROW_Index, row) == _iType &&
            DBS_CAccessor(m_poDatabase, DYN_race_classification_gene_i_rank).iGet(EROW_Index, row) == _iRank)
            return DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDcyclist).iGet(EROW_Index, row);
    return -1;
}

int32_t GM2_CGameProcess_Journal::GetRaceRank(int32_t _iRaceID, int32_t _iCyclistID)
{
    DBS_CAccessor races(m_poDatabase, DYN_race_classification_fkIDrace);
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRaceID &&
            DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDclassification_type).iGet(EROW_Index, row) == classif::TYPE_TIME &&
            DBS_CAccessor(m_poDatabase, DYN_race_classification_fkIDcyclist).iGet(EROW_Index, row) == _iCyclistID)
            return DBS_CAccessor(m_poDatabase, DYN_race_classification_gene_i_rank).iGet(EROW_Index, row);
    return -1;
}

bool GM2_CGameProcess_Journal::HasWonStageOfRace(int32_t _iRaceID, int32_t _iCyclistID)
{
    DBS_CAccessor stages(m_poDatabase, DYN_stage_classification_fkIDstage);
    DBS_CAccessor stageRaces(m_poDatabase, STA_stage_fkIDrace);
    for (int32_t row = 0; row < stages.GetNumRows(); ++row)
        if (DBS_CAccessor(m_poDatabase, DYN_stage_classification_fkIDcyclist).iGet(EROW_Index, row) == _iCyclistID &&
            DBS_CAccessor(m_poDatabase, DYN_stage_classification_fkIDclassification_type).iGet(EROW_Index, row) == classif::TYPE_TIME &&
            DBS_CAccessor(m_poDatabase, DYN_stage_classification_gene_i_rank).iGet(EROW_Index, row) == 1 &&
            stageRaces.iGet(EROW_Key, stages.iGet(EROW_Index, row)) == _iRaceID)
            return true;
    return false;
}

int32_t GM2_CGameProcess_Journal::m_fn_iPickFavourite(int32_t _iExcluded)
{
    if (m_setFavourites.empty())
        return -1;
    const std::vector<int32_t> members(m_setFavourites.begin(), m_setFavourites.end());
    if (members.size() == 1)
        return members[0];
    for (;;)
    {
        const int32_t rider = members[static_cast<size_t>(IntDraw(0, static_cast<int32_t>(members.size()) - 1))];
        if (rider != _iExcluded)
            return rider;
    }
}

// ---- Build --------------------------------------------------------------------------------------

void GM2_CGameProcess_Journal::m_fn_vBuildJournal()
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t stage = DBS_CAccessor(db, GAM_config_fkIDstage_current).iGet(EROW_Index, 0);
    GM2_LogLine(String_Printf("Prepare Stage %d", stage));
    const int32_t race = DBS_CAccessor(db, STA_stage_fkIDrace).iGet(EROW_Key, stage);
    if (race != m_iFavouritesRaceID)
    {
        m_fn_vComputeFavourites(race);
        m_iFavouritesRaceID = race;
    }
    const int32_t number = DBS_CAccessor(db, STA_stage_gene_i_stage_number).iGet(EROW_Key, stage);
    const int32_t stages = DBS_CAccessor(db, STA_race_gene_i_number_stages).iGet(EROW_Key, race);
    const bool opening = stages == 1 || number == 1;
    if (number == 1 || m_iPresentationRaceID <= 0 || m_iPresentationRaceID != m_iFavouritesRaceID)
        m_fn_vBuildRacePresentation(race);
    int32_t bet = 0;
    BuildStageTexts(stage, race, bet);
    if (opening)
    {
        bet = m_fn_iPickFavourite(-1);
        Bet(bet, PickOneOf(11834, 11835, 11836));
    }
    BuildInterview(stage, bet);
}

void GM2_CGameProcess_Journal::m_fn_vComputeFavourites(int32_t _iRaceID)
{
    DBS_CDatabase* db = m_poDatabase;
    m_setFavourites.clear();
    // The season period of the race: its first stage's month.
    Timer_CTime date;
    date.SetTime(static_cast<int64_t>(static_cast<uint32_t>(DBS_CAccessor(db, STA_stage_value_i_date)
                                                                .iGet(EROW_Key, DBS_CAccessor(db, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceID)))));
    const int32_t period = date.GetMonth() <= 4 ? 0 : date.GetMonth() < 8 ? 1 : 2;
    const uint16_t target = static_cast<uint16_t>(DYN_cyclist_objective_value_i_target1 + 2 * period);
    const uint16_t status = static_cast<uint16_t>(DYN_cyclist_objective_fkIDstatus1 + 2 * period);

    DBS_CAccessor riderRace(db, DYN_cyclist_fkIDrace);
    DBS_CAccessor rating(db, DYN_cyclist_value_f_rating);
    std::vector<std::pair<int32_t, float>> objectives;
    DBS_CAccessor objectiveRows(db, DYN_cyclist_objective);
    for (int32_t row = 0; row < objectiveRows.GetNumRows(); ++row)
    {
        const int32_t rider = objectiveRows.GetRow(row, EROW_Index, EROW_Key);
        if (riderRace.iGet(EROW_Key, rider) == _iRaceID && DBS_CAccessor(db, status).iGet(EROW_Index, row) != 0 &&
            DBS_CAccessor(db, target).iGet(EROW_Index, row) == _iRaceID)
            objectives.emplace_back(rider, rating.fGet(EROW_Key, rider));
    }
    // Equal ratings keep the table order.
    std::stable_sort(objectives.begin(), objectives.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < objectives.size() && i < 10; ++i)
        m_setFavourites.insert(objectives[i].first);
    if (!m_setFavourites.empty())
        return;
    std::vector<std::pair<int32_t, float>> scored;
    for (int32_t row = 0; row < riderRace.GetNumRows(); ++row)
        if (riderRace.iGet(EROW_Index, row) == _iRaceID)
        {
            const int32_t rider = riderRace.GetRow(row, EROW_Index, EROW_Key);
            scored.emplace_back(rider, s_oSources.m_fnRaceScore ? s_oSources.m_fnRaceScore(rider, _iRaceID)
                                                               : rating.fGet(EROW_Index, row));
        }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < scored.size() && i < 10; ++i)
        m_setFavourites.insert(scored[i].first);
}

void GM2_CGameProcess_Journal::m_fn_vBuildRacePresentation(int32_t _iRaceID)
{
    DBS_CDatabase* db = m_poDatabase;
    std::string text;
    if (DBS_CAccessor(db, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceID) < 2)
    {
        const SStage stage = StageOf(DBS_CAccessor(db, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceID));
        int32_t id = 11853;
        if (stage.m_iCobble >= 2)
            id = 11852;
        else if (stage.m_iKind == KIND_ROAD)
            id = stage.m_iRelief == RELIEF_HILL ? 11850 : stage.m_iRelief == RELIEF_MOUNTAIN ? 11851 : 11849;
        text = Text(id);
    }
    else
    {
        text = Text(11856) + " " + Text(m_fn_iGetRaceProfileLoc(_iRaceID));
        m_fn_sGetQueenStageInfo(_iRaceID, true); // computed for its draws; never empty
        text += " " + Text(11855);
    }
    if (_iRaceID != 175 && _iRaceID != 248)
        text = String_Printf("%s %s   ", text.c_str(), Text(11854).c_str());
    m_strRacePresentation = text;
    m_iPresentationRaceID = _iRaceID;
}

int32_t GM2_CGameProcess_Journal::m_fn_iGetRaceProfileLoc(int32_t _iRaceID)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t first = DBS_CAccessor(db, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceID);
    const int32_t last = DBS_CAccessor(db, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRaceID);
    int32_t team = 0, individual = 0;
    for (int32_t stage = first; stage > 0 && stage <= last; stage += 1000)
    {
        const int32_t category = StageOf(stage).m_iFinishCategory;
        team += category == 12 ? 1 : 0;
        individual += category == 13 || category == 16 ? 1 : 0;
    }
    const bool prologue = StageOf(first).m_fLength / 1000.0f < 15.0f;
    if (team + individual == 0)
        return 11861;
    if (team + individual >= 2)
        return 11864;
    if (prologue)
        return 11862;
    return individual == 1 ? 11865 : 11863;
}

std::string GM2_CGameProcess_Journal::m_fn_sGetQueenStageInfo(int32_t _iRaceID, bool _bFlag)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t first = DBS_CAccessor(db, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceID);
    const int32_t last = DBS_CAccessor(db, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRaceID);
    std::vector<std::pair<float, int32_t>> collected;
    for (int32_t stage = first; stage > 0 && stage <= last; stage += 1000)
    {
        const int32_t level = KeyStageLevel(stage);
        const int32_t number = DBS_CAccessor(db, STA_stage_gene_i_stage_number).iGet(EROW_Key, stage);
        if (_bFlag && level == 2)
            return String_Printf("%d, %s", number, StageOf(stage).m_sName.c_str());
        if (level == 1)
            collected.emplace_back(UnitDraw(), stage);
    }
    std::stable_sort(collected.begin(), collected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (size_t i = 0; i < collected.size() && i < 3; ++i)
        text += String_Printf("\n\t* %s (%d)", StageOf(collected[i].second).m_sName.c_str(),
                              DBS_CAccessor(db, STA_stage_gene_i_stage_number).iGet(EROW_Key, collected[i].second));
    return text + "\n";
}

void GM2_CGameProcess_Journal::BuildStageTexts(int32_t _iStageID, int32_t _iRaceID, int32_t& _iBet)
{
    DBS_CDatabase* db = m_poDatabase;
    const SStage stage = StageOf(_iStageID);
    const int32_t number = DBS_CAccessor(db, STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStageID);
    const int32_t stages = DBS_CAccessor(db, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceID);
    const bool opening = stages == 1 || number == 1;
    const bool oneStage = stages < 2;
    std::vector<int32_t> lines;
    if (stage.m_iKind == KIND_ROAD)
    {
        if (!opening)
        {
            const int32_t rank = UnitDraw() <= 0.4f ? 1 : IntDraw(2, 8);
            const int32_t type = stage.m_iRelief == RELIEF_MOUNTAIN ? classif::TYPE_MOUNTAIN
                                 : stage.m_iRelief == RELIEF_HILL   ? classif::TYPE_YOUNG
                                                                    : classif::TYPE_POINTS;
            const int32_t first = type == classif::TYPE_MOUNTAIN ? 11837 : type == classif::TYPE_YOUNG ? 11841 : 11839;
            int32_t rider = m_fn_iGetRiderAtRank(_iRaceID, type, rank);
            int32_t text = rank == 1 ? first : first + 1;
            if (rider == -1)
            {
                rider = m_fn_iGetRiderAtRank(_iRaceID, classif::TYPE_TIME, rank);
                text = rank == 1 ? 11867 : 11868;
            }
            _iBet = rider;
            Bet(rider, text);
        }
        if (oneStage)
            lines.push_back(11803);
        else
        {
            lines.push_back(number == 1 ? 11804 : number == stages ? 11807 : number > stages / 2 ? 11806 : 11805);
            const int32_t level = KeyStageLevel(_iStageID);
            const bool eve = s_oSources.m_fnIsEveOfKeyStage && s_oSources.m_fnIsEveOfKeyStage(_iStageID);
            lines.push_back(level == 2 ? 11813 : level == 1 ? 11814 : eve ? 11815 : 11816);
        }
        lines.push_back(stage.m_iCobble >= 3   ? 11808
                        : stage.m_iCobble >= 1 ? 11809
                        : stage.m_iRelief == RELIEF_MOUNTAIN ? 11812
                        : stage.m_iRelief == RELIEF_HILL     ? 11811
                                                             : 11810);
        if (stage.m_fLength < 150000.0f)
            lines.push_back(11817);
        else if (stage.m_fLength >= 201000.0f)
            lines.push_back(11818);
        int32_t favourites = 0;
        if (stage.m_iCobble >= 2)
            favourites = stage.m_iRelief == RELIEF_MOUNTAIN ? 11824 : stage.m_iRelief == RELIEF_HILL ? 11823 : 11822;
        else
        {
            favourites = stage.m_iRelief == RELIEF_MOUNTAIN ? 11827 : stage.m_iRelief == RELIEF_HILL ? 11829 : 11825;
            const int32_t header = s_oSources.m_fnFifthHeaderValue ? s_oSources.m_fnFifthHeaderValue(_iStageID) : 0;
            favourites += header > 10 ? 1 : 0;
        }
        m_strStageFavourites = Text(favourites);
    }
    else if (stage.m_iKind == KIND_INDIVIDUAL || stage.m_iKind == KIND_TEAM)
    {
        if (!opening)
        {
            const bool leader = UnitDraw() <= 0.6f;
            const int32_t rank = leader ? 1 : IntDraw(2, 8);
            _iBet = m_fn_iGetRiderAtRank(_iRaceID, classif::TYPE_TIME, rank);
            Bet(_iBet, leader ? 11843 : 11845);
        }
        const int32_t shift = stage.m_iKind == KIND_INDIVIDUAL ? 10 : 0;
        if (oneStage)
            lines.push_back(stage.m_iKind == KIND_INDIVIDUAL ? 11802 : 11801);
        else
            lines.push_back(shift + (number == 1 ? 11781 : number == stages ? 11784 : number > stages / 2 ? 11783 : 11782));
        lines.push_back(shift + (stage.m_iRelief == RELIEF_MOUNTAIN ? 11787 : stage.m_iRelief == RELIEF_HILL ? 11786 : 11785));
        lines.push_back(shift + (stage.m_fLength <= 10000.0f ? 11788 : stage.m_fLength <= 30000.0f ? 11789 : 11790));
        m_strStageFavourites = Text(stage.m_iKind == KIND_TEAM ? 11831
                                    : stage.m_iRelief == RELIEF_MOUNTAIN ? 11821
                                    : stage.m_iRelief == RELIEF_HILL     ? 11820
                                                                         : 11819);
    }
    else
        return;
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\n" : "") + Text(lines[i]);
    m_strStagePresentation = text;
}

int32_t GM2_CGameProcess_Journal::ChooseInterviewRider(int32_t _iRaceID, int32_t _iBet)
{
    DBS_CAccessor riderRace(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor value(m_poDatabase, DYN_cyclist_value_f_stage_favorite);
    std::vector<std::pair<int32_t, float>> riders;
    for (int32_t row = 0; row < riderRace.GetNumRows(); ++row)
    {
        const int32_t rider = riderRace.GetRow(row, EROW_Index, EROW_Key);
        if (riderRace.iGet(EROW_Index, row) == _iRaceID && rider != _iBet && value.fGet(EROW_Index, row) > 0.0f)
            riders.emplace_back(rider, value.fGet(EROW_Index, row));
    }
    if (riders.empty())
    {
        TWK_ASSERT(1, false, "Nothing found there..");
        return 0;
    }
    std::stable_sort(riders.begin(), riders.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const int32_t count = std::min<int32_t>(15, static_cast<int32_t>(riders.size()));
    return riders[static_cast<size_t>(IntDraw(0, count - 1))].first;
}

void GM2_CGameProcess_Journal::BuildInterview(int32_t _iStageID, int32_t _iBet)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t race = DBS_CAccessor(db, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    const int32_t number = DBS_CAccessor(db, STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStageID);
    const int32_t stages = DBS_CAccessor(db, STA_race_gene_i_number_stages).iGet(EROW_Key, race);
    const int32_t first = DBS_CAccessor(db, STA_race_fkIDfirst_stage).iGet(EROW_Key, race);
    const int32_t kind = StageOf(_iStageID).m_iKind;
    if (_iStageID != first && UnitDraw() >= 0.5f && kind != KIND_INDIVIDUAL && kind != KIND_TEAM)
    {
        m_iITWRiderID = ChooseInterviewRider(race, _iBet);
        if (HasWonStageOfRace(race, m_iITWRiderID))
        {
            m_strITWQuestion[0] = Text(11875);
            m_strITWAnswer[0] = Text(Coin(11894, 11895));
        }
        else if (KeyStageLevel(_iStageID) == 2)
        {
            m_strITWQuestion[0] = Text(11876);
            m_strITWAnswer[0] = Text(Coin(11896, 11897));
        }
        else
        {
            m_strITWQuestion[0] = Text(11874);
            m_strITWAnswer[0] = Text(Coin(11892, 11893));
        }
        if (UnitDraw() < 0.5f)
        {
            m_strITWQuestion[1] = Text(11877);
            m_strITWAnswer[1] = Text(Coin(11898, 11899));
        }
        else
        {
            m_strITWQuestion[1] = Text(11878);
            m_strITWAnswer[1] = Text(Coin(11900, 11901));
        }
        return;
    }
    m_iITWRiderID = m_fn_iPickFavourite(_iBet);
    const auto lastName = [&](int32_t rider) {
        return std::string(DBS_CAccessor(db, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider));
    };
    if (stages == 1 || number <= stages / 3)
    {
        m_strITWQuestion[0] = Text(11869);
        m_strITWQuestion[1] = Text(11870);
        m_strITWAnswer[0] = Text(PickOneOf(11879, 11880, 11881));
        m_strITWAnswer[1] = Text(PickOneOf(11882, 11883, 11884));
        m_strAdvName = lastName(m_fn_iPickFavourite(m_iITWRiderID));
        return;
    }
    m_strITWQuestion[0] = Text(11871);
    const int32_t rank = GetRaceRank(race, m_iITWRiderID);
    m_strITWAnswer[0] = Text(rank == 1 ? 11885 : rank >= 2 && rank <= 10 ? 11886 : 11887);
    const int32_t leader = m_fn_iGetRiderAtRank(race, classif::TYPE_TIME, 1);
    if (leader != m_iITWRiderID)
    {
        m_strAdvName = lastName(leader);
        std::string question = Text(11872);
        const size_t at = question.find("$ADV_NAME");
        if (at != std::string::npos)
            question.replace(at, 9, m_strAdvName);
        m_strITWQuestion[1] = question;
        m_strITWAnswer[1] = Text(Coin(11888, 11889));
    }
    else
    {
        m_strITWQuestion[1] = Text(11873);
        m_strITWAnswer[1] = Text(Coin(11890, 11891));
        m_strAdvName.clear();
    }
}
