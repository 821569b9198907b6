#pragma once
// The tagged value that crosses every dynamic boundary: script parameters and results, the cells
// of the script machine's stack, heap and constants, and the arguments of network messages.
// 16 bytes: an 8-byte payload and one 32-bit word holding the tag (bits 0-7), the reference flag
// (bit 8), the kind (bits 9-15) and the element count (bits 16-31).
// Texts and byte blocks are owned by the argument; objects and arrays are only pointed to.
#include <cstdint>
#include <string>

class Net_CArgument;

enum Net_EArgumentType : uint8_t
{
    eNoType = 0,
    szt = 1,      // owned NUL-terminated text (may be null)
    i32t = 2,     // signed 32-bit integer in bytes 0-3
    f32t = 3,     // 32-bit float in bytes 0-3
    pointert = 4, // 32-bit script address in bytes 0-3, its kind in m_uiKind
    dynamict = 5, // unowned object or argument array, element count in m_uiCount
    blobt = 7,    // owned block: u32 byte count followed by the bytes (may be null)
};

// Kind of a freshly constructed argument (all seven bits set): designates nothing.
constexpr uint32_t NET_ARGUMENT_KIND_NONE = 127;

struct Net_SArgumentValue
{
    union
    {
        int32_t m_i32Value;
        uint32_t m_u32Value;
        float m_f32Value;
        char* m_szValue;
        Net_CArgument* m_doArgs; // array of arguments, or any object (see m_pvObject)
        void* m_pvObject;
        uint8_t* m_pBlock; // blobt: u32 count, then the bytes
        uint64_t m_u64Value;
    };
    uint32_t m_eType : 8;
    uint32_t m_bReference : 1;
    uint32_t m_uiKind : 7;
    uint32_t m_uiCount : 16;
};

class Net_CArgument
{
public:
    Net_SArgumentValue arg;

    Net_CArgument() { Reset(); }
    ~Net_CArgument() { Release(); }
    // Copies are deep for texts and blocks, shallow for dynamic pointers (as Copy).
    Net_CArgument(const Net_CArgument& other)
    {
        Reset();
        Copy(other);
    }
    Net_CArgument& operator=(const Net_CArgument& other)
    {
        Copy(other);
        return *this;
    }
    // Moving hands the owned text or block over; the source is left empty.
    Net_CArgument(Net_CArgument&& other) noexcept
    {
        arg = other.arg;
        other.Reset();
    }
    Net_CArgument& operator=(Net_CArgument&& other) noexcept;

    Net_EArgumentType GetType() const { return static_cast<Net_EArgumentType>(arg.m_eType); }
    bool IsReference() const { return arg.m_bReference != 0; }
    uint32_t GetKind() const { return arg.m_uiKind; }
    uint32_t GetCount() const { return arg.m_uiCount; }

    // Frees an owned text or block and returns to the constructed state.
    void Clear();
    // Clears this argument, then copies the source (texts and blocks duplicated).
    void Copy(const Net_CArgument& source);

    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetDynamic(void* pointer);
    void SetPointer(uint32_t address, uint32_t kind);
    void SetString(const char* text);
    void SetBlob(const void* bytes, int32_t size);

    int32_t Get_i32Value() const;
    float GetFloat() const;
    const char* GetString() const; // never null
    void GetStringCopy(std::string& out) const { out = GetString(); }
    void* GetDynamic() const;
    uint32_t GetPointer() const;
    const uint8_t* GetBlobData() const;
    uint32_t GetBlobSize() const;

    // In-place conversions of the script machine's arithmetic.
    void CastToInt();
    void CastToFloat();

private:
    void Reset()
    {
        arg.m_u64Value = 0;
        arg.m_eType = eNoType;
        arg.m_bReference = 0;
        arg.m_uiKind = NET_ARGUMENT_KIND_NONE;
        arg.m_uiCount = 0;
    }
    // Frees what the argument owns (text or block) and nulls the payload; the tag stays.
    void Release();
};

static_assert(sizeof(Net_CArgument) == 16, "a tagged argument is 16 bytes");

// Leading decimal number of a text, C atoi style (leading blanks, optional sign, digits; 0 when
// there are none), saturated to the i32 range. A null text gives 0.
int32_t Net_TextToInt(const char* text);
