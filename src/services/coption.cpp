#include "services/coption.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "services/coptionsmanager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

int32_t Option_TextToInt(const std::string& _sText)
{
    return Net_TextToInt(_sText.c_str());
}

float Option_TextToFloat(const std::string& _sText)
{
    size_t i = 0;
    while (i < _sText.size() && std::isspace(static_cast<unsigned char>(_sText[i])))
        ++i;
    bool bNegative = false;
    if (i < _sText.size() && (_sText[i] == '+' || _sText[i] == '-'))
        bNegative = _sText[i++] == '-';
    // Only decimal digits, a point and an exponent continue a number ("inf" and "nan" do not).
    if (i >= _sText.size() || !(std::isdigit(static_cast<unsigned char>(_sText[i])) || _sText[i] == '.'))
        return 0.0f;
    float fValue = 0.0f;
    const char* szBegin = _sText.data() + i;
    const auto oResult = std::from_chars(szBegin, _sText.data() + _sText.size(), fValue, std::chars_format::general);
    if (oResult.ec == std::errc::result_out_of_range)
    {
        // Too large gives the largest float; too small a zero.
        const double dProbe = std::strtod(std::string(szBegin, oResult.ptr).c_str(), nullptr);
        fValue = std::fabs(dProbe) > 1.0 ? std::numeric_limits<float>::max() : 0.0f;
    }
    else if (oResult.ec != std::errc())
    {
        return 0.0f;
    }
    return bNegative ? -fValue : fValue;
}

// ---- cOption -----------------------------------------------------------------------------------

cOption::cOption(cOptionsManager* _poManager, std::string _sName) : m_poManager(_poManager), m_sName(std::move(_sName))
{
}

void cOption::SetValueFromInt(int32_t _iValue)
{
    SetValueFromString(String_Printf("%d", _iValue));
}

std::string cOption::GetValueAsString() const
{
    switch (m_oValue.GetType())
    {
    case szt:
        return m_oValue.GetString();
    case i32t:
        return String_Printf("%d", m_oValue.Get_i32Value());
    case f32t:
        return String_Printf("%f", static_cast<double>(m_oValue.GetFloat()));
    case eNoType:
        TWK_ASSERT_AS(2, false, "falsex", "The value has no type, returning null");
        return std::string();
    default:
        TWK_ASSERT_AS(2, false, "falsex", "Unkown type, returning null");
        return std::string();
    }
}

std::string cOption::GetShortName() const
{
    std::string sShort;
    if (m_sName.compare(0, 12, "Option_Graph") == 0)
        sShort = m_sName.size() > 13 ? m_sName.substr(13) : std::string();
    else if (m_sName.compare(0, 6, "Option") == 0)
        sShort = m_sName.size() > 7 ? m_sName.substr(7) : std::string();
    else
        sShort = m_sName;
    String_ToUpper(sShort);
    return sShort;
}

void cOption::NotifyChanged()
{
    m_iChanged = 1;
    // A listener may change other options; this option's listener map is not changed by them.
    for (auto& [iKey, pfnListener] : m_mapListeners)
        if (pfnListener)
            pfnListener(m_poManager, GetValueAsString());
    if (m_poManager != nullptr)
        m_poManager->OnOptionChanged(m_sName);
}

void cOption::AddListener(int32_t _iKey, OptionListener _pfnListener)
{
    m_mapListeners.emplace(_iKey, std::move(_pfnListener));
}

// ---- Kinds ---------------------------------------------------------------------------------------

namespace
{
template <class TInit>
void ApplyConstructionLimits(cOption& _oOption, const std::string& _sMin, const std::string& _sMax, TInit)
{
    if (!_sMin.empty())
        _oOption.SetLimitFromString(false, _sMin);
    if (!_sMax.empty())
        _oOption.SetLimitFromString(true, _sMax);
}
}  // namespace

cIntOption::cIntOption(cOptionsManager* _poManager, std::string _sName, const std::string& _sMin, const std::string& _sMax)
    : cOption(_poManager, std::move(_sName))
{
    m_oMinimum.SetInt(std::numeric_limits<int32_t>::min());
    m_oMaximum.SetInt(std::numeric_limits<int32_t>::max());
    ApplyConstructionLimits(*this, _sMin, _sMax, 0);
}

