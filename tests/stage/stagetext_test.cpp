// Text form of stage streams: field lists written and read back, and malformed texts refused
// with the line at fault.
#include "stage/ctfieldlist.h"
#include "stage/ctregisterstreamables.h"
#include "stage/ctstagedata.h"
#include "stage/ctstageinfo.h"
#include "stage/filestream.h"
#include "stage/stagetext.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
std::string ReadSample()
{
    return twktest::ReadFile(std::string(TWK_TEST_DATA_DIR) + "/stage/stage_data.txt");
}
}

TEST(StageText, SampleBuildsSavesLoadsAndDumpsBack)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    const std::string sample = ReadSample();
    FileStream built;
    std::string error;
    ASSERT_TRUE(CTStageStreamFromText(sample, built, error)) << error;
    built.Save();
    const std::vector<uint8_t> bytes = built.GetContents();
    FileStream loaded;
    loaded.SetKeepLoadedObjects(true);
    ASSERT_TRUE(loaded.LoadBytes(bytes.data(), bytes.size(), false, true));
    auto* data = CTCastIfKindOf<CTStageData>(loaded.GetFirstRoot());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->strName, "Etape 12 - Col du Vent");
    EXPECT_EQ(data->vCobblestones[0].strName, "Secteur \"Pave\"");
    EXPECT_EQ(data->vSplineDescriptionsByType[3].size(), 1u);
    std::string text;
    ASSERT_TRUE(CTStageStreamToText(loaded, text, error)) << error;
    EXPECT_EQ(text, sample);
}

TEST(StageText, MalformedTextsNameTheirLine)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    const std::string head = "version 115\nsaveMode 0\nobjects 1\n  object \"CTStageInfo\"\n    recordVersion 0\n"
                             "    strInfoA \"a\"\n    strInfoB \"b\"\n";
    const std::string tail = "    iInfoD 2\n    iInfoE 0\n    iInfoF 0\n    bInfoH 0\n    iInfoG 0\n    iInfoI 0\n"
                             "    iInfoJ 0\n    fInfoK 0\n    iInfoL 0\n    fInfoM 0\nroots 1\n  root 1\n";
    FileStream good;
    std::string error;
    ASSERT_TRUE(CTStageStreamFromText(head + "    iInfoC 1\n" + tail, good, error)) << error;
    ASSERT_EQ(good.GetRootCount(), 1u);
    EXPECT_EQ(CTCastIfKindOf<CTStageInfo>(good.GetFirstRoot())->iInfoC, 1);

    const std::pair<std::string, std::string> rows[] = {
        {head + "    iInfoC x\n" + tail, "line 8: \"x\" is not a number from -2147483648 to 2147483647"},
        {head + "    iInfoC 2147483648\n" + tail, "line 8: \"2147483648\" is not a number from -2147483648 to 2147483647"},
        {head + "    iInfoX 1\n" + tail, "line 8: expected \"iInfoC\", found \"iInfoX\""},
        {head, "line 8: expected \"iInfoC\", found the end of the text"},
        {head + "    iInfoC 1\n" + tail.substr(0, tail.size() - 9) + "  root 2\n", "line 20: root 2 names no object"},
        {"version 115\nsaveMode 0\nobjects 1\n  object \"CTRoad\"\n", "line 4: class \"CTRoad\" cannot be built"},
        {"version 115\nsaveMode 0\nobjects 99\n", "line 3: \"99\" is not a number from 0 to 1"},
        {"version 115\nsaveMode 0\nobjects 1\n  object CTStageInfo\n", "line 4: CTStageInfo is not a quoted string"},
    };
    for (const auto& [text, expected] : rows)
    {
        SCOPED_TRACE(expected);
        FileStream stream;
        EXPECT_FALSE(CTStageStreamFromText(text, stream, error));
        EXPECT_EQ(error, expected);
        EXPECT_EQ(stream.GetRootCount(), 0u);
    }
}

TEST(StageText, ValuesRoundTripExactly)
{
    const float floats[] = {0.0f, -0.0f, 0.1f, 1e-40f, 3.4028235e38f, 123456.789f, INFINITY, -INFINITY};
    for (float value : floats)
    {
        float back = 1.0f;
        ASSERT_TRUE(CTFieldTextReader::ParseFloat(CTFieldTextWriter::FormatFloat(value), back) ||
                    std::isinf(value));
        if (!std::isinf(value))
            EXPECT_EQ(std::memcmp(&back, &value, 4), 0) << CTFieldTextWriter::FormatFloat(value);
    }
    const std::string strings[] = {"", "plain", "quote \" and \\ back", "line\nbreak\ttab", std::string("\0\x01\x7f", 3),
                                   "\xc3\xa9t\xc3\xa9"};
    for (const std::string& value : strings)
    {
        std::string back;
        ASSERT_TRUE(CTFieldTextReader::UnquoteString(CTFieldTextWriter::QuoteString(value), back));
        EXPECT_EQ(back, value);
    }
    std::string out;
    for (const char* bad : {"\"open", "\"bad \\q\"", "\"x\\x4\"", "\"a\"b\""})
        EXPECT_FALSE(CTFieldTextReader::UnquoteString(bad, out)) << bad;
}
