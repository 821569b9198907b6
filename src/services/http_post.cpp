#include "services/http_post.h"

#include "services/webstats.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Socket
{
public:
    ~Socket()
    {
        if (m_iFd >= 0)
            ::close(m_iFd);
    }
    int m_iFd = -1;
};

bool SplitHost(const std::string& _sHost, std::string& _sName, std::string& _sPort)
{
    if (_sHost.empty())
        return false;
    for (unsigned char c : _sHost)
        if (c <= 0x20 || c == 0x7F)
            return false;
    const size_t uiColon = _sHost.rfind(':');
    _sName = uiColon == std::string::npos ? _sHost : _sHost.substr(0, uiColon);
    _sPort = uiColon == std::string::npos ? "80" : _sHost.substr(uiColon + 1);
    return !_sName.empty() && !_sPort.empty();
}

bool SendAll(int _iFd, const std::string& _sRequest, const std::atomic<bool>* _pbStop)
{
    size_t uiSent = 0;
    while (uiSent < _sRequest.size())
    {
        const ssize_t iSent = ::send(_iFd, _sRequest.data() + uiSent, _sRequest.size() - uiSent, MSG_NOSIGNAL);
        if (iSent > 0)
        {
            uiSent += static_cast<size_t>(iSent);
            continue;
        }
        if (iSent < 0 && errno == EINTR)
            continue;
        if (iSent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd oPoll{_iFd, POLLOUT, 0};
            const int iReady = ::poll(&oPoll, 1, 1000);
            if (iReady < 0 && errno != EINTR)
                return false;
            if (iReady > 0 && (oPoll.revents & (POLLERR | POLLHUP)))
                return false;
            if (iReady == 0 && _pbStop != nullptr && _pbStop->load())
                return false;
            continue;
        }
        return false;
    }
    return true;
}
}  // namespace

std::string HTTP_EncodePath(const std::string& _sPath)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string sOut;
    for (size_t i = 0; i < _sPath.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(_sPath[i]);
        const bool bValidPercent = c == '%' && i + 2 < _sPath.size() && IsHex(_sPath[i + 1]) && IsHex(_sPath[i + 2]);
        const bool bEncode = c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}#", c) != nullptr || (c == '%' && !bValidPercent);
        if (bEncode)
        {
            sOut += '%';
            sOut += HEX[c >> 4];
            sOut += HEX[c & 0x0F];
        }
        else
            sOut += static_cast<char>(c);
    }
    return sOut;
}

std::string HTTP_BuildRequest(const std::string& _sHost, const std::string& _sPath, const std::string& _sContentType,
                              const std::string& _sBody)
{
    return "POST " + HTTP_EncodePath(_sPath) + " HTTP/1.1\r\nHost: " + _sHost + "\r\nContent-Type: " + _sContentType +
           "\r\nContent-Length: " + std::to_string(_sBody.size()) + "\r\n\r\n" + _sBody;
}

bool HTTP_PostRaw(const std::string& _sHost, const std::string& _sPath, const std::string& _sContentType,
                  const std::string& _sBody, const std::atomic<bool>* _pbStop)
{
    std::string sName, sPort;
    if (!SplitHost(_sHost, sName, sPort))
        return false;
    addrinfo oHints{};
    oHints.ai_family = AF_INET;
    oHints.ai_socktype = SOCK_STREAM;
    addrinfo* poAddresses = nullptr;
    if (::getaddrinfo(sName.c_str(), sPort.c_str(), &oHints, &poAddresses) != 0 || poAddresses == nullptr)
        return false;
    Socket oSocket;
    oSocket.m_iFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool bConnecting = false;
    if (oSocket.m_iFd >= 0 && ::fcntl(oSocket.m_iFd, F_SETFL, ::fcntl(oSocket.m_iFd, F_GETFL) | O_NONBLOCK) == 0)
    {
        const int iResult = ::connect(oSocket.m_iFd, poAddresses->ai_addr, poAddresses->ai_addrlen);
        bConnecting = iResult == 0 || errno == EINPROGRESS;
    }
    ::freeaddrinfo(poAddresses);
    if (!bConnecting)
        return false;
    for (;;)
    {
        pollfd oPoll{oSocket.m_iFd, POLLIN | POLLOUT, 0};
        const int iReady = ::poll(&oPoll, 1, 1000);
        if (iReady < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (iReady == 0)
        {
            if (_pbStop != nullptr && _pbStop->load())
                return true;
            continue;
        }
        // The peer closed or reset the connection before any request, or the connection failed.
        if (oPoll.revents & (POLLIN | POLLHUP | POLLERR))
            return false;
        int iError = 0;
        socklen_t uiLength = sizeof(iError);
        if (::getsockopt(oSocket.m_iFd, SOL_SOCKET, SO_ERROR, &iError, &uiLength) != 0 || iError != 0)
            return false;
        if (oPoll.revents & POLLOUT)
            return SendAll(oSocket.m_iFd, HTTP_BuildRequest(_sHost, _sPath, _sContentType, _sBody), _pbStop);
    }
}

bool HTTP_Send(const std::string& _sHost, const std::string& _sBody, const std::string& _sPath, const std::atomic<bool>* _pbStop)
{
    return HTTP_PostRaw(_sHost, _sPath, "application/json; charset=UTF-8", _sBody, _pbStop);
}

bool HTTP_POST(const std::string& _sHost, const std::string& _sPath, const std::string& _sBody)
{
    return HTTP_PostRaw(_sHost, _sPath, "text/plain", _sBody, &WebStats_StoppedFlag());
}
