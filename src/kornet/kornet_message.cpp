#include "kornet/kornet_message.h"

namespace KorNet
{

const MessageType Message::s_oType = {"Message", nullptr};
const MessageType MessageAddress::s_oType = {"MessageAddress", &Message::s_oType};
const MessageType MessageIncomingConnection::s_oType = {"MessageIncomingConnection", &MessageAddress::s_oType};
const MessageType MessageConnectionAccepted::s_oType = {"MessageConnectionAccepted", &MessageAddress::s_oType};
const MessageType MessageConnectivityStarted::s_oType = {"MessageConnectivityStarted", &MessageAddress::s_oType};
const MessageType MessageConnectionRefused::s_oType = {"MessageConnectionRefused", &MessageAddress::s_oType};
const MessageType MessageConnectionFailed::s_oType = {"MessageConnectionFailed", &MessageAddress::s_oType};
const MessageType MessageConnectionLost::s_oType = {"MessageConnectionLost", &MessageAddress::s_oType};
const MessageType MessageDisconnection::s_oType = {"MessageDisconnection", &MessageAddress::s_oType};
const MessageType MessageIncomingData::s_oType = {"MessageIncomingData", &MessageAddress::s_oType};
const MessageType MessageNatTraversalResult::s_oType = {"MessageNatTraversalResult", &MessageAddress::s_oType};
const MessageType MessageAliasRegistrationResult::s_oType = {"MessageAliasRegistrationResult", &Message::s_oType};
const MessageType MessageConnectionByAliasResult::s_oType = {"MessageConnectionByAliasResult", &Message::s_oType};
const MessageType MessageRelayResult::s_oType = {"MessageRelayResult", &MessageAddress::s_oType};

} // namespace KorNet
