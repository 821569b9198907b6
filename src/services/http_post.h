#pragma once
// One fire-and-forget HTTP/1.1 POST per item, written on a TCP socket: the host name is resolved
// (IPv4), a non-blocking connect is watched in passes of one second, the whole request is sent,
// nothing is read back and nothing retried. A stop flag set while the connection is awaited ends
// the wait within about a second without sending.
//
// The host is a setting: "name" (port 80) or "name:port". The request is
//   "POST <path> HTTP/1.1\r\nHost: <host>\r\nContent-Type: <type>\r\nContent-Length: <n>\r\n\r\n<body>".
// A host holding blanks or control characters is refused (it would end up in the request's
// header), and every byte of the path that cannot stand in a request line (controls, blanks,
// non-ASCII, '"', '<', '>', '\\', '^', '`', '{', '|', '}', '#', and a '%' not followed by two hex
// digits) is written %XX, so the path can never split the request.
#include <atomic>
#include <cstdint>
#include <string>

// The path as it is written in the request line.
std::string HTTP_EncodePath(const std::string& _sPath);
// The whole request text.
std::string HTTP_BuildRequest(const std::string& _sHost, const std::string& _sPath, const std::string& _sContentType,
                              const std::string& _sBody);
// True when the request was handed to the socket whole, or the wait was ended by the stop flag.
bool HTTP_PostRaw(const std::string& _sHost, const std::string& _sPath, const std::string& _sContentType,
                  const std::string& _sBody, const std::atomic<bool>* _pbStop);

// The usage metrics' sender (JSON body) and the web statistics' sender (text body, watching the
// web statistics' stopped flag).
bool HTTP_Send(const std::string& _sHost, const std::string& _sBody, const std::string& _sPath, const std::atomic<bool>* _pbStop);
bool HTTP_POST(const std::string& _sHost, const std::string& _sPath, const std::string& _sBody);
