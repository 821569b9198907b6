#pragma once
// Messages an endpoint hands to its owner: connection events and received data. Each class
// has a type record linked to its parent's, so a message is tested against a type and every
// type it derives from (MessageCast). The owner releases each message it polled.
#include "kornet/kornet_address.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KorNet
{

// Type record: a name and the parent's record (null for the root).
struct MessageType
{
    const char* m_szName;
    const MessageType* m_poParent;

    // True when this type is other or derives from it.
    bool IsDerivedFrom(const MessageType& other) const
    {
        for (const MessageType* type = this; type != nullptr; type = type->m_poParent)
            if (type == &other)
                return true;
        return false;
    }
};

#define KORNET_MESSAGE_TYPE()                                                                            \
public:                                                                                                  \
    static const ::KorNet::MessageType s_oType;                                                          \
    const ::KorNet::MessageType& GetType() const override { return s_oType; }

class Message
{
public:
    static const MessageType s_oType;

    virtual ~Message() = default;
    virtual const MessageType& GetType() const { return s_oType; }
    const char* GetTypeName() const { return GetType().m_szName; }
    bool IsA(const MessageType& type) const { return GetType().IsDerivedFrom(type); }
    // Frees a polled message.
    void Release() { delete this; }
};

template <class T> T* MessageCast(Message* message)
{
    return (message != nullptr && message->IsA(T::s_oType)) ? static_cast<T*>(message) : nullptr;
}
template <class T> const T* MessageCast(const Message* message)
{
    return (message != nullptr && message->IsA(T::s_oType)) ? static_cast<const T*>(message) : nullptr;
}

// Base of the messages about one peer.
class MessageAddress : public Message
{
    KORNET_MESSAGE_TYPE()
public:
    explicit MessageAddress(const Address& address) : m_oAddress(address) {}
    const Address& GetAddress() const { return m_oAddress; }
    Address m_oAddress;
};

class MessageIncomingConnection : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    using MessageAddress::MessageAddress;
};

class MessageConnectionAccepted : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    using MessageAddress::MessageAddress;
};

class MessageConnectivityStarted : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    using MessageAddress::MessageAddress;
};

class MessageConnectionRefused : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    using MessageAddress::MessageAddress;
};

class MessageConnectionFailed : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    using MessageAddress::MessageAddress;
};

class MessageConnectionLost : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    using MessageAddress::MessageAddress;
};

class MessageDisconnection : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    using MessageAddress::MessageAddress;
};

class MessageIncomingData : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    MessageIncomingData(const Address& address, const uint8_t* bytes, uint32_t size)
        : MessageAddress(address), m_aucData(bytes, bytes + size)
    {
    }
    const uint8_t* GetData() const { return m_aucData.data(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_aucData.size()); }
    std::vector<uint8_t> m_aucData;
};

// Result code 0 means success in every result message.
class MessageNatTraversalResult : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    MessageNatTraversalResult(int32_t result, const Address& address) : MessageAddress(address), m_iResult(result) {}
    int32_t GetResult() const { return m_iResult; }
    int32_t m_iResult;
};

class MessageAliasRegistrationResult : public Message
{
    KORNET_MESSAGE_TYPE()
public:
    MessageAliasRegistrationResult(int32_t result, const std::string& alias) : m_iResult(result), m_strAlias(alias) {}
    int32_t GetResult() const { return m_iResult; }
    const std::string& GetAlias() const { return m_strAlias; }
    int32_t m_iResult;
    std::string m_strAlias;
};

class MessageConnectionByAliasResult : public Message
{
    KORNET_MESSAGE_TYPE()
public:
    MessageConnectionByAliasResult(int32_t result, const std::string& alias) : m_iResult(result), m_strAlias(alias) {}
    int32_t GetResult() const { return m_iResult; }
    const std::string& GetAlias() const { return m_strAlias; }
    int32_t m_iResult;
    std::string m_strAlias;
};

class MessageRelayResult : public MessageAddress
{
    KORNET_MESSAGE_TYPE()
public:
    MessageRelayResult(int32_t result, const Address& peer, uint32_t ping, const Address& relay)
        : MessageAddress(peer), m_iResult(result), m_uiPing(ping), m_oRelayAddress(relay)
    {
    }
    int32_t GetResult() const { return m_iResult; }
    uint32_t GetPing() const { return m_uiPing; }
    const Address& GetRelayAddress() const { return m_oRelayAddress; }
    int32_t m_iResult;
    uint32_t m_uiPing;
    Address m_oRelayAddress;
};

} // namespace KorNet
