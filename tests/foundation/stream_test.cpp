#include "foundation/diskstream.h"
#include "foundation/memorystream.h"
#include "foundation/streamfile.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
std::string Pattern(size_t size)
{
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return out;
}

std::string ReadAll(Stream& stream, int64_t chunk = 1000)
{
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    int64_t got = 0;
    while ((got = stream.Read(buffer.data(), chunk)) > 0)
        out.append(buffer.data(), static_cast<size_t>(got));
    return out;
}

bool Exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

TEST(MemoryStream, WritingGrowsNodeByNode)
{
    const struct
    {
        std::vector<int64_t> writes;
        int64_t size, nodes;
    } cases[] = {
        {{}, 0, 0},
        {{4088}, 4088, 1},
        {{4088, 1}, 4089, 2},
        {{4087, 1}, 4088, 1},
        {{1, 4088}, 4089, 2},
        {{10000}, 10000, 3},
        {{4088 * 3}, 4088 * 3, 3},
    };
    for (const auto& c : cases)
    {
        MemoryStream stream;
        ASSERT_TRUE(stream.OpenWrite(""));
        const std::string data = Pattern(20000);
        for (int64_t length : c.writes)
            EXPECT_EQ(length, stream.Write(data.data(), length));
        EXPECT_EQ(c.size, stream.GetSize());
        EXPECT_EQ(c.size, stream.GetPosition());
        EXPECT_EQ(c.nodes, stream.GetNodeCount());
        EXPECT_FALSE(stream.CanRead());
        EXPECT_EQ(0, stream.Read(const_cast<char*>(data.data()), 10)); // not readable
    }
}

TEST(MemoryStream, LoadsWholeFilesOfEverySize)
{
    twktest::TempDir dir;
    const struct
    {
        size_t size;
        int64_t nodes;
    } cases[] = {{0, 0}, {1, 1}, {4087, 1}, {4088, 1}, {4089, 2}, {4088 * 3, 3}, {4088 * 3 + 5, 4}};
    for (const auto& c : cases)
    {
        const std::string content = Pattern(c.size);
        twktest::WriteFile(dir.File("race.sav"), content);
        MemoryStream stream;
        ASSERT_TRUE(stream.OpenRead(dir.File("race.sav"))) << c.size;
        EXPECT_TRUE(stream.CanRead());
        EXPECT_EQ(static_cast<int64_t>(c.size), stream.GetSize());
        EXPECT_EQ(c.nodes, stream.GetNodeCount());
        EXPECT_EQ(content, ReadAll(stream, 333)) << c.size;
        EXPECT_EQ(static_cast<int64_t>(c.size), stream.GetPosition());
        EXPECT_EQ(0, stream.Write("x", 1)); // not writable
    }
}

TEST(MemoryStream, ReadAndSkipStopAtTheEnd)
{
    twktest::TempDir dir;
    const std::string content = Pattern(4089);
    twktest::WriteFile(dir.File("a.race"), content);
    MemoryStream stream;
    ASSERT_TRUE(stream.OpenRead(dir.File("a.race")));
    std::vector<char> buffer(5000);
    EXPECT_EQ(4089, stream.Read(buffer.data(), 5000));
    EXPECT_EQ(content, std::string(buffer.data(), 4089));
    EXPECT_FALSE(stream.Skip(1));
    EXPECT_TRUE(stream.Skip(0));
    ASSERT_TRUE(stream.Rewind());
    EXPECT_EQ(0, stream.GetPosition());
    EXPECT_TRUE(stream.Skip(4088));
    char last = 0;
    EXPECT_EQ(1, stream.Read(&last, 1));
    EXPECT_EQ(content[4088], last);
    stream.Rewind();
    EXPECT_FALSE(stream.Skip(5000)); // passes what there is, then stops
    EXPECT_EQ(4089, stream.GetPosition());
    EXPECT_FALSE(stream.Skip(-1));
    stream.Rewind();
    char block[8];
    EXPECT_TRUE(stream.ReadBlock(block, 8));
    EXPECT_EQ(content.substr(0, 8), std::string(block, 8));
    EXPECT_FALSE(stream.IsReserved());
}

