#pragma once
// The race characteristics of one rider: one value per characteristic kind for the stage being
// raced. The formula libraries read them while they evaluate a formula for that rider; the
// rider's characteristic profile (ccaracprofile.h) derives from this holder and fills it for
// every stage, and the quick race simulation may fill a scratch holder itself.
#include <cstdint>
#include <map>

// Characteristic kinds, 0..12 (the values the formulas name); ECarac_Count kinds in all.
enum ECarac : int32_t
{
    ECarac_PL = 0,   // flat
    ECarac_MO = 1,   // mountain
    ECarac_HI = 2,   // hill
    ECarac_CLM = 3,  // time trial
    ECarac_PRL = 4,  // prologue
    ECarac_PAV = 5,  // cobbles
    ECarac_SP = 6,   // sprint
    ECarac_ACC = 7,  // acceleration
    ECarac_DES = 8,  // downhill
    ECarac_BAR = 9,  // breakaway
    ECarac_END = 10, // endurance
    ECarac_RES = 11, // resistance
    ECarac_REC = 12, // recovery
    ECarac_Count = 13,
};

// Reads a rider's characteristics by ECarac id on the 0..100 scale; the rating formulas read
// through it. A characteristic the reader does not hold reads 0 (the reader reports it).
class cCaracReader
{
public:
    virtual ~cCaracReader() = default;
    virtual float m_fn_fGetCarac(int32_t _eCarac) const = 0;
};

class cCaracSet
{
public:
    virtual ~cCaracSet() = default;

    // The race characteristic of that kind; a kind not in the map raises "Carac not found !" and
    // gives 0.
    float m_fn_fGetRaceCarac(int32_t _eCarac) const;
    // Writes (adds when absent) the race characteristic of that kind.
    void m_fn_vSetRaceCarac(int32_t _eCarac, float _fValue);
    void m_fn_vClearRaceCaracs() { m_mapRaceCaracs.clear(); }
    bool m_fn_bHasRaceCarac(int32_t _eCarac) const { return m_mapRaceCaracs.count(_eCarac) != 0; }

protected:
    std::map<int32_t, float> m_mapRaceCaracs;
};
