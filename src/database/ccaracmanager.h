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

// The characteristic holder of one rider of a database. Built for rider 0 it holds nothing; the
// caller fills the race characteristics.
//
// Rider types: the fitness code keeps the rider's score in each rider type (type 0 is his overall
// score), his rank among all riders in each type (1 = best), his main, best and secondary rider
// types and the strength of the secondary type. A type without score or rank reads 0; the
// types read 0 until they are set.
class cCaracManager : public cCaracSet
{
public:
    cCaracManager(DBS_CDatabase* _poDatabase, int32_t _iRiderId);
    ~cCaracManager() override = default;

    DBS_CDatabase* m_fn_poGetDatabase() const { return m_poDatabase; }
    int32_t m_fn_iGetRiderId() const { return m_iRiderId; }

    float m_fn_fGetRiderTypeScore(int32_t _iRiderType) const;
    void m_fn_vSetRiderTypeScore(int32_t _iRiderType, float _fScore) { m_mapRiderTypeScores[_iRiderType] = _fScore; }
    int32_t m_fn_iGetRiderTypeRank(int32_t _iRiderType) const;
    void m_fn_vSetRiderTypeRank(int32_t _iRiderType, int32_t _iRank) { m_mapRiderTypeRanks[_iRiderType] = _iRank; }
    int32_t m_fn_iGetMainRiderType() const { return m_iMainRiderType; }
    void m_fn_vSetMainRiderType(int32_t _iType) { m_iMainRiderType = _iType; }
    int32_t m_fn_iGetBestRiderType() const { return m_iBestRiderType; }
    void m_fn_vSetBestRiderType(int32_t _iType) { m_iBestRiderType = _iType; }
    // The secondary rider type; writes its strength (0..1) into _fStrength.
    int32_t m_fn_iGetSecondaryRiderType(float& _fStrength) const
    {
        _fStrength = m_fSecondaryStrength;
        return m_iSecondaryRiderType;
    }
    void m_fn_vSetSecondaryRiderType(int32_t _iType, float _fStrength)
    {
        m_iSecondaryRiderType = _iType;
        m_fSecondaryStrength = _fStrength;
    }

private:
    DBS_CDatabase* m_poDatabase; // not owned
    int32_t m_iRiderId;
    std::map<int32_t, float> m_mapRiderTypeScores;
    std::map<int32_t, int32_t> m_mapRiderTypeRanks;
    int32_t m_iMainRiderType = 0;
    int32_t m_iBestRiderType = 0;
    int32_t m_iSecondaryRiderType = 0;
    float m_fSecondaryStrength = 0.0f;
};
