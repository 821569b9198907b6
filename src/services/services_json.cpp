#include "services/services_json.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>

struct Services_JsonMessage::Impl
{
    rapidjson::Document oDocument;
    bool bValid = false;

    const rapidjson::Value* Find(const char* _szPath) const
    {
        if (!bValid)
            return nullptr;
        const rapidjson::Value* poValue = &oDocument;
        const std::string sPath = _szPath;
        size_t uiStart = 0;
        while (uiStart <= sPath.size())
        {
            const size_t uiEnd = std::min(sPath.find('/', uiStart), sPath.size());
            const std::string sStep = sPath.substr(uiStart, uiEnd - uiStart);
            if (!poValue->IsObject())
                return nullptr;
            auto it = poValue->FindMember(sStep.c_str());
            if (it == poValue->MemberEnd())
                return nullptr;
            poValue = &it->value;
            uiStart = uiEnd + 1;
        }
        return poValue;
    }
};

Services_JsonMessage::Services_JsonMessage(const std::string& _sText) : m_poImpl(std::make_unique<Impl>())
{
    const char* szText = _sText.c_str();
    if (_sText.compare(0, 3, "\xEF\xBB\xBF") == 0)
        szText += 3;
    m_poImpl->oDocument.Parse(szText);
    m_poImpl->bValid = !m_poImpl->oDocument.HasParseError();
}

Services_JsonMessage::~Services_JsonMessage() = default;

bool Services_JsonMessage::IsValid() const
{
    return m_poImpl->bValid;
}

int32_t Services_JsonMessage::Number(const char* _szPath) const
{
    const rapidjson::Value* v = m_poImpl->Find(_szPath);
    if (v == nullptr)
        return 0;
    if (v->IsTrue())
        return 1;
    if (v->IsInt())
        return v->GetInt();
    if (v->IsInt64())
        return v->GetInt64() > 0 ? INT32_MAX : INT32_MIN;
    if (v->IsUint64())
        return INT32_MAX;
    return 0;
}

std::string Services_JsonMessage::Text(const char* _szPath) const
{
    const rapidjson::Value* v = m_poImpl->Find(_szPath);
    if (v == nullptr || v->IsNull())
        return std::string();
    if (v->IsString())
        return std::string(v->GetString(), v->GetStringLength());
    rapidjson::StringBuffer oBuffer;
    rapidjson::Writer<rapidjson::StringBuffer> oWriter(oBuffer);
    v->Accept(oWriter);
    return oBuffer.GetString();
}

std::string Services_JsonString(const std::string& _sText)
{
    rapidjson::StringBuffer oBuffer;
    rapidjson::Writer<rapidjson::StringBuffer> oWriter(oBuffer);
    oWriter.String(_sText.data(), static_cast<rapidjson::SizeType>(_sText.size()));
    return oBuffer.GetString();
}

std::string Services_JsonObject(const std::vector<Services_JsonMember>& _vMembers)
{
    rapidjson::StringBuffer oBuffer;
    rapidjson::Writer<rapidjson::StringBuffer> oWriter(oBuffer);
    oWriter.StartObject();
    for (const Services_JsonMember& m : _vMembers)
    {
        oWriter.Key(m.sName.c_str());
        switch (m.eKind)
        {
        case Services_JsonMember::Kind::Text: oWriter.String(m.sText.c_str()); break;
        case Services_JsonMember::Kind::Unsigned: oWriter.Uint64(m.uiValue); break;
        case Services_JsonMember::Kind::Signed: oWriter.Int64(m.iValue); break;
        }
    }
    oWriter.EndObject();
    return oBuffer.GetString();
}
