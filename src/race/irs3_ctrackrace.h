#pragma once
// A track race as the track classification reads it at the end of a heat: the riders of the
// race (database id, distance covered, finish time, own points in a points race), the length of
// its path and the bonus points of a place. The track race core implements it; until it does,
// IRS3_CTestTrackRace (below) is filled by hand. A rider index outside the list reads 0.
#include <cstdint>
#include <map>
#include <vector>

class IRS3_CTrackRace
{
public:
    virtual ~IRS3_CTrackRace() = default;
    virtual int32_t GetNumCyclists() const = 0;
    virtual int32_t GetCyclistId(int32_t _iIndex) const = 0;
    // Metres covered and finish time (s) of the rider at that index.
    virtual float GetCoveredDistance(int32_t _iIndex) const = 0;
    virtual float GetFinishTime(int32_t _iIndex) const = 0;
    // A rider's own points in a points race (by database id).
    virtual int32_t GetCyclistPoints(int32_t _iCyclistId) const = 0;
    virtual float GetPathLength() const = 0;
    // The points of a place (1-based).
    virtual int32_t m_fn_iGetBonusPoints(int32_t _iPlace) const = 0;
};

class IRS3_CTestTrackRace final : public IRS3_CTrackRace
{
public:
    struct SCyclist
    {
        int32_t m_iId = 0;
        float m_fCovered = 0.0f;
        float m_fFinishTime = 0.0f;
        int32_t m_iPoints = 0;
    };
    int32_t GetNumCyclists() const override { return static_cast<int32_t>(m_aCyclists.size()); }
    int32_t GetCyclistId(int32_t _iIndex) const override { return At(_iIndex).m_iId; }
    float GetCoveredDistance(int32_t _iIndex) const override { return At(_iIndex).m_fCovered; }
    float GetFinishTime(int32_t _iIndex) const override { return At(_iIndex).m_fFinishTime; }
    int32_t GetCyclistPoints(int32_t _iCyclistId) const override
    {
        for (const SCyclist& cyclist : m_aCyclists)
            if (cyclist.m_iId == _iCyclistId)
                return cyclist.m_iPoints;
        return 0;
    }
    float GetPathLength() const override { return m_fPathLength; }
    int32_t m_fn_iGetBonusPoints(int32_t _iPlace) const override
    {
        const auto it = m_mapBonus.find(_iPlace);
        return it != m_mapBonus.end() ? it->second : 0;
    }

    std::vector<SCyclist> m_aCyclists;
    float m_fPathLength = 0.0f;
    std::map<int32_t, int32_t> m_mapBonus;

private:
    SCyclist At(int32_t _iIndex) const
    {
        return _iIndex >= 0 && _iIndex < GetNumCyclists() ? m_aCyclists[static_cast<size_t>(_iIndex)] : SCyclist{};
    }
};
