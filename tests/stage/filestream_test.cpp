// Stage files: the buffer stream, raw and compressed files, the codecs, error flags and texts,
// and hostile files.
#include "stage/ctcodecset.h"
#include "stage/ctlog.h"
#include "stage/ctregisterstreamables.h"
#include "stage/ctstageinfo.h"
#include "stage/filestream.h"
#include "stage_bytes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <cstring>
#include "foundation/strings.h"

using stagetest::Bytes;

namespace
{
std::vector<uint8_t> Chunk(const std::vector<uint8_t>& _vPlain, uint32_t _uCodec = 0)
{
    const CTCodec* codec = CTCodecSet::GetCodec(_uCodec);
    std::vector<uint8_t> packed(codec->GetMaxCompressedSize(static_cast<uint32_t>(_vPlain.size())) + 64);
    uint32_t size = static_cast<uint32_t>(packed.size());
    EXPECT_TRUE(codec->Compress(packed.data(), size, _vPlain.data(), static_cast<uint32_t>(_vPlain.size()), 1));
    packed.resize(size);
    Bytes record;
    record.U32(16 + size).U32(static_cast<uint32_t>(_vPlain.size())).U32(size).U32(_uCodec).U32(0x12345678).Raw(packed);
    return record.Data();
}

struct LogRecorder
{
    LogRecorder() { CTSetLogCallback(&Record, this); }
    ~LogRecorder() { CTSetLogCallback(nullptr, nullptr); }
    static void Record(int, const std::string& _sText, void* _pContext) { static_cast<LogRecorder*>(_pContext)->text += _sText; }
    std::string text;
};

const std::vector<uint8_t> EMPTY_STREAM = Bytes().U32(115).U32(0).U32(0).U32(0).Data();
}

TEST(CTStreamBuffer, MemoryModeReadsZerosPastTheEndAndClampsSeeks)
{
    CTStreamBuffer buffer(false);
    const uint8_t data[] = {1, 2, 3, 4, 5};
    buffer.Write(data, 5);
    EXPECT_EQ(buffer.GetSize(), 5u);
    buffer.SeekRead(3);
    uint8_t out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(buffer.Read(out, 6), 2u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{4, 5, 0, 0, 0, 0}));
    EXPECT_EQ(buffer.TellRead(), 5u);
    buffer.SeekWrite(1000, 2);
    EXPECT_EQ(buffer.TellWrite(), 5u);
    buffer.SeekWrite(2, 0);
    buffer.SeekWrite(1, 1);
    EXPECT_EQ(buffer.TellWrite(), 3u);
    buffer.SeekWrite(99);
    EXPECT_EQ(buffer.TellWrite(), 5u);
    buffer.SeekRead(99);
    EXPECT_EQ(buffer.TellRead(), 5u);
}

TEST(CTStreamBuffer, WritesAcrossPagesAndFileModeMatches)
{
    twktest::TempDir dir;
    CTStreamBuffer::SetTemporaryFolder(dir.Path());
    std::vector<uint8_t> data(CTStreamBuffer::PAGE_SIZE + 300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    for (bool useFile : {false, true})
    {
        SCOPED_TRACE(useFile);
        std::string temporary;
        {
            CTStreamBuffer buffer(useFile);
            EXPECT_EQ(buffer.IsFileMode(), useFile);
            temporary = buffer.GetTemporaryPath();
            buffer.SeekWrite(0);
            buffer.Write(data.data(), static_cast<uint32_t>(data.size()));
            EXPECT_EQ(buffer.GetSize(), data.size());
            std::vector<uint8_t> back(data.size());
            buffer.SeekRead(0);
            EXPECT_EQ(buffer.Read(back.data(), static_cast<uint32_t>(back.size())), data.size());
            EXPECT_EQ(back, data);
            if (useFile)
                EXPECT_TRUE(std::filesystem::exists(temporary));
        }
        if (useFile)
            EXPECT_FALSE(std::filesystem::exists(temporary)); // deleted with the buffer
    }
    CTStreamBuffer::SetTemporaryFolder("");
}

TEST(FileStream, ErrorTextsOfEveryFlag)
{
    const std::pair<uint32_t, const char*> rows[] = {
        {0, "No error"}, {1, "Not enought memory"}, {2, "Can't access to the file"},
        {4, "Can't access to the temporary file"}, {8, "Check file fail"}, {16, "Wrong file version"},
        {32, ""}, {64, "Write fail"}, {128, "Read fail"}, {256, "Dab stream"}, {512, "Decompression fail"},
        {1024, "Compression fail"}, {2048, "Loading file stream fail"}, {4096, ""}, {3, ""},
    };
    for (const auto& [flag, text] : rows)
        EXPECT_STREQ(CTStream::GetErrorFlagText(flag), text) << flag;
    FileStream stream;
    stream.AddErrorFlags(32 | 2 | 2048);
    EXPECT_EQ(stream.GetErrorText(), "Can't access to the file\n\nLoading file stream fail\n");
}

TEST(FileStream, CompressionFollowsTheExtension)
{
    const std::pair<const char*, bool> rows[] = {
        {"a.zcts", true}, {"a.zces", true}, {"dir.x/a", true}, {"a.cts", false}, {"a.ces", false},
        {"a.cds", false}, {"a.cdx", false}, {"a.zip", false}, {"a.ZCES", false},
    };
    for (const auto& [path, compressed] : rows)
        EXPECT_EQ(CTStageFileIsCompressed(path), compressed) << path;
}

TEST(FileStream, EmptyStageCompressedLayout)
{
    twktest::TempDir dir;
    const std::string path = dir.File("empty.zces");
    FileStream stream;
    ASSERT_TRUE(stream.SaveFile(path, true));
    const std::string file = twktest::ReadFile(path);
    std::vector<uint8_t> bytes(file.begin(), file.end());
    ASSERT_GE(bytes.size(), 28u);
    Bytes head;
    head.U32(0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), head.Data());
    uint32_t fields[5];
    std::memcpy(fields, bytes.data() + 4, 20);
    EXPECT_EQ(fields[0], bytes.size() - 12);   // record length = 16 + compressed
    EXPECT_EQ(fields[1], 16u);                  // a 16-byte stream
    EXPECT_EQ(fields[0], 16 + fields[2]);
    EXPECT_EQ(fields[3], 0u);                   // zlib
    EXPECT_EQ(fields[4], 0x12345678u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), head.Data()); // end mark
    FileStream load;
    ASSERT_TRUE(load.LoadFile(path, true, false, true));
    EXPECT_EQ(load.GetRootCount(), 0u);
}

