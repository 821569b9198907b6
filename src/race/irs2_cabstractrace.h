#pragma once
// The race server as the classifications read it at the end of a stage and in the provisional
// updates: the stage and race ids, the stage type given at creation (1 road, 2 individual time
// trial, 3 team time trial, 4 track), the creation flag (non-zero: the finish record counts even
// while riders are racing), the same-time gap of its stage data, how many riders are still on
// the road, the sprint list (the records in route order with the finish last) and, while it runs,
// its clock and its groups on the road; in a pro-cyclist game, the user's rider's record.
//
// The race core implements this interface; until it does, IRS2_CTestRace (below) is filled by
// hand by tests and by tools that replay a finished stage. Nothing here invents a result: an
// empty sprint list is a stage nobody finished.
#include <cstddef>
#include <cstdint>
#include <vector>

// One sprint record: the riders classified at it, in passing order, with their passing times
// (ms since the stage start), its distance on the course (m) and its sprint kind (the kinds of
// the sprint bonus rules: 1..5 mountains, 6 intermediate sprint, 8..21 finishes, 17 ladder bonus).
struct IRS2_SSprintRecord
{
    int32_t m_iKind = 0;
    float m_fDistance = 0.0f;
    std::vector<int32_t> m_aiCyclistIds;
    std::vector<int32_t> m_aiTimes;

    int32_t GetNumCyclists() const { return static_cast<int32_t>(m_aiCyclistIds.size()); }
    // The rider at a passing place (0-based), 0 outside the record.
    int32_t GetCyclistAt(int32_t _iPlace) const
    {
        return _iPlace >= 0 && _iPlace < GetNumCyclists() ? m_aiCyclistIds[static_cast<size_t>(_iPlace)] : 0;
    }
    // The passing time at a place, 0 outside the record (or when no time was given for it).
    int32_t GetTimeAt(int32_t _iPlace) const
    {
        return _iPlace >= 0 && _iPlace < static_cast<int32_t>(m_aiTimes.size()) ? m_aiTimes[static_cast<size_t>(_iPlace)] : 0;
    }
};

// The sprint list of a race: records in route order, the finish last.
class IRS2_CSprintManager
{
public:
    int32_t GetNumSprints() const { return static_cast<int32_t>(m_aSprints.size()); }
    // The record at an index; null outside the list.
    const IRS2_SSprintRecord* m_fn_poGetSprint(int32_t _iIndex) const
    {
        return _iIndex >= 0 && _iIndex < GetNumSprints() ? &m_aSprints[static_cast<size_t>(_iIndex)] : nullptr;
    }
    // The finish: the last record, null when the list is empty.
    const IRS2_SSprintRecord* GetFinish() const { return m_fn_poGetSprint(GetNumSprints() - 1); }

    std::vector<IRS2_SSprintRecord> m_aSprints;
};

// A group on the road while the race runs: its riders from its head backwards, and the race
// clock value at which the head of the race passed the distance of the group's head (unused for
// the first group).
struct IRS2_SRaceGroup
{
    std::vector<int32_t> m_aiCyclistIds;
    float m_fHeadPassingClock = 0.0f;
};

// The in-race data of the user's rider in a pro-cyclist game: the distance he rode in an escape
// (m).
struct IRS2_SProCyclistRecord
{
    float m_fEscapeDistance = 0.0f;
};

class IRS2_CAbstractRace
{
public:
    virtual ~IRS2_CAbstractRace() = default;
    virtual int32_t GetStageId() const = 0;
    virtual int32_t GetRaceId() const = 0;
    virtual int32_t GetStageType() const = 0;
    virtual int32_t GetCreationFlag() const = 0;
    // The same-time gap of the stage's data, in seconds (0: every rider keeps his own time).
    virtual int32_t GetStageGap() const = 0;
    // Riders that have not arrived yet (0 once nobody is left on the road).
    virtual int32_t GetNumCyclistsRacing() const = 0;
    virtual const IRS2_CSprintManager& GetSprintManager() const = 0;
    // While the race runs: the race clock, the start value of the first rider (one clock unit is
    // 10000 ms apart from the clock's start), and the groups from the head of the race.
    virtual float GetRaceClock() const = 0;
    virtual float GetStartClock() const = 0;
    virtual const std::vector<IRS2_SRaceGroup>& GetGroups() const = 0;
    // The rider list of the race, one database id per slot (0 for an empty slot).
    virtual const std::vector<int32_t>& GetCyclistIds() const = 0;
    // The user's rider's record in a pro-cyclist game; null in other games.
    virtual const IRS2_SProCyclistRecord* GetProCyclistRecord() const { return nullptr; }
};

// A race filled by hand: the finished stage a test or a replay describes.
class IRS2_CTestRace final : public IRS2_CAbstractRace
{
public:
    int32_t GetStageId() const override { return m_iStageId; }
    int32_t GetRaceId() const override { return m_iRaceId; }
    int32_t GetStageType() const override { return m_iStageType; }
    int32_t GetCreationFlag() const override { return m_iCreationFlag; }
    int32_t GetStageGap() const override { return m_iStageGap; }
    int32_t GetNumCyclistsRacing() const override { return m_iNumCyclistsRacing; }
    const IRS2_CSprintManager& GetSprintManager() const override { return m_oSprints; }
    float GetRaceClock() const override { return m_fRaceClock; }
    float GetStartClock() const override { return m_fStartClock; }
    const std::vector<IRS2_SRaceGroup>& GetGroups() const override { return m_aGroups; }
    const std::vector<int32_t>& GetCyclistIds() const override { return m_aiCyclistIds; }
    const IRS2_SProCyclistRecord* GetProCyclistRecord() const override
    {
        return m_bHasProCyclistRecord ? &m_oProCyclistRecord : nullptr;
    }

    // Appends a record: riders in passing order with their times (ms).
    IRS2_SSprintRecord& AddSprint(int32_t _iKind, std::vector<int32_t> _aiCyclistIds, std::vector<int32_t> _aiTimes,
                                  float _fDistance = 0.0f)
    {
        m_oSprints.m_aSprints.push_back({_iKind, _fDistance, std::move(_aiCyclistIds), std::move(_aiTimes)});
        return m_oSprints.m_aSprints.back();
    }

    int32_t m_iStageId = 0;
    int32_t m_iRaceId = 0;
    int32_t m_iStageType = 1;
    int32_t m_iCreationFlag = 0;
    int32_t m_iStageGap = 1;
    int32_t m_iNumCyclistsRacing = 0;
    IRS2_CSprintManager m_oSprints;
    float m_fRaceClock = 0.0f;
    float m_fStartClock = 0.0f;
    std::vector<IRS2_SRaceGroup> m_aGroups;
    std::vector<int32_t> m_aiCyclistIds;
    bool m_bHasProCyclistRecord = false;
    IRS2_SProCyclistRecord m_oProCyclistRecord;
};
