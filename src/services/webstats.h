#pragma once
// Web statistics: named events posted to the statistics host, one HTTP POST each with an empty
// body, in the background (services_jobs.h). The path is "/" key "/" event "?s=" device id "&sid="
// session id, then "&" and the parameter text when there is one. The key and the host are
// settings read at start-up (empty by default: with no host nothing is sent). The device id is the
// hardware address of the first Ethernet interface ("%.2x-..." six bytes; empty without one), the
// session id 16 characters drawn from the runtime generator; both are built once per process.
//
// Set-up, posting and stopping run on the main thread; the stopped flag is shared with the sends.
#include <atomic>
#include <string>

void WebStats_SetEnabled(bool _bEnabled);
void WebStats_Setup(const std::string& _sKey, const std::string& _sHost);
// False while not enabled, else true (also when nothing could be queued).
bool WebStats_PostEvent(const std::string& _sEvent, const std::string& _sParameters);
// Sets the stopped flag and waits until the posted jobs have run.
void WebStats_Stop();
std::atomic<bool>& WebStats_StoppedFlag();
std::string WebStats_DeviceId();
std::string WebStats_SessionId();
// The console line "gamesanalytics <event> <parameters> ...": posts when it has more than two words.
void WebStats_ConsoleCommand(const std::string& _sLine);
void WebStats_ResetForTests();
