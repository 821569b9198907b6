#include "net/net_cargument.h"

#include "foundation/cassert.h"
#include "foundation/math_tool.h"

#include <cstdlib>
#include <cstring>

namespace
{
const char s_szEmpty[1] = {0};
}

int32_t Net_TextToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* c = text;
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    bool negative = false;
    if (*c == '+' || *c == '-')
        negative = *c++ == '-';
    int64_t value = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
    {
        value = value * 10 + (*c - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

Net_CArgument& Net_CArgument::operator=(Net_CArgument&& other) noexcept
{
    if (this != &other)
    {
        Release();
        arg = other.arg;
        other.Reset();
    }
    return *this;
}

void Net_CArgument::Release()
{
    if (arg.m_eType == szt)
    {
        delete[] arg.m_szValue;
        arg.m_u64Value = 0;
    }
    else if (arg.m_eType == blobt)
    {
        delete[] arg.m_pBlock;
        arg.m_u64Value = 0;
    }
}

void Net_CArgument::Clear()
{
    Release();
    Reset();
}

void Net_CArgument::Copy(const Net_CArgument& source)
{
    if (this == &source)
        return;
    Clear();
    switch (source.arg.m_eType)
    {
    case szt:
        SetString(source.GetString());
        break;
    case blobt:
        SetBlob(source.GetBlobData(), static_cast<int32_t>(source.GetBlobSize()));
        break;
    case eNoType:
    case i32t:
    case f32t:
    case pointert:
    case dynamict:
    case 8:
        arg = source.arg;
        break;
    default:
        break;
    }
}

void Net_CArgument::SetInt(int32_t value)
{
    TWK_ASSERT_AS(2, arg.m_eType == eNoType || arg.m_eType == i32t, "arg.m_eType==eNoType || arg.m_eType==i32t",
                  "type change ?");
    // A text or block held before the type change is freed rather than lost.
    Release();
    arg.m_i32Value = value;
    arg.m_eType = i32t;
}

void Net_CArgument::SetFloat(float value)
{
    TWK_ASSERT_AS(2, arg.m_eType == eNoType || arg.m_eType == f32t, "arg.m_eType==eNoType || arg.m_eType==f32t",
                  "type change ?");
    Release();
    arg.m_f32Value = value;
    arg.m_eType = f32t;
}

void Net_CArgument::SetDynamic(void* pointer)
{
    TWK_ASSERT_AS(2, arg.m_eType == eNoType || arg.m_eType == dynamict,
                  "arg.m_eType==eNoType || arg.m_eType==dynamict", "type change ?");
    Release();
    arg.m_pvObject = pointer;
    arg.m_eType = dynamict;
}

void Net_CArgument::SetPointer(uint32_t address, uint32_t kind)
{
    TWK_ASSERT_AS(2, arg.m_eType == eNoType || arg.m_eType == pointert,
                  "arg.m_eType == eNoType || arg.m_eType == pointert", "type change ?");
    Release();
    arg.m_u32Value = address;
    arg.m_uiKind = kind & 0x7F;
    arg.m_uiCount = 0;
    arg.m_bReference = 0;
    arg.m_eType = pointert;
}

void Net_CArgument::SetString(const char* text)
{
    TWK_ASSERT_AS(2, arg.m_eType == eNoType || arg.m_eType == szt, "arg.m_eType==eNoType||arg.m_eType==szt",
                  "wrong type ?");
    char* copy = nullptr;
    if (text)
    {
        // Copied before the old text is freed: the new text may lie inside it.
        const size_t length = std::strlen(text);
        copy = new char[length + 1];
        std::memcpy(copy, text, length + 1);
    }
    Release();
    arg.m_u64Value = 0;
    arg.m_szValue = copy;
    arg.m_eType = szt;
}

void Net_CArgument::SetBlob(const void* bytes, int32_t size)
{
    if (arg.m_eType != eNoType && arg.m_eType != blobt)
    {
        TWK_ASSERT_AS(2, false, "false", "Type argument change");
        Release();
        arg.m_u64Value = 0;
        arg.m_eType = blobt;
    }
    // A negative size stores an empty block.
    const uint32_t count = size > 0 ? static_cast<uint32_t>(size) : 0;
    if (arg.m_eType == blobt && arg.m_pBlock)
    {
        uint32_t held = 0;
        std::memcpy(&held, arg.m_pBlock, 4);
        if (held == count)
        {
            if (bytes && count)
                std::memmove(arg.m_pBlock + 4, bytes, count);
            return;
        }
    }
    uint8_t* block = new uint8_t[static_cast<size_t>(count) + 4];
    std::memcpy(block, &count, 4);
    if (bytes && count)
        std::memcpy(block + 4, bytes, count);
    else if (count)
        std::memset(block + 4, 0, count);
    Release();
    arg.m_u64Value = 0;
    arg.m_pBlock = block;
    arg.m_eType = blobt;
}

int32_t Net_CArgument::Get_i32Value() const
{
    if (arg.m_eType == i32t || arg.m_eType == eNoType)
        return arg.m_i32Value;
    TWK_ASSERT_AS(2, false, "arg.m_eType==i32t || arg.m_eType==eNoType", "wrong type ?");
    if (arg.m_eType == f32t)
        return Math_iTruncateToInt(arg.m_f32Value);
    if (arg.m_eType == szt)
        return Net_TextToInt(arg.m_szValue);
    TWK_ASSERT_AS(2, false, "arg.m_eType==f32t||arg.m_eType==szt", "Very bad type ?");
    return 0;
}

float Net_CArgument::GetFloat() const
{
    if (arg.m_eType == f32t || arg.m_eType == eNoType)
        return arg.m_f32Value;
    TWK_ASSERT_AS(2, false, "arg.m_eType==eNoType || arg.m_eType==f32t", "wrong type ?");
    if (arg.m_eType == i32t)
        return static_cast<float>(arg.m_i32Value);
    if (arg.m_eType == szt)
        return arg.m_szValue ? static_cast<float>(std::atof(arg.m_szValue)) : 0.0f;
    TWK_ASSERT_AS(2, false, "arg.m_eType==i32t||arg.m_eType==szt", "Very bad type ?");
    return 0.0f;
}

const char* Net_CArgument::GetString() const
{
    TWK_ASSERT_AS(2, arg.m_eType == eNoType || arg.m_eType == szt, "arg.m_eType==eNoType||arg.m_eType==szt",
                  "wrong type ?");
    if (arg.m_eType == szt && arg.m_szValue)
        return arg.m_szValue;
    return s_szEmpty;
}

void* Net_CArgument::GetDynamic() const
{
    TWK_ASSERT_AS(2, arg.m_eType == dynamict || arg.m_i32Value == 0, "((arg.m_eType==dynamict)||(arg.m_i32Value==0))",
                  "not a c Pointer value");
    return arg.m_eType == dynamict ? arg.m_pvObject : nullptr;
}

uint32_t Net_CArgument::GetPointer() const
{
    TWK_ASSERT_AS(2, arg.m_eType == eNoType || arg.m_eType == pointert, "arg.m_eType==eNoType||arg.m_eType==pointert",
                  "wrong type ?");
    return arg.m_u32Value;
}

const uint8_t* Net_CArgument::GetBlobData() const
{
    if (arg.m_eType == blobt)
        return arg.m_pBlock ? arg.m_pBlock + 4 : nullptr;
    if (arg.m_eType != eNoType)
        TWK_ASSERT_AS(2, false, "false", "Bad type argument");
    return nullptr;
}

uint32_t Net_CArgument::GetBlobSize() const
{
    if (arg.m_eType == blobt)
    {
        uint32_t count = 0;
        if (arg.m_pBlock)
            std::memcpy(&count, arg.m_pBlock, 4);
        return count;
    }
    if (arg.m_eType != eNoType)
        TWK_ASSERT_AS(2, false, "false", "Bad type argument");
    return 0;
}

void Net_CArgument::CastToInt()
{
    if (arg.m_eType == i32t)
        return;
    if (arg.m_eType == f32t)
    {
        arg.m_i32Value = Math_iTruncateToInt(arg.m_f32Value);
        arg.m_eType = i32t;
        return;
    }
    TWK_ASSERT_AS(2, false, "0", "OMG: variable uninitialized, i dont know its type, how the fuck will i cast ?");
    Release();
    arg.m_u64Value = 0;
    arg.m_i32Value = 0;
    arg.m_eType = i32t;
}

void Net_CArgument::CastToFloat()
{
    if (arg.m_eType == f32t)
        return;
    if (arg.m_eType == i32t)
    {
        arg.m_f32Value = static_cast<float>(arg.m_i32Value);
        arg.m_eType = f32t;
        return;
    }
    Release();
    arg.m_u64Value = 0;
    arg.m_f32Value = 0.0f;
    arg.m_eType = f32t;
}
