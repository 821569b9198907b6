#pragma once
// Usage metrics: small JSON records (a type and a value that is an object of text pairs or one
// text) counted, then each sent as one HTTP POST with a JSON body to the metrics host, in the
// background (services_jobs.h). Nothing is read back or retried. The host is a setting, empty by
// default: with no host nothing is sent. Keys, values and types are written as JSON strings with
// every character escaped as JSON requires.
//
// The stop flag (set at program exit) drops records and flushes; a send still waiting for its
// connection ends within about a second. Building, counting and flushing run on the main thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A pair's key may be null: the record's value is then the first pair's value as a JSON string.
using Metrics_Pairs = std::vector<std::pair<const char*, const char*>>;

int32_t Metrics_AddStat(const std::string& _sType, const Metrics_Pairs& _vPairs);
void Metrics_AddGenericStat(const std::string& _sText);
void Metrics_AddPairedStats(const std::string& _sText);
void Metrics_Flush();
// Tabs and line ends become blanks, the ends are trimmed and runs of blanks become one.
std::string Metrics_NormaliseText(std::string _sText);
// A JSON string literal of the text (quotes included).
std::string Metrics_JsonString(const std::string& _sText);

void Metrics_SetHost(const std::string& _sHost);
void Metrics_SetStopped();
std::atomic<bool>& Metrics_StopFlag();
// The user key and session id the records carry (for tests).
std::string Metrics_GetSessionId();
std::string Metrics_UserKey();
// Back to the start state (no host, not stopped, no session, nothing pending); test hook.
void Metrics_ResetForTests();