TEST(MemoryStream, FailedLoadsLeaveTheStreamEmpty)
{
    twktest::TempDir dir;
    const std::string paths[] = {dir.File("missing.race"), dir.Path() /* a folder: reading fails */};
    for (const std::string& path : paths)
    {
        MemoryStream stream;
        stream.OpenWrite("");
        stream.Write("abc", 3);
        EXPECT_FALSE(stream.OpenRead(path)) << path;
        EXPECT_EQ(0, stream.GetSize());
        EXPECT_EQ(0, stream.GetNodeCount());
        char c = 0;
        EXPECT_EQ(0, stream.Read(&c, 1));
    }
}

TEST(MemoryStream, CloseFreesAndKeepsTheFlags)
{
    MemoryStream stream;
    stream.OpenWrite("");
    const std::string data = Pattern(9000);
    stream.Write(data.data(), 9000);
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(0, stream.GetSize());
    EXPECT_EQ(0, stream.GetPosition());
    EXPECT_EQ(0, stream.GetNodeCount());
    EXPECT_EQ(5, stream.Write("hello", 5)); // still writable
    EXPECT_EQ(5, stream.GetSize());
}

TEST(MemoryStream, WritingAfterRewindOverwritesWithoutGrowing)
{
    MemoryStream stream;
    stream.OpenWrite("");
    const std::string data = Pattern(5000);
    stream.Write(data.data(), 5000);
    stream.Rewind();
    stream.Write("0123456789", 10);
    EXPECT_EQ(5000, stream.GetSize());
    EXPECT_EQ(2, stream.GetNodeCount());
    stream.Write(data.data(), 4990); // up to the end exactly
    EXPECT_EQ(5000, stream.GetSize());
    stream.Write("+", 1);
    EXPECT_EQ(5001, stream.GetSize());
}

TEST(DiskStream, NormalisesSeparatorsAndRefusesOverlongNames)
{
    const std::string longest(260, 'a');
    const struct
    {
        std::string in;
        bool accepted;
        std::string out;
    } cases[] = {
        {"Data//Saves/\\A.RACE", true, "Data/Saves/A.RACE"},
        {"a\\\\\\b", true, "a/b"},
        {"/tmp//x/", true, "/tmp/x/"},
        {"\\\\net\\share", true, "/net/share"},
        {"plain.race", true, "plain.race"},
        {"", false, ""},
        {longest, true, longest},
        {longest + "b", false, ""},
    };
    for (const auto& c : cases)
    {
        std::string out = "unchanged";
        EXPECT_EQ(c.accepted, DiskStream::NormalisePath(c.in, out)) << c.in;
        EXPECT_EQ(c.accepted ? c.out : "unchanged", out) << c.in;
    }
}