void cIntOption::SetLimitFromString(bool _bMax, const std::string& _sText)
{
    (_bMax ? m_oMaximum : m_oMinimum).SetInt(Option_TextToInt(_sText));
}

void cIntOption::SetValueFromString(const std::string& _sText)
{
    m_oValue.SetInt(Option_TextToInt(_sText));
    NotifyChanged();
}

bool cIntOption::Validate()
{
    const int32_t iMin = m_oMinimum.Get_i32Value();
    const int32_t iMax = m_oMaximum.Get_i32Value();
    const int32_t iValue = m_oValue.Get_i32Value();
    if (std::min(iMin, iMax) <= iValue && iValue <= std::max(iMin, iMax))
        return true;
    TWK_ASSERT_AS(2, false, "falsex", String_Printf("cIntOption::Validate %s failed", m_sName.c_str()));
    return false;
}

bool cIntOption::Clamp()
{
    const int32_t iMin = m_oMinimum.Get_i32Value();
    const int32_t iMax = m_oMaximum.Get_i32Value();
    const int32_t iValue = m_oValue.Get_i32Value();
    const int32_t iClamped = std::clamp(iValue, std::min(iMin, iMax), std::max(iMin, iMax));
    if (iClamped == iValue && m_oValue.GetType() == i32t)
        return false;
    m_oValue.SetInt(iClamped);
    return true;
}

bool cIntOption::IsModified() const
{
    return m_oValue.Get_i32Value() != m_oSnapshot.Get_i32Value();
}

cFloatOption::cFloatOption(cOptionsManager* _poManager, std::string _sName, const std::string& _sMin, const std::string& _sMax)
    : cOption(_poManager, std::move(_sName))
{
    m_oMinimum.SetFloat(-std::numeric_limits<float>::max());
    m_oMaximum.SetFloat(std::numeric_limits<float>::max());
    ApplyConstructionLimits(*this, _sMin, _sMax, 0);
}

void cFloatOption::SetLimitFromString(bool _bMax, const std::string& _sText)
{
    (_bMax ? m_oMaximum : m_oMinimum).SetFloat(Option_TextToFloat(_sText));
}

void cFloatOption::SetValueFromString(const std::string& _sText)
{
    m_oValue.SetFloat(Option_TextToFloat(_sText));
    NotifyChanged();
}

bool cFloatOption::Validate()
{
    const float fMin = m_oMinimum.GetFloat();
    const float fMax = m_oMaximum.GetFloat();
    const float fValue = m_oValue.GetFloat();
    if (std::min(fMin, fMax) <= fValue && fValue <= std::max(fMin, fMax))
        return true;
    TWK_ASSERT_AS(2, false, "falsex", String_Printf("cFloatOption::Validate %s failed", m_sName.c_str()));
    return false;
}

bool cFloatOption::Clamp()
{
    const float fMin = std::min(m_oMinimum.GetFloat(), m_oMaximum.GetFloat());
    const float fMax = std::max(m_oMinimum.GetFloat(), m_oMaximum.GetFloat());
    const float fValue = m_oValue.GetFloat();
    float fClamped = std::isnan(fValue) ? fMin : std::clamp(fValue, fMin, fMax);
    if (fClamped == fValue && m_oValue.GetType() == f32t)
        return false;
    m_oValue.SetFloat(fClamped);
    return true;
}

bool cFloatOption::IsModified() const
{
    // Unordered values count as different.
    return !(m_oValue.GetFloat() == m_oSnapshot.GetFloat());
}

cStringOption::cStringOption(cOptionsManager* _poManager, std::string _sName, const std::string& _sMin, const std::string& _sMax)
    : cOption(_poManager, std::move(_sName))
{
    ApplyConstructionLimits(*this, _sMin, _sMax, 0);
}

void cStringOption::SetLimitFromString(bool _bMax, const std::string& _sText)
{
    (_bMax ? m_oMaximum : m_oMinimum).SetString(_sText.c_str());
}

void cStringOption::SetValueFromString(const std::string& _sText)
{
    m_oValue.SetString(_sText.c_str());
    NotifyChanged();
}

bool cStringOption::IsModified() const
{
    return std::string(m_oValue.GetString()) != m_oSnapshot.GetString();
}
