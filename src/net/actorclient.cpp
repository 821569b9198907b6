#include "net/actorclient.h"

#include "foundation/cassert.h"
#include "net/net_bytes.h"

void ActorClient::Receive(const uint8_t* puiBytes, uint32_t uiSize)
{
    if (m_iPaused != 0)
        return;
    const bool hasKind = puiBytes != nullptr && uiSize >= 4;
    TWK_ASSERT_AS(2, hasKind, "_iSize>=sizeof(i32)", "ActorClient : packet without kind ignored");
    if (!hasKind)
        return;
    m_iLastPacketKind = static_cast<int32_t>(Net_GetU32(puiBytes));
    if (m_fnPacketCallback)
        m_fnPacketCallback(m_iLastPacketKind, puiBytes, uiSize);
}
