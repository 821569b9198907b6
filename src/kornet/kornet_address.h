#pragma once
// Address record of the connectivity library: the address text as given (dotted IPv4 or host
// name), the resolved dotted text, the IPv4 value (host byte order) and the port.
#include <cstdint>
#include <string>

namespace KorNet
{

class Address
{
public:
    enum EKind : int32_t
    {
        eResolved = 1,
        eNotResolved = 2,
    };

    Address() = default;
    // Builds the address of host and port: a numeric IPv4 text is taken as it is (resolved),
    // a host name is resolved through the system resolver (kind 2 and IPv4 value 0xFFFFFFFF
    // when that fails).
    Address(const std::string& host, uint16_t port);
    // An address on a numeric IPv4 value (host byte order).
    static Address FromIPv4(uint32_t ipv4, uint16_t port);

    // True when text is a dotted IPv4 address of four decimal parts 0..255.
    static bool IsNumericIPv4(const std::string& text);
    // Resolves a host name into dotted IPv4 text; true on success.
    static bool Resolve(const std::string& host, std::string& outAddressText);
    // Dotted text to host-order value; 0xFFFFFFFF (the "invalid" value) when not numeric.
    static uint32_t ParseIPv4(const std::string& text);
    static std::string FormatIPv4(uint32_t ipv4);

    // Equal when the IPv4 values and the ports are equal.
    bool operator==(const Address& other) const { return m_uiIPv4 == other.m_uiIPv4 && m_usPort == other.m_usPort; }
    bool operator!=(const Address& other) const { return !(*this == other); }
    // "a.b.c.d:port".
    std::string ToString() const;

    const std::string& GetAddressText() const { return m_strAddress; }
    const std::string& GetResolvedText() const { return m_strResolved; }
    uint32_t GetIPv4() const { return m_uiIPv4; }
    uint16_t GetPort() const { return m_usPort; }
    int32_t GetKind() const { return m_iKind; }

    std::string m_strAddress;
    std::string m_strResolved;
    uint32_t m_uiIPv4 = 0;
    uint16_t m_usPort = 0;
    int32_t m_iKind = eNotResolved;
};

} // namespace KorNet
