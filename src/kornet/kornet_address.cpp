#include "kornet/kornet_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

namespace KorNet
{

Address::Address(const std::string& host, uint16_t port) : m_strAddress(host), m_usPort(port)
{
    std::string resolved;
    if (IsNumericIPv4(host))
    {
        m_strResolved = host;
        m_iKind = eResolved;
    }
    else if (Resolve(host, resolved))
    {
        m_strResolved = resolved;
        m_iKind = eResolved;
    }
    else
    {
        m_strResolved = host;
        m_iKind = eNotResolved;
    }
    m_uiIPv4 = ParseIPv4(m_strResolved);
}

Address Address::FromIPv4(uint32_t ipv4, uint16_t port)
{
    Address address;
    address.m_strAddress = FormatIPv4(ipv4);
    address.m_strResolved = address.m_strAddress;
    address.m_uiIPv4 = ipv4;
    address.m_usPort = port;
    address.m_iKind = eResolved;
    return address;
}

bool Address::IsNumericIPv4(const std::string& text)
{
    int parts = 0;
    size_t i = 0;
    while (parts < 4)
    {
        size_t digits = 0;
        uint32_t value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3)
        {
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        ++parts;
        if (parts < 4)
        {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
    }
    return i == text.size();
}

bool Address::Resolve(const std::string& host, std::string& outAddressText)
{
    if (host.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    bool found = false;
    for (addrinfo* entry = result; entry != nullptr; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr)
        {
            const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            outAddressText = FormatIPv4(ntohl(in->sin_addr.s_addr));
            found = true;
            break;
        }
    }
    freeaddrinfo(result);
    return found;
}

uint32_t Address::ParseIPv4(const std::string& text)
{
    if (!IsNumericIPv4(text))
        return 0xFFFFFFFFu;
    uint32_t value = 0;
    uint32_t part = 0;
    for (char c : text)
    {
        if (c == '.')
        {
            value = (value << 8) | part;
            part = 0;
        }
        else
            part = part * 10 + static_cast<uint32_t>(c - '0');
    }
    return (value << 8) | part;
}

std::string Address::FormatIPv4(uint32_t ipv4)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", (ipv4 >> 24) & 0xFFu, (ipv4 >> 16) & 0xFFu, (ipv4 >> 8) & 0xFFu,
                  ipv4 & 0xFFu);
    return text;
}

std::string Address::ToString() const
{
    return FormatIPv4(m_uiIPv4) + ":" + std::to_string(m_usPort);
}

} // namespace KorNet
