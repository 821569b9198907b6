#pragma once
// Hand-built stage-stream bytes for the stage tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace stagetest
{
class Bytes
{
public:
    Bytes& U8(uint8_t _uValue)
    {
        m_vData.push_back(_uValue);
        return *this;
    }
    Bytes& U16(uint16_t _uValue) { return U8(static_cast<uint8_t>(_uValue)).U8(static_cast<uint8_t>(_uValue >> 8)); }
    Bytes& U32(uint32_t _uValue) { return U16(static_cast<uint16_t>(_uValue)).U16(static_cast<uint16_t>(_uValue >> 16)); }
    Bytes& I32(int32_t _iValue) { return U32(static_cast<uint32_t>(_iValue)); }
    Bytes& F32(float _fValue)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &_fValue, 4);
        return U32(bits);
    }
    Bytes& Str(const std::string& _sValue)
    {
        U32(static_cast<uint32_t>(_sValue.size()));
        m_vData.insert(m_vData.end(), _sValue.begin(), _sValue.end());
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& _vBytes)
    {
        m_vData.insert(m_vData.end(), _vBytes.begin(), _vBytes.end());
        return *this;
    }
    Bytes& Zeros(size_t _uCount)
    {
        m_vData.insert(m_vData.end(), _uCount, 0);
        return *this;
    }
    // A record header: version, marker 0xCEAD.
    Bytes& Header(uint16_t _uVersion = 0) { return U16(_uVersion).U16(0xCEAD); }
    // A stream header with one object per class name and the given root identifiers.
    Bytes& Stream(uint32_t _uVersion, const std::vector<std::string>& _vClasses, const std::vector<uint32_t>& _vRoots,
                  uint32_t _uSaveMode = 0)
    {
        U32(_uVersion).U32(_uSaveMode).U32(static_cast<uint32_t>(_vClasses.size()));
        for (const std::string& name : _vClasses)
            Str(name);
        U32(static_cast<uint32_t>(_vRoots.size()));
        for (uint32_t root : _vRoots)
            U32(root);
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return m_vData; }
    size_t Size() const { return m_vData.size(); }

private:
    std::vector<uint8_t> m_vData;
};
}