TEST(FileStream, ReadsEveryCodecAndStopsAtTheEndOfATruncatedFile)
{
    for (uint32_t codec : {0u, 1u, 2u})
    {
        SCOPED_TRACE(codec);
        Bytes file;
        file.U32(0).Raw(Chunk(std::vector<uint8_t>(EMPTY_STREAM.begin(), EMPTY_STREAM.begin() + 6), codec));
        file.Raw(Chunk(std::vector<uint8_t>(EMPTY_STREAM.begin() + 6, EMPTY_STREAM.end()), codec)); // no end mark
        FileStream stream;
        ASSERT_TRUE(stream.OpenBytes(file.Data().data(), file.Size(), true, false));
        EXPECT_EQ(stream.GetSize(), 16u);
        EXPECT_TRUE(stream.Load(true));
    }
}

TEST(FileStream, HostileCompressedFilesAreRefused)
{
    struct Case
    {
        const char* szName;
        Bytes oFile;
        uint32_t uFlag;
        const char* szLog;
    };
    const std::vector<uint8_t> good = Chunk(EMPTY_STREAM);
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> copy = good;
        std::memcpy(copy.data() + offset, &value, 4);
        return copy;
    };
    const Case cases[] = {
        {"compression version 1", Bytes().U32(1).Raw(good).U32(0), 32, "FileStream >> Wrong file compression version\n"},
        {"length disagrees with compressed size", Bytes().U32(0).Raw(patched(8, 3)).U32(0), 512, nullptr},
        {"bad magic", Bytes().U32(0).Raw(patched(16, 0x12345679)).U32(0), 512, nullptr},
        {"codec 3", Bytes().U32(0).Raw(patched(12, 3)).U32(0), 512, nullptr},
        {"uncompressed size too small", Bytes().U32(0).Raw(patched(4, 15)).U32(0), 512, nullptr},
        {"uncompressed size too large", Bytes().U32(0).Raw(patched(4, 17)).U32(0), 512, nullptr},
        {"decompression bomb", Bytes().U32(0).Raw(patched(4, 0x7FFFFFFF)).U32(0), 512, nullptr},
        {"record longer than the file", Bytes().U32(0).U32(1000).Zeros(20), 256, "FileStream >> Bad stream\n"},
        {"record shorter than its header", Bytes().U32(0).U32(8).Zeros(8), 512, nullptr},
        {"cut inside a length", Bytes().U32(0).U16(3), 256, "FileStream >> Bad stream\n"},
        {"no version word", Bytes().U16(0), 256, "FileStream >> Bad stream\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        LogRecorder log;
        FileStream stream;
        EXPECT_FALSE(stream.LoadBytes(c.oFile.Data().data(), c.oFile.Size(), true, false));
        EXPECT_NE(stream.GetErrorFlags() & c.uFlag, 0u) << stream.GetErrorFlags();
        EXPECT_NE(log.text.find("FileStream >> Errors : \n"), std::string::npos);
        if (c.szLog)
            EXPECT_NE(log.text.find(c.szLog), std::string::npos) << log.text;
    }
}

