#include "manager/gm2_cnews.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

namespace
{
void ReportNews(const std::string& _sMessage)
{
    TWK_ASSERT_AS(2, false, "falsex", _sMessage);
}

bool IsTagCharacter(char _c)
{
    return (_c >= 'A' && _c <= 'Z') || (_c >= '0' && _c <= '9') || _c == '_' || _c == '%';
}
}

GM2_CNews::GM2_CNews(int32_t _iObjectKey, int32_t _iBodyKey, int32_t _iType)
    : GM2_CNews(_iObjectKey, _iBodyKey, _iType, RegSignal_GetGameDatabase::Fire(), RegSignal_GetLocalDatabase::Fire())
{
}

GM2_CNews::GM2_CNews(int32_t _iObjectKey, int32_t _iBodyKey, int32_t _iType, DBS_CDatabase* _poGameDatabase,
                     DBS_CDatabase* _poLocalDatabase)
    : m_iObjectKey(_iObjectKey), m_iBodyKey(_iBodyKey), m_iType(_iType), m_poGameDatabase(_poGameDatabase),
      m_poLocalDatabase(_poLocalDatabase)
{
    Timer_CTime date(RegSignal_GetCurrentDate::Fire());
    date.AddDays(1);
    m_i64Date = date.GetTime();
    m_fn_vCollectTags();
}

GM2_CNews::~GM2_CNews()
{
    if (m_bSent == 0)
        ReportNews(String_Printf("news %s has been created but never been sent", BodyConstant().c_str()));
}

std::string GM2_CNews::LocText(int32_t _iId) const
{
    return DBS_CAccessor(m_poLocalDatabase, STA_LOC_gene_sz_text).szGet(EROW_Key, _iId);
}

std::string GM2_CNews::BodyConstant() const
{
    return DBS_CAccessor(m_poLocalDatabase, STA_LOC_gene_sz_constant).szGet(EROW_Key, m_iBodyKey);
}

void GM2_CNews::m_fn_vCollectTags()
{
    DBS_CAccessor texts(m_poLocalDatabase, STA_LOC);
    if (!texts.IsKey(m_iBodyKey))
    {
        ReportNews(String_Printf("News's body Key %d is not a key of LOC", m_iBodyKey));
        return;
    }
    if (!texts.IsKey(m_iObjectKey))
    {
        ReportNews(String_Printf("News's object Key %d is not a key of LOC", m_iObjectKey));
        return;
    }
    ScanText(LocText(m_iObjectKey), true);
    ScanText(LocText(m_iBodyKey), false);
}

void GM2_CNews::ScanText(const std::string& _sText, bool _bObject)
{
    size_t i = 0;
    while (i < _sText.size())
    {
        const char marker = _sText[i];
        if (marker != '$' && marker != '#')
        {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < _sText.size() && IsTagCharacter(_sText[end]))
            ++end;
        const int32_t kind = marker == '$' ? (_bObject ? TAG_OBJECT_DOLLAR : TAG_BODY_DOLLAR)
                                           : (_bObject ? TAG_OBJECT_HASH : TAG_BODY_HASH);
        m_mapTags.emplace(_sText.substr(i + 1, end - i - 1), STag{kind, ""});
        i = end; // the character that ended the tag is examined again
    }
}

std::string GM2_CNews::TeamDomain(int32_t _iTeamId) const
{
    DBS_CAccessor domains(m_poGameDatabase, DYN_team_gene_sz_maildomain);
    if (!domains.IsKey(_iTeamId))
        return DEFAULT_MAIL_DOMAIN;
    return domains.szGet(EROW_Key, _iTeamId);
}

