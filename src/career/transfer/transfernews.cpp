#include "career/transfer/transfernews.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

namespace
{
// Subject per type and its fixed body (0: derived from the subject). Type 4 takes 16847 with the
// variant flag.
struct SNewsType
{
    int32_t iSubject;
    int32_t iBody;
};
constexpr SNewsType s_aTypes[TransferNews::s_iTypeCount] = {
    {16772, 16865}, {16772, 16866}, {16845, 0}, {16773, 0}, {16849, 0}, {16801, 0}, {16804, 0}, {16821, 16822},
    {16821, 16823}, {16824, 0},     {16826, 0}, {16828, 0}, {16830, 0}, {16892, 0}, {16893, 0}, {16840, 0},
    {16868, 0},     {16870, 0},     {16872, 0}, {16874, 0}, {16876, 0}, {16878, 0}, {16880, 0}, {16882, 0}};
constexpr int32_t s_iVariantSubject = 16847;

void ReportNews(const std::string& _sMessage)
{
    TWK_ASSERT_AS(2, false, "TransferNews", _sMessage);
}
} // namespace

TransferNews::TransferNews(DBS_CDatabase* _poDatabase, DBS_CDatabase* _poLocalDatabase)
    : m_poDatabase(_poDatabase), m_poLocalDatabase(_poLocalDatabase)
{
}

TransferNews::~TransferNews() = default;

DBS_CDatabase* TransferNews::LocalDatabase() const
{
    return m_poLocalDatabase ? m_poLocalDatabase : RegSignal_GetLocalDatabase::Fire();
}

void TransferNews::s_fn_vFindNewsBodies(DBS_CDatabase* _poLocalDatabase, int32_t _iSubject, std::vector<int32_t>& _aiBodies)
{
    if (_poLocalDatabase == nullptr)
        return;
    DBS_CAccessor constants(_poLocalDatabase, STA_LOC_gene_sz_constant);
    const std::string name = constants.szGet(EROW_Key, _iSubject);
    if (name.size() <= 4)
        return;
    const std::string base = name.substr(0, name.size() - 4);
    const auto find = [&](const std::string& _sConstant) {
        for (int32_t row = 0; row < constants.GetNumRows(); ++row)
            if (_sConstant == constants.szGet(EROW_Index, row))
                return constants.GetRow(row, EROW_Index, EROW_Key);
        return 0;
    };
    if (const int32_t key = find(base); key > 0)
        _aiBodies.push_back(key);
    for (int32_t number = 1;; ++number)
    {
        const int32_t key = find(base + String_Printf("%d", number));
        if (key <= 0)
            break;
        _aiBodies.push_back(key);
    }
}

void TransferNews::s_fn_vGetNewsLocIds(DBS_CDatabase* _poLocalDatabase, int32_t _iType, bool _bVariant, int32_t& _iSubject,
                                       std::vector<int32_t>& _aiBodies)
{
    _aiBodies.clear();
    if (_iType < 0 || _iType >= s_iTypeCount)
    {
        ReportNews("Unknown news type");
        return;
    }
    const SNewsType& type = s_aTypes[_iType];
    _iSubject = _iType == 4 && _bVariant ? s_iVariantSubject : type.iSubject;
    if (type.iBody > 0)
        _aiBodies.push_back(type.iBody);
    else
        s_fn_vFindNewsBodies(_poLocalDatabase, _iSubject, _aiBodies);
}

void TransferNews::m_fn_vLoadNews(int32_t _iType, int32_t _iSenderKind, int32_t _iSenderId, bool _bVariant)
{
    if (m_poCurrentNews)
    {
        ReportNews("There is already a news loaded !!");
        m_poCurrentNews.reset();
    }
    DBS_CDatabase* local = LocalDatabase();
    int32_t subject = 0;
    std::vector<int32_t> bodies;
    s_fn_vGetNewsLocIds(local, _iType, _bVariant, subject, bodies);
    if (bodies.empty())
    {
        if (_iType >= 0 && _iType < s_iTypeCount)
            ReportNews(String_Printf("No body found for News %s",
                                     local ? DBS_CAccessor(local, STA_LOC_gene_sz_constant).szGet(EROW_Key, subject) : ""));
        return;
    }
    const int32_t body = bodies[s_fn_poGetRandomGenerator()->uiGetInt(static_cast<uint32_t>(bodies.size() - 1))];
    m_poCurrentNews = std::make_unique<GM2_CNews>(subject, body, 9, m_poDatabase, local);
    m_poCurrentNews->m_fn_vSetAudience(0);
    m_poCurrentNews->m_fn_vSetSender(_iSenderKind, _iSenderId);
    if (_iType == 0)
        m_poCurrentNews->m_fn_vSetFlag(GM2_CNews::FLAG_BIT_OK);
}

