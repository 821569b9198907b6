#pragma once
// The requests a joining player sends to the host of a game for the data files ("ASKMODFILE":
// name, MD5 text and folder kind per file) and the races ("ASKRACES": name and MD5 text per
// race, always in the stage folder 41) it lacks, and the records they carry.
//
// The names and kinds come from a peer: a record is taken only when its name is a single plain
// file name and its kind a known game folder; other records are dropped (logged) and never
// reach a file check or a folder.
#include <cstdint>
#include <string>
#include <vector>

class Net_CMessage;

struct ModFileRecord
{
    enum EState : int32_t
    {
        eStateMissing = 0, // not present or not matching
        eStatePresent = 3, // present with the expected MD5
    };

    std::string m_sName; // file name inside its game folder
    std::string m_sMD5;  // expected MD5, 32 hexadecimal characters
    int32_t m_iState = eStateMissing;
    int32_t m_iKind = 0; // game folder kind
    uint8_t m_bToCheck = 1;
};

using ModFileRecordList = std::vector<ModFileRecord>;

constexpr const char* NET_ASKMODFILE = "ASKMODFILE";
constexpr const char* NET_ASKRACES = "ASKRACES";
// Folder kind of every race.
constexpr int32_t NET_RACE_FOLDER_KIND = 41;
// Game folder kinds are 1..42.
constexpr int32_t NET_FIRST_FOLDER_KIND = 1;
constexpr int32_t NET_LAST_FOLDER_KIND = 42;

// True for a name and kind a request may carry: a single plain file name and a known folder kind.
bool Net_IsAcceptableRequestedFile(const std::string& name, int32_t kind);

// Fills the message: "ASKMODFILE", then name, MD5 and kind (low 8 bits) per record. Records
// beyond what 32 arguments hold are reported. Returns true.
bool BuildAskModFileMessage(const ModFileRecordList& records, Net_CMessage& message);
// Fills the message: "ASKRACES", then name and MD5 per record.
bool BuildAskRacesMessage(const ModFileRecordList& records, Net_CMessage& message);
// When the message is an "ASKMODFILE" message (more than one argument, argument 0 that exact
// text) appends its acceptable records to the list and returns true; false otherwise. A record
// with both texts non-empty is checked against the local file at once.
bool ReadAskModFileMessage(const Net_CMessage& message, ModFileRecordList& records);
// The same for "ASKRACES" (pairs; kind 41 for every record).
bool ReadAskRacesMessage(const Net_CMessage& message, ModFileRecordList& records);
