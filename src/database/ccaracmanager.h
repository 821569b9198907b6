#pragma once
// Characteristics of one rider as the formula libraries read them: the race characteristics,
// one value per kind, that the quick race simulation writes before it evaluates a formula for
// that rider. Only the race-characteristic map lives here; the rest of the rider's
// characteristics belong to the fitness code.
#include <cstdint>
#include <map>

class DBS_CDatabase;

// Characteristic kinds (the values the formulas name).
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

// The characteristic holder of one rider of a database. Built for rider 0 it holds nothing; the
// caller fills the race characteristics.
class cCaracManager : public cCaracSet
{
public:
    cCaracManager(DBS_CDatabase* _poDatabase, int32_t _iRiderId);
    ~cCaracManager() override = default;

    DBS_CDatabase* m_fn_poGetDatabase() const { return m_poDatabase; }
    int32_t m_fn_iGetRiderId() const { return m_iRiderId; }

private:
    DBS_CDatabase* m_poDatabase; // not owned
    int32_t m_iRiderId;
};
