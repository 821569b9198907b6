#pragma once
// The buffer behind a FileStream: the stream's bytes in 1 MiB pages (allocated zero-filled on
// the first write into them, never reallocated), or in a temporary file.
//
// Memory mode: a write copies at the write position and allocates missing pages (a page that
// cannot be allocated sets flag 1 and drops the rest); a read copies from the read position and
// zero-fills what lies past the size; seeks are clamped to the size. File mode (a temporary file
// is open): every operation goes to the file at the same positions; a failed read sets flag 128,
// a failed write flag 64.
//
// The temporary file lives in the system temporary folder's product folder, named
// "TempSave_<UTC date and time>_<milliseconds>" (a number is added when the name is taken); it
// is deleted by Reset and by the destructor.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CTStreamBuffer
{
public:
    static constexpr uint32_t PAGE_SIZE = 0x100000;

    explicit CTStreamBuffer(bool _bUseTemporaryFile);
    ~CTStreamBuffer();
    CTStreamBuffer(const CTStreamBuffer&) = delete;
    CTStreamBuffer& operator=(const CTStreamBuffer&) = delete;

    // Frees every page, positions and size to 0, closes and deletes the temporary file; then opens
    // a new one when the buffer uses temporary files and the argument asks for it.
    void Reset(bool _bOpenTemporaryFile);

    void Write(const void* _pData, uint32_t _uSize);
    uint32_t Read(void* _pBuffer, uint32_t _uSize);
    uint32_t TellRead() const { return m_uReadPosition; }
    uint32_t TellWrite() const { return m_uWritePosition; }
    void SeekRead(uint32_t _uPosition);
    void SeekWrite(uint32_t _uOffset, int _iOrigin);
    void SeekWrite(uint32_t _uPosition);
    void Flush();
    uint32_t GetSize();

    uint32_t GetErrorFlags() const { return m_uErrorFlags; }
    bool IsFileMode() const { return m_pTemporaryFile != nullptr; }
    const std::string& GetTemporaryPath() const { return m_sTemporaryPath; }

    // The folder temporary files go to (tests point it elsewhere; empty restores the default).
    static void SetTemporaryFolder(const std::string& _sFolder);
    static std::string GetTemporaryFolder();

private:
    void OpenTemporaryFile();
    void CloseTemporaryFile();

    struct PageFree
    {
        void operator()(uint8_t* _pPage) const;
    };
    std::vector<std::unique_ptr<uint8_t, PageFree>> m_vPages;
    uint32_t m_uReadPosition = 0;
    uint32_t m_uWritePosition = 0;
    uint32_t m_uSize = 0;
    bool m_bUseTemporaryFile = false;
    std::FILE* m_pTemporaryFile = nullptr;
    std::string m_sTemporaryPath;
    uint32_t m_uErrorFlags = 0;
};
