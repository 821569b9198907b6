#pragma once
// Small helpers the result processes share: the rider and team tags of their news items and the
// palmares lookups (a rider's palmares-rider row and back).
#include <cstdint>
#include <string>

class DBS_CDatabase;
class GM2_CNews;

namespace results
{
// Sets the numbered tags of a news item, each only when the news texts hold it.
class CNewsTags
{
public:
    CNewsTags(DBS_CDatabase* _poDatabase, GM2_CNews& _oNews) : m_poDatabase(_poDatabase), m_oNews(_oNews) {}
    // CYCLIST<k>, CYCLISTNAME<k> (last name), CYCLISTFIRSTNAME<k>, and with _bTeamName TEAMNAME<k>
    // (the rider's team). An index of 0 sets the tags without a number.
    void Rider(int32_t _iIndex, int32_t _iCyclistID, bool _bTeamName);
    // TEAM<k> and TEAMNAME<k>.
    void Team(int32_t _iIndex, int32_t _iTeamID);
    void TeamName(int32_t _iIndex, int32_t _iTeamID);

private:
    static std::string Name(const char* _szTag, int32_t _iIndex);
    DBS_CDatabase* m_poDatabase;
    GM2_CNews& m_oNews;
};

// The DYN_palmares_cyclist key of a rider (his first row), 0 when he has none.
int32_t PalmaresCyclistOf(DBS_CDatabase* _poDatabase, int32_t _iCyclistID);
// The rider of a palmares-rider key (0 when none).
int32_t CyclistOfPalmares(DBS_CDatabase* _poDatabase, int32_t _iPalmaresCyclistID);
}
