#pragma once
// Moral impacts: a timed change of a rider's morale, defined by one row of STA_impact_moral
// (ids 1..101). CMoralImpact is the definition read from the row; each impact id has a kind, a
// class over CMoralImpact answering two questions the row cannot: may the impact start for a
// rider whose trigger value is v (m_fn_bCheckStart), and must a rider's active impact end now
// (m_fn_bCheckEnd, with the stage just run or 0 on the daily check). The kinds are one declared
// table (moralimpactkinds.cpp); the moral process loads every row through
// CMoralImpact_LoadImpacts and keeps the shared pointers by id.
//
// Construction from the row: id, then, when the id is a key of STA_impact_moral, its constant
// text, six LOC ids, moral, duration and revelation ranges, revelation percent, team target,
// limits, priority and conflict list, each kept in its field's width (a cell out of range keeps
// its low bits). A missing row is reported and leaves "Error" and zeros; a minimum above its
// maximum is reported and the pair swapped. The draws use the shared generator, and do not touch
// it when a range is one value.
//
// CMoralImpact has a virtual destructor: a kind is destroyed safely through any owner.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DBS_CDatabase;
class CMoralCyclist;
// The moral process's entry of the trigger that gives an impact (owned by the process).
struct CMoralTriggerEntry;

class CMoralImpact
{
public:
    CMoralImpact(uint8_t _uiId, CMoralTriggerEntry* _poTrigger, DBS_CDatabase* _poDatabase);
    virtual ~CMoralImpact() = default;
    CMoralImpact(const CMoralImpact&) = delete;
    CMoralImpact& operator=(const CMoralImpact&) = delete;

    // May the impact start for a rider whose trigger value is v?
    virtual bool m_fn_bCheckStart(int32_t _iValue) const = 0;
    // Must the rider's active impact end now? e: the stage just run, 0 on the daily check.
    virtual bool m_fn_bCheckEnd(const CMoralCyclist* _poCyclist, int32_t _iEvent) const = 0;

    std::string m_fn_szToString() const;
    int8_t m_fn_iGetRandomMoral() const;
    uint8_t m_fn_iGetRandomDuration() const;
    uint8_t m_fn_iGetRandomRevelation() const;

    uint8_t m_iID = 0;
    std::string m_szConstant = "Error";
    int16_t m_iLocNewsStart = 0;
    int16_t m_iLocNewsObjectStart = 0;
    int16_t m_iLocNewsEnd = 0;
    int16_t m_iLocNewsObjectEnd = 0;
    int16_t m_iLocTitle = 0;
    int16_t m_iLocInfo = 0;
    int8_t m_iMoralMin = 0;
    int8_t m_iMoralMax = 0;
    uint8_t m_iDurationMin = 0;
    uint8_t m_iDurationMax = 0;
    uint8_t m_iRevelationMin = 0;
    uint8_t m_iRevelationMax = 0;
    uint8_t m_iRevelationPercent = 0;
    bool m_bTargetTeam = false;
    uint8_t m_iMaxByCyclist = 0;
    uint8_t m_iMaxByTeam = 0;
    int8_t m_iPriority = 0;
    CMoralTriggerEntry* m_poTrigger = nullptr; // not owned
    std::vector<uint8_t> m_vecConflict;
};

// A rider's active impact as the end tests read it: its rider. The moral process's record of an
// active impact (dates, value, revelation) derives from it.
class CMoralCyclist
{
public:
    explicit CMoralCyclist(int32_t _iCyclistId) : m_iCyclistId(_iCyclistId) {}
    virtual ~CMoralCyclist() = default;
    int32_t m_fn_iGetCyclistId() const { return m_iCyclistId; }

private:
    int32_t m_iCyclistId;
};

inline constexpr int32_t MORAL_IMPACT_KIND_COUNT = 101;

// The kind of an impact id 1..101 built over its row (one allocation holds the object and its
// counts); null for any other id, after the report "STA_impact_moral id %d unknown".
std::shared_ptr<CMoralImpact> CMoralImpact_CreateKind(int32_t _iId, CMoralTriggerEntry* _poTrigger,
                                                      DBS_CDatabase* _poDatabase);

// Every row of STA_impact_moral in row order, each made its id's kind; rows of unknown ids are
// reported and skipped. The trigger of an id comes from the lookup (may be empty: no trigger).
using CMoralTriggerLookup = CMoralTriggerEntry* (*)(uint8_t _uiId, void* _pvContext);
std::map<uint8_t, std::shared_ptr<CMoralImpact>> CMoralImpact_LoadImpacts(DBS_CDatabase* _poDatabase,
                                                                          CMoralTriggerLookup _pfnTrigger = nullptr,
                                                                          void* _pvContext = nullptr);
