#pragma once
// FS::CDirectoryIterator: walks the entries of one folder ("." and ".." left out), in name
// order. The iteration state (current entry path and search handle) lives in a shared pointer;
// the iterator is at its end when that pointer is empty.
#include "foundation/fs_cpath.h"
#include "foundation/sharedpointer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace FS
{
class CDirectoryIterator
{
public:
    CDirectoryIterator() = default; // at its end
    explicit CDirectoryIterator(const CPath& folder) { Open(folder); }

    // Starts the walk of folder. False, and at its end, when the folder cannot be searched
    // (written to the log). An empty folder gives true with the iterator already at its end.
    bool Open(const CPath& folder);

    // Moves to the next entry, or to the end after the last one.
    void Next();
    CDirectoryIterator& operator++()
    {
        Next();
        return *this;
    }

    bool IsAtEnd() const { return m_oState.IsEmpty(); }

    // Full path of the current entry (folder and name). At the end the access is reported and
    // the path "." is given.
    const CPath& GetPath() const;
    // The same without a report at the end.
    const CPath& operator*() const;
    const CPath* operator->() const { return &**this; }

private:
    // The search handle: the names of the folder as the system gives them, "." and ".." first.
    struct SSearchHandle
    {
        std::vector<std::string> names;
        size_t next = 0;
        bool valid = false;
        bool FindNext(std::string& name);
        void Close();
    };
    struct SState
    {
        CPath current;
        SSearchHandle handle;
        ~SState() { handle.Close(); }
    };
    static const CPath& EndPath();

    SharedPointer<SState> m_oState;
};
}
