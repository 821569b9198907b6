#include "net/cyclistpacketinterface.h"

#include "foundation/cassert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
template <class T>
T Convert(double dValue)
{
    if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(dValue);
    else
    {
        if (std::isnan(dValue))
            return 0;
        return static_cast<int32_t>(std::clamp(std::trunc(dValue), double{std::numeric_limits<int32_t>::min()},
                                               double{std::numeric_limits<int32_t>::max()}));
    }
}

void ReportUnknown(int32_t iValue)
{
    TWK_CHECK(iValue>=1 && iValue<=CyclistPacketInterface::NUM_VALUES, "Unknown rider packet value");
}
} // namespace

bool CyclistPacketInterface::IsFloatValue(int32_t iValue)
{
    switch (iValue)
    {
#define TWK_CYCLIST_PACKET_IS_FLOAT(number, type, name)                                                \
    case number:                                                                                       \
        return std::is_same_v<type, float>;
        TWK_CYCLIST_PACKET_VALUES(TWK_CYCLIST_PACKET_IS_FLOAT)
#undef TWK_CYCLIST_PACKET_IS_FLOAT
    default:
        return false;
    }
}

double CyclistPacketInterface::GetValue(int32_t iValue)
{
    switch (iValue)
    {
#define TWK_CYCLIST_PACKET_GET(number, type, name)                                                     \
    case number:                                                                                       \
        return static_cast<double>(Get##name());
        TWK_CYCLIST_PACKET_VALUES(TWK_CYCLIST_PACKET_GET)
#undef TWK_CYCLIST_PACKET_GET
    default:
        ReportUnknown(iValue);
        return 0.0;
    }
}

void CyclistPacketInterface::SetValue(int32_t iValue, double dValue)
{
    switch (iValue)
    {
#define TWK_CYCLIST_PACKET_SET(number, type, name)                                                     \
    case number:                                                                                       \
        Set##name(Convert<type>(dValue));                                                              \
        return;
        TWK_CYCLIST_PACKET_VALUES(TWK_CYCLIST_PACKET_SET)
#undef TWK_CYCLIST_PACKET_SET
    default:
        ReportUnknown(iValue);
        return;
    }
}