void GM2_CNews::m_fn_vSetSender(int32_t _iKind, int32_t _iRowId)
{
    const auto exists = [&](uint16_t table, const char* message) {
        if (DBS_CAccessor(m_poGameDatabase, table).IsKey(_iRowId))
            return true;
        ReportNews(message ? String_Printf(message, _iRowId) : std::string());
        return false;
    };
    const auto text = [&](uint16_t column, int32_t key) {
        return std::string(DBS_CAccessor(m_poGameDatabase, column).szGet(EROW_Key, key));
    };
    const auto integer = [&](uint16_t column, int32_t key) { return DBS_CAccessor(m_poGameDatabase, column).iGet(EROW_Key, key); };
    switch (_iKind)
    {
    case ESENDER_Team:
        if (exists(DYN_team, "Team %d does not exist !"))
            m_sSender = text(DYN_team_gene_sz_managername, _iRowId) + "@" + TeamDomain(_iRowId);
        break;
    case ESENDER_Cyclist:
        if (exists(DYN_cyclist, "Rider %d does not exist !"))
            m_sSender = text(DYN_cyclist_gene_sz_lastname, _iRowId) + "." + text(DYN_cyclist_gene_sz_firstname, _iRowId) +
                        "@" + TeamDomain(integer(DYN_cyclist_fkIDteam, _iRowId));
        break;
    case ESENDER_Coach:
        if (exists(DYN_coach, nullptr))
            m_sSender = text(DYN_coach_gene_sz_lastname, _iRowId) + "." + text(DYN_coach_gene_sz_firstname, _iRowId) +
                        "@" + TeamDomain(integer(DYN_coach_fkIDteam, _iRowId));
        break;
    case ESENDER_Physician:
        if (exists(DYN_physician, "Physician %d does not exist !"))
            m_sSender = text(DYN_physician_gene_sz_lastname, _iRowId) + "." +
                        text(DYN_physician_gene_sz_firstname, _iRowId) + "@" +
                        TeamDomain(integer(DYN_physician_fkIDteam, _iRowId));
        break;
    case ESENDER_Race:
        if (exists(STA_race, "Race %d does not exist !"))
            m_sSender = text(STA_race_gene_sz_sender, _iRowId);
        break;
    case ESENDER_GoverningBody:
        m_sSender = GOVERNING_BODY_ADDRESS;
        break;
    case ESENDER_Localised:
        m_sSender = LocText(16853);
        break;
    case ESENDER_LocalisedTeam:
        m_sSender = LocText(16852) + "@" + TeamDomain(_iRowId);
        break;
    case ESENDER_HouseNews:
        m_sSender = HOUSE_NEWS_ADDRESS;
        break;
    case ESENDER_LocalisedTeamService:
        m_sSender = LocText(18247) + TeamDomain(_iRowId);
        break;
    default:
        TWK_ASSERT_AS(2, false, "0", "Create News : C'est quoi ce type de sender ??? (reset to KorNews)");
        m_sSender = HOUSE_NEWS_ADDRESS;
        break;
    }
}

void GM2_CNews::m_fn_vSetTag(const std::string& _sTag, const std::string& _sValue, bool _bCreate)
{
    const auto it = m_mapTags.find(_sTag);
    if (it != m_mapTags.end())
        it->second.m_sValue = _sValue;
    else if (_bCreate)
        m_mapTags.emplace(_sTag, STag{TAG_ADDED, _sValue});
}

void GM2_CNews::m_fn_vSetTagInt(const std::string& _sTag, int32_t _iValue, bool _bCreate)
{
    m_fn_vSetTag(_sTag, std::to_string(_iValue), _bCreate);
}

void GM2_CNews::m_fn_vSetButton(int32_t _iButton, int32_t _iTextId)
{
    if (_iButton == 1)
        m_iOkButton = _iTextId;
    else
        ReportNews("Unknown button");
}

bool GM2_CNews::CheckDate(bool _bReport) const
{
    const int64_t current = RegSignal_GetCurrentDate::Fire();
    const bool valid = m_i64Date >= current;
    if (!valid && _bReport)
        ReportNews(String_Printf("The news's date is outdated : %lld where as current date = %lld",
                                 static_cast<long long>(m_i64Date), static_cast<long long>(current)));
    return valid;
}

