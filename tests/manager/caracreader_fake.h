#pragma once
// A characteristic reader over a fixed table of values (0 for a characteristic not set).
#include "database/ccaracmanager.h"

#include <initializer_list>
#include <map>
#include <utility>

namespace twkmanager
{
class FakeCaracReader : public cCaracReader
{
public:
    FakeCaracReader() = default;
    FakeCaracReader(std::initializer_list<std::pair<const int32_t, float>> _aValues) : m_mapValues(_aValues) {}
    float m_fn_fGetCarac(int32_t _eCarac) const override
    {
        const auto it = m_mapValues.find(_eCarac);
        return it == m_mapValues.end() ? 0.0f : it->second;
    }
    FakeCaracReader& Set(int32_t _eCarac, float _fValue)
    {
        m_mapValues[_eCarac] = _fValue;
        return *this;
    }
    // Every characteristic at one value.
    static FakeCaracReader All(float _fValue)
    {
        FakeCaracReader reader;
        for (int32_t c = 0; c <= 12; ++c)
            reader.Set(c, _fValue);
        return reader;
    }

private:
    std::map<int32_t, float> m_mapValues;
};
}
