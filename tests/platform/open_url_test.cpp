#include "platform/open_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::vector<std::string>> g_aCalls;
bool g_bSpawnResult = true;
bool RecordSpawn(const std::vector<std::string>& argv)
{
    g_aCalls.push_back(argv);
    return g_bSpawnResult;
}

TEST(OpenUrl, AcceptsOnlyWebAddresses)
{
    const struct
    {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://example.org", true},
        {"https://example.org/a/b?c=d&e=f#g", true},
        {"HTTPS://Example.org", true},
        {"https://user@host:8080/", true},
        {"http://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"http://a b", false},
        {"http://a\tb", false},
        {"http://a\nb", false},
        {"http://a\x7F", false},
        {" http://a", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, Platform_IsWebUrl(c.url)) << c.url;
}

TEST(OpenUrl, StartsTheOpenerWithAnArgumentVector)
{
    g_aCalls.clear();
    g_bSpawnResult = true;
    const Platform_FnSpawn previous = Platform_SetSpawner(&RecordSpawn);
    // Shell syntax stays inside the one argument.
    EXPECT_TRUE(Platform_OpenUrl("https://example.org/?a=$(id)&b=`x`;c|d"));
    EXPECT_FALSE(Platform_OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(Platform_OpenUrl("calc.exe"));
    g_bSpawnResult = false;
    EXPECT_FALSE(Platform_OpenUrl("http://example.org"));
    EXPECT_EQ(&RecordSpawn, Platform_SetSpawner(previous));
    ASSERT_EQ(2u, g_aCalls.size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://example.org/?a=$(id)&b=`x`;c|d"}), g_aCalls[0]);
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "http://example.org"}), g_aCalls[1]);
}

TEST(OpenUrl, SpawnFailureIsReported)
{
    EXPECT_FALSE(Platform_SpawnDetached({}));
    EXPECT_FALSE(Platform_SpawnDetached({"/nonexistent/twk-opener"}));
}
}
