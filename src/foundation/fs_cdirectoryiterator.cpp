#include "foundation/fs_cdirectoryiterator.h"

#include "foundation/log.h"
#include "platform/file_system.h"

#include <cerrno>

namespace FS
{
namespace
{
bool IsDotName(const std::string& name)
{
    return name == "." || name == "..";
}
}

bool CDirectoryIterator::SSearchHandle::FindNext(std::string& name)
{
    if (!valid || next >= names.size())
        return false;
    name = names[next++];
    return true;
}

void CDirectoryIterator::SSearchHandle::Close()
{
    valid = false;
    names.clear();
    next = 0;
}

const CPath& CDirectoryIterator::EndPath()
{
    static const CPath dot(".");
    return dot;
}

bool CDirectoryIterator::Open(const CPath& folder)
{
    m_oState.Reset(new SState);
    const std::string folderText = folder.GetString();
    if (folderText.empty())
    {
        m_oState.Reset();
        return false;
    }

    std::vector<Platform_DirEntry> entries;
    errno = 0;
    if (!Platform_ListDirectory(folderText, entries))
    {
        const int error = errno;
        TWK_LOG("Could not find first file in %s (error:%d)", folderText.c_str(), error);
        m_oState.Reset();
        return false;
    }

    // A search reports "." and ".." first, then the entries.
    SState& state = *m_oState.Get();
    state.handle.names = {".", ".."};
    for (Platform_DirEntry& entry : entries)
        state.handle.names.push_back(std::move(entry.name));
    state.handle.valid = true;

    std::string first;
    state.handle.FindNext(first);
    state.current = folder;
    if (IsDotName(first))
    {
        state.current /= CPath("dummy");
        Next();
    }
    else
        state.current /= CPath::FromNative(first);
    return true;
}

void CDirectoryIterator::Next()
{
    if (m_oState.IsEmpty())
        return;
    SState& state = *m_oState.Get();
    if (!state.handle.valid)
        return;
    std::string name;
    while (state.handle.FindNext(name))
    {
        if (IsDotName(name))
            continue;
        CPath next = state.current.GetParent();
        next /= CPath::FromNative(name);
        state.current = next;
        return;
    }
    m_oState.Reset();
}

const CPath& CDirectoryIterator::GetPath() const
{
    const SState* state = m_oState.Get();
    return state ? state->current : EndPath();
}

const CPath& CDirectoryIterator::operator*() const
{
    return m_oState.IsEmpty() ? EndPath() : m_oState.Get()->current;
}
}