TEST(DiskStream, OpensTheNormalisedNameWhateverItsCase)
{
    twktest::TempDir dir;
    ASSERT_EQ(0, ::mkdir(dir.File("data").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(dir.File("data/saves").c_str(), 0755));
    twktest::WriteFile(dir.File("data/saves/a.race"), "race data");
    DiskStream stream;
    ASSERT_TRUE(stream.OpenRead(dir.Path() + "/Data//Saves/\\A.RACE"));
    EXPECT_TRUE(stream.CanRead());
    EXPECT_EQ("race data", ReadAll(stream));

    // A write reuses the existing folders and creates the name as given.
    DiskStream out;
    ASSERT_TRUE(out.OpenWrite(dir.Path() + "\\DATA\\SAVES\\B.RACE"));
    EXPECT_EQ(1, out.Write("bb", 2));
    EXPECT_TRUE(out.Close());
    EXPECT_EQ("bb", twktest::ReadFile(dir.File("data/saves/B.RACE")));
}

TEST(DiskStream, OverlongNameIsRefusedNotCut)
{
    twktest::TempDir dir;
    const std::string prefix = dir.Path() + "/";
    ASSERT_LT(prefix.size(), 200u);
    const std::string cut = prefix + std::string(260 - prefix.size(), 'n'); // exactly 260 characters
    twktest::WriteFile(cut, "other file");
    DiskStream stream;
    EXPECT_TRUE(stream.OpenRead(cut));
    EXPECT_FALSE(stream.OpenRead(cut + "x"));
    EXPECT_FALSE(stream.OpenWrite(cut + "x"));
    EXPECT_EQ("other file", twktest::ReadFile(cut));
    EXPECT_FALSE(Exists(cut + "x"));
}

TEST(DiskStream, SkipAndRewindAreAppliedAtTheNextRead)
{
    twktest::TempDir dir;
    const std::string content = Pattern(100);
    twktest::WriteFile(dir.File("s.bin"), content);
    DiskStream stream;
    ASSERT_TRUE(stream.OpenRead(dir.File("s.bin")));
    char buffer[8];
    EXPECT_EQ(4, stream.Read(buffer, 4));
    EXPECT_TRUE(stream.Skip(10));
    EXPECT_EQ(4, stream.GetPosition()); // not applied yet
    EXPECT_EQ(8, stream.Read(buffer, 8));
    EXPECT_EQ(content.substr(14, 8), std::string(buffer, 8));
    EXPECT_EQ(22, stream.GetPosition());
    EXPECT_TRUE(stream.Skip(3));
    EXPECT_TRUE(stream.Skip(-5)); // merged: 2 back
    EXPECT_EQ(8, stream.Read(buffer, 8));
    EXPECT_EQ(content.substr(20, 8), std::string(buffer, 8));
    EXPECT_TRUE(stream.Rewind());
    EXPECT_EQ(8, stream.Read(buffer, 8));
    EXPECT_EQ(content.substr(0, 8), std::string(buffer, 8));

    // Reading at the end gives 0 and the file's position.
    stream.Skip(200);
    EXPECT_EQ(0, stream.Read(buffer, 8));
    EXPECT_EQ(208, stream.GetPosition());

    // A seek that fails leaves the position where the file is.
    stream.Rewind();
    stream.Read(buffer, 1);
    stream.Skip(-50);
    EXPECT_EQ(0, stream.Read(buffer, 8));
    EXPECT_EQ(1, stream.GetPosition());
    EXPECT_EQ(8, stream.Read(buffer, 8));
    EXPECT_EQ(content.substr(1, 8), std::string(buffer, 8));
}

TEST(DiskStream, SizeOnlyForReadingAndKeepsThePosition)
{
    twktest::TempDir dir;
    const std::string content = Pattern(1234);
    twktest::WriteFile(dir.File("s.bin"), content);
    DiskStream stream;
    EXPECT_EQ(-1, stream.GetSize()); // closed
    ASSERT_TRUE(stream.OpenRead(dir.File("s.bin")));
    char buffer[4];
    stream.Read(buffer, 4);
    EXPECT_EQ(1234, stream.GetSize());
    EXPECT_EQ(4, stream.Read(buffer, 4));
    EXPECT_EQ(content.substr(4, 4), std::string(buffer, 4));
    DiskStream writer;
    ASSERT_TRUE(writer.OpenWrite(dir.File("w.bin")));
    EXPECT_EQ(-1, writer.GetSize());
    EXPECT_FALSE(writer.CanRead());
    EXPECT_EQ(0, writer.Read(buffer, 4));
    EXPECT_EQ(0, stream.Write("x", 1)); // reading stream
}

TEST(DiskStream, ReadBlockIsReadOnceAndThenSkipped)
{
    twktest::TempDir dir;
    const std::string content = Pattern(64);
    twktest::WriteFile(dir.File("b.bin"), content);
    DiskStream stream;
    ASSERT_TRUE(stream.OpenRead(dir.File("b.bin")));
    char first[8], second[8], next[8];
    EXPECT_TRUE(stream.ReadBlock(first, 8));
    EXPECT_TRUE(stream.ReadBlock(second, 8));
    EXPECT_EQ(content.substr(0, 8), std::string(first, 8));
    EXPECT_EQ(content.substr(0, 8), std::string(second, 8));
    EXPECT_EQ(8, stream.Read(next, 8));
    EXPECT_EQ(content.substr(16, 8), std::string(next, 8));
    EXPECT_FALSE(stream.ReadBlock(next, 4)); // another length

    // After a rewind the kept block is copied and passed over.
    stream.Rewind();
    EXPECT_TRUE(stream.ReadBlock(second, 8));
    EXPECT_EQ(8, stream.Read(next, 8));
    EXPECT_EQ(content.substr(8, 8), std::string(next, 8));

    // Freed, the next block is read from the current place.
    stream.FreeCache();
    EXPECT_TRUE(stream.ReadBlock(first, 4));
    EXPECT_EQ(content.substr(16, 4), std::string(first, 4));

    // At the end, or longer than the file: false.
    stream.FreeCache();
    stream.Skip(100);
    EXPECT_FALSE(stream.ReadBlock(first, 4));
    stream.FreeCache();
    stream.Rewind();
    std::vector<char> huge(65);
    EXPECT_FALSE(stream.ReadBlock(huge.data(), 65));
    EXPECT_FALSE(stream.ReadBlock(huge.data(), 0));
}

TEST(DiskStream, WrittenFileReplacesTheTargetOnlyWhenClosed)
{
    twktest::TempDir dir;
    const std::string target = dir.File("race.sav");
    twktest::WriteFile(target, "previous save");
    {
        DiskStream stream;
        ASSERT_TRUE(stream.OpenWrite(target));
        EXPECT_EQ(1, stream.Write("new ", 4));
        EXPECT_EQ(1, stream.Write("save", 4));
        EXPECT_EQ(0, stream.Write("", 0));
        EXPECT_EQ(8, stream.GetPosition());
        EXPECT_EQ("previous save", twktest::ReadFile(target));
        EXPECT_TRUE(stream.Close());
    }
    EXPECT_EQ("new save", twktest::ReadFile(target));
    {
        DiskStream stream; // destroyed open: closed and saved
        ASSERT_TRUE(stream.OpenWrite(target));
        stream.Write("third", 5);
    }
    EXPECT_EQ("third", twktest::ReadFile(target));
    std::vector<Platform_DirEntry> entries;
    ASSERT_TRUE(Platform_ListDirectory(dir.Path(), entries));
    EXPECT_EQ(1u, entries.size()); // no temporary file left behind
}

TEST(DiskStream, OpeningAMissingFileFails)
{
    twktest::TempDir dir;
    DiskStream stream;
    EXPECT_FALSE(stream.OpenRead(dir.File("none.race")));
    EXPECT_FALSE(stream.OpenWrite(dir.File("no/folder/x.race")));
    char c = 0;
    EXPECT_EQ(0, stream.Read(&c, 1));
    EXPECT_TRUE(stream.Close());
}

TEST(StreamFile, ForwardsToItsDiskStream)
{
    twktest::TempDir dir;
    StreamFile stream;
    char buffer[16];
    // Nothing opened: every operation gives 0 or false.
    EXPECT_FALSE(stream.Close());
    EXPECT_FALSE(stream.Rewind());
    EXPECT_FALSE(stream.CanRead());
    EXPECT_EQ(0, stream.Read(buffer, 4));
    EXPECT_EQ(0, stream.Write("x", 1));
    EXPECT_FALSE(stream.Skip(1));
    EXPECT_FALSE(stream.IsReserved());
    EXPECT_EQ(0, stream.GetSize());
    EXPECT_FALSE(stream.ReadBlock(buffer, 4));
    stream.FreeCache();
    EXPECT_EQ(0, stream.GetPosition());

    ASSERT_TRUE(stream.OpenWrite(dir.File("f.race")));
    EXPECT_EQ(1, stream.Write("0123456789", 10));
    EXPECT_EQ(10, stream.GetPosition());
    ASSERT_TRUE(stream.OpenRead(dir.File("F.RACE"))); // the writer is released (and saved) first
    EXPECT_TRUE(stream.CanRead());
    EXPECT_EQ(10, stream.GetSize());
    EXPECT_TRUE(stream.Skip(2));
    EXPECT_EQ(3, stream.Read(buffer, 3));
    EXPECT_EQ("234", std::string(buffer, 3));
    EXPECT_TRUE(stream.Rewind());
    EXPECT_TRUE(stream.ReadBlock(buffer, 4));
    EXPECT_TRUE(stream.ReadBlock(buffer, 4));
    EXPECT_EQ(2, stream.Read(buffer, 2));
    EXPECT_EQ("89", std::string(buffer, 2));
    EXPECT_TRUE(stream.Close());
}
}
