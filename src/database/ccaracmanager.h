#pragma once
// The characteristic manager of one rider: his thirteen characteristics loaded from and written
// to his DYN_cyclist row, his rider-type scores and ranks (type 0 the average; rank 1 the best),
// his main, best and secondary type, and the building of a new set of characteristics from a
// rider type, a modifier set and an age (from the constant tables of ccaracinittables.h). The
// fitness process (career/fitness) holds one per rider and ranks them; the categories drawn from
// the ranks are in career/fitness/ridertypecategories.h. A type without score or rank reads 0.
//
// Tables: DYN_cyclist (the 13 value and potential columns of s_aCaracInfo, fkIDtype_rider,
// value_f_carac_average) of row m_iCyclistId; STA_type_rider (weights, loaded into the static
// weight table by the fitness process; gene_ilist_carac_importance for the age bonus). A
// missing row or cell reads 0; a value of 0 becomes 50 and is written back on load. The scratch
// manager (rider 0) never touches the database.
//
// Rider types (ERiderType): 0 the average, 1 Tour, 2 Mountain, 3 TimeTrial, 4 Sprint,
// 5 Ardennes, 6 Flanders, 7 Flat; main types are 1, 3, 4, 5, 6.
//
// Random draws: ties between type scores and the potential noise draw from the shared
// generator (one draw per tie, one per potential).
#include "database/ccaracprofile.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class DBS_CDatabase;

enum ERiderType : int32_t
{
    ERiderType_Average = 0,
    ERiderType_Tour = 1,
    ERiderType_Mountain = 2,
    ERiderType_TimeTrial = 3,
    ERiderType_Sprint = 4,
    ERiderType_Ardennes = 5,
    ERiderType_Flanders = 6,
    ERiderType_Flat = 7,
    ERiderType_Count = 8,
};

struct sRiderTypeInfo
{
    int32_t m_eType;
    const char* m_szLabel; // column title of the ranks export
    bool m_bMainType;
};
extern const sRiderTypeInfo s_aRiderTypeInfo[ERiderType_Count];

class cCaracManager : public cCaracProfile
{
public:
    cCaracManager(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);
    ~cCaracManager() override = default;

    // ---- Static rider-type weight table -------------------------------------------------------
    // Emptied, then every weight above 0 of every STA_type_rider row.
    static void m_fn_vLoadRiderTypeWeights(DBS_CDatabase* _poDatabase);
    static void m_fn_vSetRiderTypeWeight(int32_t _eCarac, int32_t _eType, float _fWeight);
    static float m_fn_fGetRiderTypeWeight(int32_t _eCarac, int32_t _eType);
    // Test hook: the table empty again.
    static void ResetRiderTypeWeightsForTests();

    // ---- Characteristics ----------------------------------------------------------------------
    void m_fn_vLoadFromDatabase();
    void m_fn_vSetCaracValue(int32_t _eCarac, int32_t _iValue);
    void m_fn_vSetCaracPotential(int32_t _eCarac, int32_t _iPotential);
    void m_fn_vBuildCaracsFromTR_AGE(int32_t _iRiderType, int32_t _iModifierSet, int32_t _iAge, int32_t _iDrawKind);
    static int32_t m_fn_iDrawPotentialNoise(int32_t _iDrawKind);
    // The potential noise for a unit draw h (the draw itself left to the caller).
    static int32_t m_fn_iPotentialNoiseForDraw(int32_t _iDrawKind, float _fDraw);
    void m_fn_vAddAgeBonus(int32_t _iRiderType, int32_t _iYears);
    float m_fn_fGetProgressionScore(std::vector<std::pair<int32_t, float>>& _rvScores) const;

    // ---- Rider types --------------------------------------------------------------------------
    int32_t m_fn_iComputeRiderTypeScores();
    void m_fn_vComputeAverage();
    void m_fn_vComputePotentialTypeScores(std::map<int32_t, float>& _rmapOut) const;
    // Best main type by score: Tour, TimeTrial, Sprint, Ardennes or Flanders.
    int32_t m_fn_iGetBestRiderType() const;
    // The secondary type and its strength, as computed from the scores and the main type at the
    // last score computation, load or main-type change (or as set).
    int32_t m_fn_iGetSecondaryRiderType(float& _rfStrength) const
    {
        _rfStrength = m_fSecondaryStrength;
        return m_iSecondaryRiderType;
    }
    void m_fn_vSetSecondaryRiderType(int32_t _iType, float _fStrength)
    {
        m_iSecondaryRiderType = _iType;
        m_fSecondaryStrength = _fStrength;
    }
    void m_fn_vComputeSecondaryRiderType();
    int32_t m_fn_iGetBestRank(bool _bMainRange);
    bool m_fn_bIsTopTourOrSprintRider();

    float m_fn_fGetRiderTypeScore(int32_t _eType) const;
    void m_fn_vSetRiderTypeScore(int32_t _eType, float _fScore) { m_mapRiderTypeScores[_eType] = _fScore; }
    float m_fn_fGetRiderTypeScoreRatio(int32_t _eType) const;
    int32_t m_fn_iGetRiderTypeRank(int32_t _eType) const;
    void m_fn_vSetRiderTypeRank(int32_t _eType, int32_t _iRank) { m_mapRiderTypeRanks[_eType] = _iRank; }
    const std::map<int32_t, int32_t>& GetRiderTypeRanks() const { return m_mapRiderTypeRanks; }
    int32_t m_fn_iGetMainRiderType() const { return m_iMainRiderType; }
    void m_fn_vSetMainRiderType(int32_t _eType)
    {
        m_iMainRiderType = _eType;
        m_fn_vComputeSecondaryRiderType();
    }
    int32_t m_fn_iGetRiderId() const { return m_iCyclistId; }
    int32_t m_fn_iGetModifierSet() const { return m_iModifierSet; }
    DBS_CDatabase* m_fn_poGetDatabase() const { return m_poDatabase; }

private:
    // Score per rider type: the weighted sum of the values (or the potentials).
    void m_fn_vScoreTypes(bool _bPotentials, std::map<int32_t, float>& _rmapOut) const;

    DBS_CDatabase* m_poDatabase; // not owned
    int32_t m_iMainRiderType = 0;
    int32_t m_iModifierSet = 0;
    int32_t m_iAverageColumn;
    std::map<int32_t, float> m_mapRiderTypeScores;
    std::map<int32_t, int32_t> m_mapRiderTypeRanks;
    int32_t m_iSecondaryRiderType = 0;
    float m_fSecondaryStrength = 0.0f;
};
