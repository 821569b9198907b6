// Reads arbitrary received message frames as file and race requests: every record taken must be
// a plain file name of a known folder kind, whatever the peer sent; checks run against an empty
// folder tree.
//
// Input layout: the message frame.
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/pathstring.h"
#include "net/modfilerecord.h"
#include "net/net_cmessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Every folder is one folder that does not exist: no file is ever found.
class NoFiles final : public FolderProvider
{
public:
    std::string GetFolderPath(int32_t) const override { return "/nonexistent/twk_fuzz_requests/"; }
    std::string GetDatabasePath(const std::string&) const override { return std::string(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000)
        return 0;
    CAssert::SetAssertMode(0);
    static NoFiles folders;
    Folder_SetProvider(&folders);
    static Net_CMessage message;
    if (message.ParseBinary(data, static_cast<uint32_t>(size)) == 0)
        return 0;
    ModFileRecordList records;
    ReadAskModFileMessage(message, records);
    ReadAskRacesMessage(message, records);
    for (const ModFileRecord& record : records)
        if (!Net_IsAcceptableRequestedFile(record.m_sName, record.m_iKind) || record.m_iState != ModFileRecord::eStateMissing)
            std::abort();
    return 0;
}
