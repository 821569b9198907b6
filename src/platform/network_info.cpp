#include "platform/network_info.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <unistd.h>

#include <cstring>

std::optional<std::array<uint8_t, 6>> Platform_GetFirstEthernetAddress()
{
    ifaddrs* poList = nullptr;
    if (getifaddrs(&poList) != 0)
        return std::nullopt;
    std::optional<std::array<uint8_t, 6>> oAddress;
    for (ifaddrs* p = poList; p != nullptr && !oAddress; p = p->ifa_next)
    {
        if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_PACKET || (p->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* poLink = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
        if (poLink->sll_hatype != ARPHRD_ETHER || poLink->sll_halen != 6)
            continue;
        std::array<uint8_t, 6> aBytes{};
        std::memcpy(aBytes.data(), poLink->sll_addr, 6);
        oAddress = aBytes;
    }
    freeifaddrs(poList);
    return oAddress;
}

std::string Platform_GetComputerName()
{
    char szName[256] = {};
    if (gethostname(szName, sizeof(szName) - 1) != 0)
        return std::string();
    std::string sName = szName;
    if (sName.size() > 15)
        sName.resize(15);
    return sName;
}
