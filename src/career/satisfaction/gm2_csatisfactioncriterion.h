#pragma once
// The four criteria of a rider's satisfaction with his racing programme, each a value 0..100
// that starts at 100 after a reset and moves on the day turns of the racing season:
//   0 race days       enough race days for the point of the season (DYN_cyclist_satisfaction
//                     race_days_count, unavailable_days);
//   1 race prestige   the average prestige of the races he starts against a range for his team
//                     and rating (races_count, prestige_sum);
//   2 race suitability how well the races he starts suit him on average (races_count,
//                     suitability_sum);
//   3 neutral         keeps its value.
// The target range of a criterion is fixed when it is made, from the rider's division
// (DYN_team_fkIDdivision 10, 11 or 12), his team's level (DYN_team_value_f_level), his age and his
// rating (DYN_cyclist_value_f_carac_average); nothing is read again later. Counters and sums live
// in the rider's DYN_cyclist_satisfaction row (a missing row reads 0 and is not written).
//
// A value is stored as the integer part of value x 500 and read back unsigned 16-bit / 500.
#include <cstdint>
#include <optional>
#include <string>

#include "database/dbs_caccessor.h"

class DBS_CDatabase;
class Timer_CTime;

class GM2_CSatisfactionCriterion
{
public:
    static constexpr float STORE_SCALE = 500.0f;

    GM2_CSatisfactionCriterion(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, int32_t _iColumn);
    virtual ~GM2_CSatisfactionCriterion() = default;

    virtual void m_fn_vReset() { m_fValue = 100.0f; }
    virtual std::string m_fn_szGetRangeText() const { return ""; }
    // -1 at 60 or below, 1 at 100, 0 between.
    virtual int32_t m_fn_iGetMood() const;
    virtual void m_fn_vAddRaceValue(float) {}
    virtual std::string m_fn_szGetStateText() const { return ""; }
    // The day's date: month index 0..11 and day-of-year index (1 January = 0) are read.
    virtual void m_fn_vUpdateDay(const Timer_CTime&) {}

    float m_fn_fGetValue() const { return m_fValue; }
    void m_fn_vSetValue(float _fValue) { m_fValue = _fValue; }
    int32_t m_fn_iGetColumn() const { return m_iColumn; }
    int32_t m_fn_iGetCyclistId() const { return m_iCyclistId; }
    float m_fn_fGetRating() const { return m_fRating; }
    // Writes the value into the criterion's column of the rider's row.
    void m_fn_vStore() const;
    // The stored value of the criterion's column.
    float m_fn_fLoad() const;
    static int32_t m_fn_iEncode(float _fValue);
    static float m_fn_fDecode(int32_t _iStored);

    // While the process walks its riders (one walk per turn), the criteria read and write their
    // columns through one accessor per column of the walk instead of making one per read. Walks
    // do not nest: an inner one uses the outer one's accessors.
    class Walk
    {
    public:
        explicit Walk(DBS_CDatabase* _poDatabase);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        bool m_bOwner;
    };

protected:
    // The accessor of a plain column: the walk's, or a new one outside a walk.
    DBS_CAccessor& Column(int32_t _iColumn, std::optional<DBS_CAccessor>& _roOwn) const;
    int32_t m_fn_iGetDivision() const;
    int32_t m_fn_iGetAge() const;
    int32_t m_fn_iGetCount(int32_t _iColumn) const;
    void m_fn_vSetCount(int32_t _iColumn, int32_t _iValue) const;
    float m_fn_fGetSum(int32_t _iColumn) const;

    int32_t m_iCyclistId;
    float m_fRating;
    float m_fValue = -1.0f;
    int32_t m_iColumn;
    DBS_CDatabase* m_poDatabase; // not owned
};

class GM2_CSatisfactionRaceDays final : public GM2_CSatisfactionCriterion
{
public:
    // Tolerance tables: three rows of ten months (January to October), read at month + 10 x row.
    static const float s_afUpper[30];
    static const float s_afLower[30];

    GM2_CSatisfactionRaceDays(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, float _fSeasonLength);

    void m_fn_vReset() override;
    std::string m_fn_szGetRangeText() const override;
    std::string m_fn_szGetStateText() const override;
    void m_fn_vUpdateDay(const Timer_CTime& _oDate) override;
    void m_fn_vSetSeasonLength(float _fLength) { m_fSeasonLength = _fLength; }

    float m_fn_fGetTarget() const { return m_fTarget; }
    float m_fn_fGetAgeFactor() const { return m_fAgeFactor; }
    int32_t m_fn_iGetToleranceRow() const { return m_iToleranceRow; }
    float m_fn_fGetLowerBound() const { return m_fLower; }
    float m_fn_fGetUpperBound() const { return m_fUpper; }
    float m_fn_fGetExpected() const { return m_fExpected; }

private:
    float m_fSeasonLength;
    float m_fAgeFactor;
    float m_fTarget;
    int32_t m_iToleranceRow;
    float m_fSeasonFraction = 0.0f;
    int32_t m_iMonth = -1;
    float m_fLower = 0.0f;
    float m_fUpper = 0.0f;
    float m_fExpected = 0.0f;
    float m_fUnavailableFactor = 1.0f;
    int32_t m_iDivision;
};

class GM2_CSatisfactionRacePrestige final : public GM2_CSatisfactionCriterion
{
public:
    GM2_CSatisfactionRacePrestige(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);

    void m_fn_vReset() override;
    std::string m_fn_szGetRangeText() const override;
    std::string m_fn_szGetStateText() const override;
    void m_fn_vAddRaceValue(float _fPrestige) override;
    void m_fn_vUpdateDay(const Timer_CTime& _oDate) override;
    float m_fn_fGetMinimum() const { return m_fMinimum; }
    float m_fn_fGetMaximum() const { return m_fMaximum; }

private:
    float m_fMinimum = 0.0f;
    float m_fMaximum = 0.0f;
};

class GM2_CSatisfactionRaceSuitability final : public GM2_CSatisfactionCriterion
{
public:
    GM2_CSatisfactionRaceSuitability(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);

    void m_fn_vReset() override;
    std::string m_fn_szGetRangeText() const override;
    std::string m_fn_szGetStateText() const override;
    void m_fn_vAddRaceValue(float _fRating) override;
    void m_fn_vUpdateDay(const Timer_CTime& _oDate) override;
    float m_fn_fGetCentre() const { return m_fCentre; }

private:
    float m_fCentre = 0.0f;
    float m_fMinimum = 0.0f;
    float m_fMaximum = 0.0f;
};

class GM2_CSatisfactionNeutral final : public GM2_CSatisfactionCriterion
{
public:
    GM2_CSatisfactionNeutral(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);
    int32_t m_fn_iGetMood() const override { return 0; }
};
