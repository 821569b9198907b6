#pragma once
// The services' JSON: reading values of a received message by "/"-separated path, and writing
// strings and small objects. The only place that uses the JSON library.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Services_JsonMessage
{
public:
    // A text that does not parse is a message in which every path is missing (a leading UTF-8
    // byte-order mark is skipped).
    explicit Services_JsonMessage(const std::string& _sText);
    ~Services_JsonMessage();
    bool IsValid() const;
    // A JSON integer gives its value (saturated to 32 bits), true gives 1, anything else 0.
    int32_t Number(const char* _szPath) const;
    // A JSON string gives its characters, another value its JSON text, missing or null "".
    std::string Text(const char* _szPath) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_poImpl;
};

// A JSON string literal of the text, quotes included.
std::string Services_JsonString(const std::string& _sText);

// One member of a small object written in order: a string, an unsigned or a signed integer.
struct Services_JsonMember
{
    enum class Kind { Text, Unsigned, Signed } eKind;
    std::string sName;
    std::string sText;
    uint64_t uiValue = 0;
    int64_t iValue = 0;
};
std::string Services_JsonObject(const std::vector<Services_JsonMember>& _vMembers);
