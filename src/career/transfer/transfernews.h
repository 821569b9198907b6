#pragma once
// The transfer market's mails to the player: the 24 transfer news types with their localised
// subject and body texts, one news item built at a time on GM2_CNews, its tags filled from the
// database, and the removal of a rider's news not shown yet.
//
// A type's bodies are either one fixed text or derived from the subject: the subject's constant
// name without its last four characters is the base, and the texts whose constants are the base,
// base1, base2, ... (up to the first number missing) are its bodies; one is drawn at random.
//
// Use: m_fn_vLoadNews(type, sender kind, sender id, variant), m_fn_vSetTag(...) for each tag
// kind, m_fn_vSendNews(date or 0).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DBS_CDatabase;
class GM2_CNews;

class TransferNews
{
public:
    static constexpr int32_t s_iTypeCount = 24;

    enum ETransferNewsTag : int32_t
    {
        Cyclist = 0,
        Team = 1,
        NewTeam = 2,
        Division = 3,
        Contract = 4,
        PageTransfers = 5,
        PageSearch = 6,
        PageSquad = 7,
        NextYear = 8,
        List = 9,
        Date = 10,
        EndContract = 11,
        TypeRider = 12,
    };

    // _poLocalDatabase null: the one RegSignal_GetLocalDatabase answers.
    explicit TransferNews(DBS_CDatabase* _poDatabase, DBS_CDatabase* _poLocalDatabase = nullptr);
    ~TransferNews();
    TransferNews(const TransferNews&) = delete;
    TransferNews& operator=(const TransferNews&) = delete;

    void m_fn_vLoadNews(int32_t _iType, int32_t _iSenderKind, int32_t _iSenderId, bool _bVariant = false);
    void m_fn_vSetTag(int32_t _iKind, int64_t _i64Value, std::string _sText = std::string());
    // Replaces the date when not 0 (a time value), sends, and forgets the news. Returns the
    // news id, 0 when nothing was written.
    int32_t m_fn_vSendNews(int64_t _i64Date = 0);
    // Deletes the stored news about a rider of these types dated after the current date.
    void m_fn_vRemoveCyclistNews(int32_t _iCyclistId, std::set<int32_t> _setTypes);
    bool HasNews() const { return m_poCurrentNews != nullptr; }

    static void s_fn_vGetNewsLocIds(DBS_CDatabase* _poLocalDatabase, int32_t _iType, bool _bVariant, int32_t& _iSubject,
                                    std::vector<int32_t>& _aiBodies);
    static void s_fn_vFindNewsBodies(DBS_CDatabase* _poLocalDatabase, int32_t _iSubject, std::vector<int32_t>& _aiBodies);

private:
    DBS_CDatabase* LocalDatabase() const;

    DBS_CDatabase* m_poDatabase;
    DBS_CDatabase* m_poLocalDatabase;
    std::unique_ptr<GM2_CNews> m_poCurrentNews;
};
