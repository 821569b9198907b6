#pragma once
// The squad evaluation of one team (or national team): for each rider type 0..7, the team's
// riders with their score in that type, best first once sorted. From it come the type
// evaluation (weighted mean of the three best scores, weights 3, 2, 1), the team value
// (weighted mean of the five best type-0 scores, weights 5..1), the rider at a place and, for
// the record that ranks teams instead of riders, the multiplayer team classes.
//
// A record always has at least eight lists (more when STA_type_rider has more rows), so every
// type 0..7 can be filled whatever the size of the type table.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class DBS_CDatabase;

class GM2_CSquadEval
{
public:
    struct SEntry
    {
        int32_t m_iId = 0;
        float m_fScore = 0.0f;
    };
    static constexpr int32_t NUM_FILLED_TYPES = 8;

    // _iNumTypes: the number of lists (STA_type_rider rows + 1); at least eight are kept.
    GM2_CSquadEval(DBS_CDatabase* _poDatabase, int32_t _iNumTypes);

    // Appends the rider to every list 0..7 with his score in that type (0 when missing).
    void m_fn_vAddRider(int32_t _iRider, const std::map<int32_t, float>& _mapTypeScores);
    // Appends one entry to one list (the team-class record).
    void m_fn_vAddEntry(int32_t _iType, int32_t _iId, float _fScore);
    void m_fn_vSort();
    float m_fn_fGetTypeEvaluation(int32_t _iType) const;
    float m_fn_fGetTeamValue();
    int32_t m_fn_iGetRiderAtPosition(int32_t _iPosition) const;
    // Packs the class (0..3) of every team in every type into DYN_team_fkIDcalendar1.
    void m_fn_vExportTeamClasses();

    bool IsSorted() const { return m_bSorted != 0; }
    int32_t GetNumTypes() const { return static_cast<int32_t>(m_vecSquadEval.size()); }
    const std::vector<SEntry>& GetList(int32_t _iType) const { return m_vecSquadEval[static_cast<size_t>(_iType)]; }

    // Weighted mean of the first min(_iMax, size) scores with weights n, n-1, ..., 1; 0 for none.
    static float WeightedBest(const std::vector<SEntry>& _vList, int32_t _iMax);
    // Class of a score against the best: 0 from 0.98, 1 from 0.96, 2 from 0.94, else 3.
    static int32_t ClassOfRatio(float _fRatio);

private:
    int32_t m_bSorted = 0;
    DBS_CDatabase* m_poDatabase;
    std::vector<std::vector<SEntry>> m_vecSquadEval;
};