TEST(FileStream, EmptyRawFileFailsTheStreamLoad)
{
    twktest::TempDir dir;
    const std::string path = dir.File("empty.cds");
    twktest::WriteFile(path, "");
    FileStream stream;
    EXPECT_FALSE(stream.LoadFile(path, false, false, false));
    EXPECT_EQ(stream.GetErrorText(), "Read fail\nLoading file stream fail\n");
    FileStream missing;
    EXPECT_FALSE(missing.LoadFile(dir.File("absent.cds"), false, false, false));
    EXPECT_EQ(missing.GetErrorText(), "Can't access to the file\n");
}

TEST(FileStream, SaveLoadRoundTripAndLogLines)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    twktest::TempDir dir;
    CTStreamBuffer::SetTemporaryFolder(dir.File("tmp"));
    for (bool compress : {false, true})
    {
        SCOPED_TRACE(compress);
        const std::string path = dir.File(compress ? "info.zces" : "info.ces");
        LogRecorder log;
        {
            FileStream stream(3);
            CTSmartPointer<CTStageInfo> info = new CTStageInfo();
            info->strInfoA = "alpha";
            info->fInfoM = 2.5f;
            stream.m_vRoots.emplace_back(info.Get());
            ASSERT_TRUE(stream.SaveFile(path, compress));
        }
        EXPECT_NE(log.text.find(String_Printf("FileStream >> Saving  file \"%s\" (Compression=%s, TempFile=true)\n",
                                              path.c_str(), compress ? "true" : "false")),
                  std::string::npos);
        EXPECT_NE(log.text.find("FileStream >> Saving finished\n"), std::string::npos);
        FileStream load;
        ASSERT_TRUE(load.LoadFile(path, compress, true, true));
        EXPECT_EQ(load.GetSaveMode(), 3);
        auto* info = CTCastIfKindOf<CTStageInfo>(load.GetFirstRoot());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->strInfoA, "alpha");
        EXPECT_EQ(info->fInfoM, 2.5f);
        EXPECT_NE(log.text.find("FileStream >> Loading finished\n"), std::string::npos);
        EXPECT_NE(log.text.find("Try to load stage with version number : 73\n"), std::string::npos);
    }
    // Every temporary file is gone.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
    CTStreamBuffer::SetTemporaryFolder("");
}

TEST(FileStream, FailedSaveKeepsThePreviousFileAndFlagsStay)
{
    twktest::TempDir dir;
    const std::string path = dir.File("keep.ces");
    twktest::WriteFile(path, "previous");
    FileStream stream;
    stream.AddErrorFlags(CTStream::ERROR_READ); // an earlier failure on this stream
    EXPECT_FALSE(stream.SaveFile(path, false));
    EXPECT_EQ(twktest::ReadFile(path), "previous");
    EXPECT_FALSE(stream.SaveFile(path, false)); // flags are never cleared
    FileStream other;
    EXPECT_FALSE(other.SaveFile(dir.File("no/such/folder/x.ces"), false));
    EXPECT_NE(other.GetErrorFlags() & CTStream::ERROR_FILE, 0u);
}

TEST(FileStream, MaximumLoadSizeBoundsRawFiles)
{
    FileStream::SetMaxLoadSize(8);
    FileStream stream;
    EXPECT_FALSE(stream.LoadBytes(EMPTY_STREAM.data(), EMPTY_STREAM.size(), false, false));
    EXPECT_NE(stream.GetErrorFlags() & CTStream::ERROR_MEMORY, 0u);
    FileStream::SetMaxLoadSize(0);
    FileStream again;
    EXPECT_TRUE(again.LoadBytes(EMPTY_STREAM.data(), EMPTY_STREAM.size(), false, false));
}

TEST(FileStream, LargeStreamsAreCompressedInChunksOfFiveMebibytes)
{
    FileStream stream;
    std::vector<uint8_t> data(FileStream::MAX_CHUNK_SIZE + 1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i / 4096);
    stream.Write(data.data(), static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> file;
    ASSERT_TRUE(stream.EncodeFile(true, file));
    // Walk the records: two chunks, 5 MiB and the rest, then the end mark.
    std::vector<uint32_t> sizes;
    size_t at = 4;
    for (;;)
    {
        uint32_t length = 0, plain = 0;
        std::memcpy(&length, file.data() + at, 4);
        if (length == 0)
            break;
        std::memcpy(&plain, file.data() + at + 4, 4);
        sizes.push_back(plain);
        at += 4 + length;
    }
    EXPECT_EQ(sizes, (std::vector<uint32_t>{FileStream::MAX_CHUNK_SIZE, 1000}));
    EXPECT_EQ(at + 4, file.size());
    FileStream back;
    ASSERT_TRUE(back.OpenBytes(file.data(), file.size(), true, false));
    EXPECT_EQ(back.GetContents(), data);
}