void TransferNews::m_fn_vSetTag(int32_t _iKind, int64_t _i64Value, std::string _sText)
{
    if (!m_poCurrentNews)
    {
        ReportNews("No news set ??");
        return;
    }
    GM2_CNews& news = *m_poCurrentNews;
    const int32_t value = static_cast<int32_t>(_i64Value);
    const auto teamName = [&](int32_t _iTeam) { return std::string(DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_shortname).szGet(EROW_Key, _iTeam)); };
    DBS_CDatabase* local = LocalDatabase();
    const auto locText = [&](int32_t _iId) { return local ? std::string(DBS_CAccessor(local, STA_LOC_gene_sz_text).szGet(EROW_Key, _iId)) : std::string(); };
    switch (_iKind)
    {
    case Cyclist:
    {
        if (!DBS_CAccessor(m_poDatabase, DYN_cyclist).IsKey(value))
        {
            ReportNews(String_Printf("%d is not a key in DYN_cyclist", value));
            return;
        }
        const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, value);
        news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, value), false);
        news.m_fn_vSetTag("CYCLISTFIRSTLASTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, value), false);
        news.m_fn_vSetTag("CYCLISTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, value), false);
        news.m_fn_vSetTagInt("CYCLIST", value, true);
        news.m_fn_vSetTagInt("TEAM", team, false);
        news.m_fn_vSetTag("TEAMNAME", teamName(team), false);
        break;
    }
    case Team:
        news.m_fn_vSetTagInt("TEAM", value, false);
        news.m_fn_vSetTag("TEAMNAME", teamName(value), false);
        break;
    case NewTeam:
        news.m_fn_vSetTagInt("NEWTEAM", value, false);
        news.m_fn_vSetTag("NEWTEAMNAME", teamName(value), false);
        break;
    case Division:
        news.m_fn_vSetTag("DIVISION", locText(DBS_CAccessor(m_poDatabase, STA_division_fkIDloc_name).iGet(EROW_Key, value)), false);
        break;
    case Contract: news.m_fn_vSetTagInt("CONTRACT", value, false); break;
    case PageTransfers:
        news.m_fn_vSetTagInt("PAGETRANSFERTS", value, false);
        news.m_fn_vSetTag("PAGETRANSFERTS_NAME", locText(4049), false);
        break;
    case PageSearch:
        news.m_fn_vSetTagInt("PAGERECHERCHE", value, false);
        news.m_fn_vSetTag("PAGERECHERCHE_NAME", locText(3020), false);
        break;
    case PageSquad:
        news.m_fn_vSetTagInt("PAGEEFFECTIF", value, false);
        news.m_fn_vSetTag("PAGEEFFECTIF_NAME", locText(3016), false);
        break;
    case NextYear: news.m_fn_vSetTagInt("NEXTYEAR", RegSignal_GetCurrentYear::Fire() + 1, false); break;
    case List: news.m_fn_vSetTag("LIST", _sText, false); break;
    case Date: news.m_fn_vSetTag("DATE", RegSignal_GetDateText::Fire(_i64Value, 2), false); break;
    case EndContract:
        news.m_fn_vSetTagInt("ENDCONTRACT", DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iGet(EROW_Key, value), false);
        break;
    case TypeRider: news.m_fn_vSetTag("TYPERIDER", _sText, false); break;
    default: break;
    }
}

int32_t TransferNews::m_fn_vSendNews(int64_t _i64Date)
{
    if (!m_poCurrentNews)
    {
        ReportNews("No news to send ??");
        return 0;
    }
    if (_i64Date != 0)
        m_poCurrentNews->m_fn_vSetDate(_i64Date);
    const int32_t id = m_poCurrentNews->m_fn_bSend();
    m_poCurrentNews.reset();
    return id;
}

void TransferNews::m_fn_vRemoveCyclistNews(int32_t _iCyclistId, std::set<int32_t> _setTypes)
{
    std::set<int32_t> bodies;
    DBS_CDatabase* local = LocalDatabase();
    for (int32_t type : _setTypes)
        for (bool variant : {false, true})
        {
            int32_t subject = 0;
            std::vector<int32_t> found;
            s_fn_vGetNewsLocIds(local, type, variant, subject, found);
            bodies.insert(found.begin(), found.end());
        }
    if (bodies.empty())
        return;
    const int64_t now = RegSignal_GetCurrentDate::Fire();
    const std::string value = String_Printf("%d", _iCyclistId);
    DBS_CAccessor tagNews(m_poDatabase, DYN_news_tag_fkIDnews);
    DBS_CAccessor tagNames(m_poDatabase, DYN_news_tag_gene_sz_tag);
    DBS_CAccessor tagValues(m_poDatabase, DYN_news_tag_gene_sz_value);
    DBS_CAccessor newsBodies(m_poDatabase, DYN_news_fkIDloc_body);
    DBS_CAccessor newsDates(m_poDatabase, DYN_news_gene_i_date);
    std::set<int32_t> doomed;
    for (int32_t row = 0; row < tagNews.GetNumRows(); ++row)
    {
        if (std::string(tagNames.szGet(EROW_Index, row)) != "CYCLIST" || value != tagValues.szGet(EROW_Index, row))
            continue;
        const int32_t news = tagNews.iGet(EROW_Index, row);
        if (bodies.count(newsBodies.iGet(EROW_Key, news)) != 0 && Timer_CTime::FromCell(newsDates.iGet(EROW_Key, news)) > now)
            doomed.insert(news);
    }
    for (int32_t news : doomed)
        GM2_CNews::s_fn_vDeleteNews(news, m_poDatabase);
}