bool GM2_CNews::m_fn_bIsValid()
{
    bool valid = true;
    if (!DBS_CAccessor(m_poGameDatabase, STA_news_type).IsKey(m_iType))
    {
        ReportNews(String_Printf("News's type %d is not a key of STA_news_type", m_iType));
        valid = false;
    }
    if (m_sSender.empty())
    {
        ReportNews("No news sender ??");
        valid = false;
    }
    return CheckDate(true) && valid;
}

int32_t GM2_CNews::m_fn_bSend()
{
    if (m_bSent != 0)
        return 0;
    const int32_t mode = RegSignal_GetGameMode::Fire();
    const bool passes = m_iAudience == 0 || (mode == 1 && m_iAudience == 2) || (mode == 2 && m_iAudience == 1);
    if (!passes)
    {
        m_bSent = 1;
        return 0;
    }
    if (!m_fn_bIsValid())
        return 0;

    DBS_CDatabase* db = m_poGameDatabase;
    const int32_t news = DBS_CAccessor(db, DYN_news).AddRow(EROW_Key, 0);
    DBS_CAccessor(db, DYN_news_fkIDloc_object).iSet(EROW_Key, news, m_iObjectKey);
    DBS_CAccessor(db, DYN_news_fkIDloc_body).iSet(EROW_Key, news, m_iBodyKey);
    DBS_CAccessor(db, DYN_news_fkIDnews_type).iSet(EROW_Key, news, m_iType);
    DBS_CAccessor(db, DYN_news_gene_i_date).iSet(EROW_Key, news, Timer_CTime::ToCell(m_i64Date));
    DBS_CAccessor(db, DYN_news_gene_b_ok_answer).iSet(EROW_Key, news, (m_uiFlags & (1u << FLAG_BIT_OK)) ? 1 : 0);
    DBS_CAccessor(db, DYN_news_gene_i_flags).iSet(EROW_Key, news, static_cast<int32_t>(m_uiFlags));
    DBS_CAccessor(db, DYN_news_gene_i_answer).iSet(EROW_Key, news, 0);
    DBS_CAccessor(db, DYN_news_gene_sz_sender).szSet(EROW_Key, news, m_sSender.c_str());

    const auto addTag = [&](const std::string& name, const std::string& value, int32_t kind) {
        const int32_t tag = DBS_CAccessor(db, DYN_news_tag).AddRow(EROW_Key, 0);
        DBS_CAccessor(db, DYN_news_tag_fkIDnews).iSet(EROW_Key, tag, news);
        DBS_CAccessor(db, DYN_news_tag_gene_sz_tag).szSet(EROW_Key, tag, name.c_str());
        DBS_CAccessor(db, DYN_news_tag_gene_sz_value).szSet(EROW_Key, tag, value.c_str());
        DBS_CAccessor(db, DYN_news_tag_gene_i_kind).iSet(EROW_Key, tag, kind);
    };
    addTag("INTERNO", std::to_string(m_iNoButton), TAG_ADDED);
    if (m_uiFlags & (1u << FLAG_BIT_OK))
        addTag("INTEROK", std::to_string(m_iOkButton), TAG_ADDED);
    for (const auto& [name, tag] : m_mapTags)
    {
        if (tag.m_sValue.empty())
            ReportNews(String_Printf("TAG %s for news %s has never been set", name.c_str(), BodyConstant().c_str()));
        addTag(name, tag.m_sValue, tag.m_iKind);
    }
    m_bSent = 1;
    return news;
}

void GM2_CNews::s_fn_vDeleteNews(int32_t _iNewsId, DBS_CDatabase* _poGameDatabase)
{
    DBS_CAccessor tags(_poGameDatabase, DYN_news_tag_fkIDnews);
    for (int32_t row = 0; row < tags.GetNumRows(); ++row)
        if (tags.iGet(EROW_Index, row) == _iNewsId)
            tags.DeleteRow(row, EROW_Index);
    tags.DeleteNow();
    DBS_CAccessor news(_poGameDatabase, DYN_news);
    news.DeleteRow(_iNewsId, EROW_Key);
    news.DeleteNow();
}
