#include "net/modfilerecord.h"

#include "foundation/datachecksum.h"
#include "foundation/log.h"
#include "foundation/pathstring.h"
#include "net/net_cmessage.h"

#include <cstring>

namespace
{
bool IsMessageNamed(const Net_CMessage& message, const char* name)
{
    if (message.GetArgCount() <= 1)
        return false;
    const Net_CArgument& first = message.GetArg(0);
    return first.GetType() == szt && std::strcmp(first.GetString(), name) == 0;
}

// Checks the record against the local file when both its texts are present, then appends it.
void AppendRecord(ModFileRecordList& records, ModFileRecord record)
{
    if (!Net_IsAcceptableRequestedFile(record.m_sName, record.m_iKind))
    {
        TWK_LOG("Requested file refused: not a plain name of a known folder (kind %d)", static_cast<int>(record.m_iKind));
        return;
    }
    if (!record.m_sName.empty() && !record.m_sMD5.empty())
    {
        DataChecksum check;
        check.m_sName = record.m_sName;
        check.m_sMD5 = record.m_sMD5;
        check.m_iFolderKind = record.m_iKind;
        check.Verify();
        if (check.m_iState == DATACHECKSUM_STATE_EQUAL)
        {
            record.m_iState = ModFileRecord::eStatePresent;
            record.m_bToCheck = 0;
        }
    }
    records.push_back(std::move(record));
}

bool ReadRequest(const Net_CMessage& message, const char* name, uint32_t fieldsPerRecord, ModFileRecordList& records)
{
    if (!IsMessageNamed(message, name))
        return false;
    const uint32_t count = (message.GetArgCount() - 1u) / fieldsPerRecord;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t first = fieldsPerRecord * i + 1;
        ModFileRecord record;
        record.m_sName = message.GetArg(first).GetString();
        record.m_sMD5 = message.GetArg(first + 1).GetString();
        record.m_iKind = fieldsPerRecord == 3 ? (message.GetArg(first + 2).Get_i32Value() & 0xFF) : NET_RACE_FOLDER_KIND;
        AppendRecord(records, std::move(record));
    }
    return true;
}

void BuildRequest(const ModFileRecordList& records, const char* name, bool withKind, Net_CMessage& message)
{
    message.SetArgCount(0);
    message.AddString(name);
    for (const ModFileRecord& record : records)
    {
        message.AddString(record.m_sName.c_str());
        message.AddString(record.m_sMD5.c_str());
        if (withKind)
            message.AddInt(record.m_iKind & 0xFF);
    }
}
} // namespace

bool Net_IsAcceptableRequestedFile(const std::string& name, int32_t kind)
{
    return PathString_IsPlainFileName(name) && kind >= NET_FIRST_FOLDER_KIND && kind <= NET_LAST_FOLDER_KIND;
}

bool BuildAskModFileMessage(const ModFileRecordList& records, Net_CMessage& message)
{
    BuildRequest(records, NET_ASKMODFILE, true, message);
    return true;
}

bool BuildAskRacesMessage(const ModFileRecordList& records, Net_CMessage& message)
{
    BuildRequest(records, NET_ASKRACES, false, message);
    return true;
}

bool ReadAskModFileMessage(const Net_CMessage& message, ModFileRecordList& records)
{
    return ReadRequest(message, NET_ASKMODFILE, 3, records);
}

bool ReadAskRacesMessage(const Net_CMessage& message, ModFileRecordList& records)
{
    return ReadRequest(message, NET_ASKRACES, 2, records);
}
