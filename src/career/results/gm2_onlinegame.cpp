#include "career/results/gm2_onlinegame.h"

#include "services/services_json.h"

namespace
{
GM2_IOnlineGame* s_poOnlineGame = nullptr;
}

GM2_CRequestData::SMember& GM2_CRequestData::Member(const std::string& _sName, bool _bArray)
{
    for (SMember& member : m_aMembers)
        if (member.m_sName == _sName)
            return member;
    m_aMembers.push_back({_sName, "", {}, _bArray});
    return m_aMembers.back();
}

void GM2_CRequestData::AddInt(const std::string& _sMember, int32_t _iValue)
{
    Member(_sMember, false).m_sJson = std::to_string(_iValue);
}

void GM2_CRequestData::AddString(const std::string& _sMember, const std::string& _sValue)
{
    Member(_sMember, false).m_sJson = Services_JsonString(_sValue);
}

void GM2_CRequestData::AddObject(const std::string& _sMember, const GM2_CRequestData& _oObject)
{
    Member(_sMember, false).m_sJson = _oObject.ToJson();
}

void GM2_CRequestData::AppendToArray(const std::string& _sMember, const GM2_CRequestData& _oObject)
{
    Member(_sMember, true).m_asElements.push_back(_oObject.ToJson());
}

void GM2_CRequestData::GetOrCreateArray(const std::string& _sMember)
{
    Member(_sMember, true);
}

std::string GM2_CRequestData::ToJson() const
{
    std::string json = "{";
    for (size_t i = 0; i < m_aMembers.size(); ++i)
    {
        const SMember& member = m_aMembers[i];
        json += (i > 0 ? "," : "") + Services_JsonString(member.m_sName) + ":";
        if (!member.m_bArray)
        {
            json += member.m_sJson;
            continue;
        }
        json += "[";
        for (size_t e = 0; e < member.m_asElements.size(); ++e)
            json += (e > 0 ? "," : "") + member.m_asElements[e];
        json += "]";
    }
    return json + "}";
}

GM2_IOnlineGame* GM2_SetOnlineGame(GM2_IOnlineGame* _poClient)
{
    GM2_IOnlineGame* previous = s_poOnlineGame;
    s_poOnlineGame = _poClient;
    return previous;
}

GM2_IOnlineGame* GM2_GetOnlineGame()
{
    return s_poOnlineGame;
}

int32_t GM2_GetParticipantUserId(const std::vector<GM2_IOnlineGame::SParticipant>& _aParticipants,
                                 const std::string& _sName)
{
    for (const GM2_IOnlineGame::SParticipant& participant : _aParticipants)
        if (participant.m_sName == _sName)
            return participant.m_iUserId;
    return 0;
}
