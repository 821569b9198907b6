#pragma once
// A news item: one mail to the player, built by a process in memory, then sent, which writes
// one row of the news table (DYN_news 0x17) and one row per tag (DYN_news_tag 0x18) into the
// game database. The screens read those rows and substitute the tags into the texts.
//
// Use: construct (object and body text ids of the local database's text table STA_LOC 0xAB,
// news type of STA_news_type), set the sender, set the tags the texts contain ("$NAME" and
// "#NAME"), optionally flags, buttons, audience or date, send, destroy.
//
// A news is dated the day after the current game date. Sending checks the type (a key of
// STA_news_type), the sender (not empty) and the date (not before the current date); when one
// fails nothing is written and the news stays unsent. A news whose audience does not match the
// game mode is skipped (counts as sent). An unsent news reports itself when destroyed.
#include <cstdint>
#include <map>
#include <string>

class DBS_CDatabase;

class GM2_CNews
{
public:
    // Tag kinds.
    static constexpr int32_t TAG_BODY_DOLLAR = 0;
    static constexpr int32_t TAG_OBJECT_DOLLAR = 1;
    static constexpr int32_t TAG_BODY_HASH = 2;
    static constexpr int32_t TAG_OBJECT_HASH = 3;
    static constexpr int32_t TAG_ADDED = 4;
    // Flag bit of a news that offers an "OK" answer.
    static constexpr int32_t FLAG_BIT_OK = 2;

    // Sender kinds.
    enum ESender : int32_t
    {
        ESENDER_Team = 0,
        ESENDER_Cyclist = 1,
        ESENDER_Coach = 2,
        ESENDER_Physician = 3,
        ESENDER_Race = 4,
        ESENDER_GoverningBody = 5,
        ESENDER_Localised = 6,
        ESENDER_LocalisedTeam = 7,
        ESENDER_HouseNews = 8,
        ESENDER_LocalisedTeamService = 9,
    };

    // Configuration values of the fixed senders.
    static constexpr const char* GOVERNING_BODY_ADDRESS = "board@cycling-union.example";
    static constexpr const char* HOUSE_NEWS_ADDRESS = "news@kornews.example";
    static constexpr const char* DEFAULT_MAIL_DOMAIN = "mail.example";

    struct STag
    {
        int32_t m_iKind = 0;
        std::string m_sValue;
        bool operator==(const STag&) const = default;
    };

    // Databases from RegSignal_GetGameDatabase and RegSignal_GetLocalDatabase.
    GM2_CNews(int32_t _iObjectKey, int32_t _iBodyKey, int32_t _iType);
    GM2_CNews(int32_t _iObjectKey, int32_t _iBodyKey, int32_t _iType, DBS_CDatabase* _poGameDatabase,
              DBS_CDatabase* _poLocalDatabase);
    ~GM2_CNews();
    GM2_CNews(const GM2_CNews&) = delete;
    GM2_CNews& operator=(const GM2_CNews&) = delete;

    void m_fn_vSetSender(int32_t _iKind, int32_t _iRowId);
    void m_fn_vSetTag(const std::string& _sTag, const std::string& _sValue, bool _bCreate);
    void m_fn_vSetTagInt(const std::string& _sTag, int32_t _iValue, bool _bCreate);
    // Writes the news; its id, or 0 when nothing was written.
    int32_t m_fn_bSend();
    bool m_fn_bIsValid();
    void m_fn_vSetButton(int32_t _iButton, int32_t _iTextId);
    // Both answer texts at once (the refusal's, the acceptance's), as a process sets them directly.
    void m_fn_vSetButtonTexts(int32_t _iNoTextId, int32_t _iOkTextId)
    {
        m_iNoButton = _iNoTextId;
        m_iOkButton = _iOkTextId;
    }
    int32_t GetNoButton() const { return m_iNoButton; }
    int32_t GetOkButton() const { return m_iOkButton; }
    void m_fn_vAddFlag(int32_t _iBit) { m_uiFlags |= 1u << _iBit; }
    void m_fn_vSetFlag(int32_t _iBit) { m_uiFlags = 1u << _iBit; }
    void m_fn_vClearFlags() { m_uiFlags = 0; }
    void m_fn_vSetDate(int64_t _i64Date) { m_i64Date = _i64Date; }
    void m_fn_vSetAudience(int32_t _iAudience) { m_iAudience = _iAudience; }

    // Deletes a news's tag rows, then its row.
    static void s_fn_vDeleteNews(int32_t _iNewsId, DBS_CDatabase* _poGameDatabase);

    const std::string& GetSender() const { return m_sSender; }
    int64_t GetDate() const { return m_i64Date; }
    uint32_t GetFlags() const { return m_uiFlags; }
    const std::map<std::string, STag>& GetTags() const { return m_mapTags; }
    bool IsSent() const { return m_bSent != 0; }

private:
    void m_fn_vCollectTags();
    void ScanText(const std::string& _sText, bool _bObject);
    std::string TeamDomain(int32_t _iTeamId) const;
    std::string LocText(int32_t _iId) const;
    std::string BodyConstant() const;
    bool CheckDate(bool _bReport) const;

    int32_t m_iObjectKey;
    int32_t m_iBodyKey;
    int32_t m_iType;
    int64_t m_i64Date = 0;
    uint32_t m_uiFlags = 2;
    std::string m_sSender;
    int32_t m_iNoButton = 4696;
    int32_t m_iOkButton = 4698;
    int32_t m_iAudience = 2;
    std::map<std::string, STag> m_mapTags;
    DBS_CDatabase* m_poGameDatabase;
    DBS_CDatabase* m_poLocalDatabase;
    int32_t m_bSent = 0;
};
