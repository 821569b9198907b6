#include "net/net_cargument.h"

#include "foundation/cassert.h"
#include "net_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using nettest::Reports;

class ArgumentTest : public nettest::NetTest
{
protected:
    static int AnyReports(const twktest::CapturedLog& log)
    {
        int count = 0;
        for (const std::string& line : log.Lines())
            if (line.find("ASSERT !") != std::string::npos)
                ++count;
        return count;
    }
};

Net_CArgument Int(int32_t v)
{
    Net_CArgument a;
    a.SetInt(v);
    return a;
}
Net_CArgument Float(float v)
{
    Net_CArgument a;
    a.SetFloat(v);
    return a;
}
Net_CArgument Text(const char* v)
{
    Net_CArgument a;
    a.SetString(v);
    return a;
}
Net_CArgument Pointer(uint32_t address, uint32_t kind)
{
    Net_CArgument a;
    a.SetPointer(address, kind);
    return a;
}
}

TEST_F(ArgumentTest, LayoutIsOneWordOfTagFlagKindCountBehindTheEightBytePayload)
{
    Net_CArgument a;
    a.arg.m_eType = 0xAB;
    a.arg.m_bReference = 1;
    a.arg.m_uiKind = 0x15;
    a.arg.m_uiCount = 0x1234;
    uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&a) + 8, 4);
    EXPECT_EQ(0x12342BABu, word);
    a.arg.m_eType = eNoType;
}

TEST_F(ArgumentTest, DefaultArgumentReadsAsZeroEmptyAndNullWithoutReport)
{
    twktest::CapturedLog log;
    Net_CArgument a;
    EXPECT_EQ(eNoType, a.GetType());
    EXPECT_EQ(127u, a.GetKind());
    EXPECT_EQ(0u, a.GetCount());
    EXPECT_FALSE(a.IsReference());
    EXPECT_EQ(0, a.Get_i32Value());
    EXPECT_EQ(0.0f, a.GetFloat());
    EXPECT_STREQ("", a.GetString());
    EXPECT_EQ(nullptr, a.GetDynamic());
    EXPECT_EQ(0u, a.GetPointer());
    EXPECT_EQ(nullptr, a.GetBlobData());
    EXPECT_EQ(0u, a.GetBlobSize());
    EXPECT_EQ(0, AnyReports(log));
}

TEST_F(ArgumentTest, GettersConvertAfterTheirReports)
{
    struct Case
    {
        const char* name;
        Net_CArgument value;
        int32_t asInt;
        float asFloat;
        const char* intMessage; // report of Get_i32Value, null for none
        const char* intExpression;
        const char* floatMessage;
        const char* floatExpression;
    };
    const char* intWrong = "arg.m_eType==i32t || arg.m_eType==eNoType";
    const char* floatWrong = "arg.m_eType==eNoType || arg.m_eType==f32t";
    std::vector<Case> cases;
    cases.push_back({"int", Int(7), 7, 7.0f, nullptr, nullptr, floatWrong, nullptr});
    cases.push_back({"float", Float(-2.7f), -2, -2.7f, intWrong, nullptr, nullptr, nullptr});
    cases.push_back({"text", Text("42abc"), 42, 42.0f, intWrong, nullptr, floatWrong, nullptr});
    cases.push_back({"float text", Text("2.5x"), 2, 2.5f, intWrong, nullptr, floatWrong, nullptr});
    cases.push_back({"null text", Text(nullptr), 0, 0.0f, intWrong, nullptr, floatWrong, nullptr});
    // Texts beyond the i32 range (a peer may send any) saturate.
    cases.push_back({"huge text", Text(" 99999999999"), INT32_MAX, 1e11f, intWrong, nullptr, floatWrong, nullptr});
    cases.push_back({"huge negative text", Text("-99999999999"), INT32_MIN, -1e11f, intWrong, nullptr, floatWrong,
                     nullptr});
    cases.push_back({"pointer", Pointer(9, 0), 0, 0.0f, intWrong, "arg.m_eType==f32t||arg.m_eType==szt", floatWrong,
                     "arg.m_eType==i32t||arg.m_eType==szt"});
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            twktest::CapturedLog log;
            EXPECT_EQ(c.asInt, c.value.Get_i32Value());
            EXPECT_EQ(c.intMessage ? 1 : 0, c.intMessage ? Reports(log, "wrong type ?", c.intMessage) : AnyReports(log));
            if (c.intExpression) {
                EXPECT_EQ(1, Reports(log, "Very bad type ?", c.intExpression));
            }
        }
        {
            twktest::CapturedLog log;
            EXPECT_FLOAT_EQ(c.asFloat, c.value.GetFloat());
            EXPECT_EQ(c.floatMessage ? 1 : 0,
                      c.floatMessage ? Reports(log, "wrong type ?", c.floatMessage) : AnyReports(log));
            if (c.floatExpression) {
                EXPECT_EQ(1, Reports(log, "Very bad type ?", c.floatExpression));
            }
        }
    }
}

TEST_F(ArgumentTest, FloatBeyondTheIntegerRangeSaturates)
{
    EXPECT_EQ(INT32_MAX, Float(1e20f).Get_i32Value());
    EXPECT_EQ(INT32_MIN, Float(-1e20f).Get_i32Value());
    Net_CArgument nan = Float(std::numeric_limits<float>::quiet_NaN());
    nan.CastToInt();
    EXPECT_EQ(0, nan.Get_i32Value());
}

TEST_F(ArgumentTest, SettersReportTypeChangesAndStoreTheValueAnyway)
{
    struct Case
    {
        const char* name;
        std::function<void(Net_CArgument&)> set;
        Net_EArgumentType tag;
        const char* message;
        const char* expression;
    };
    const std::vector<Case> cases = {
        {"int", [](Net_CArgument& a) { a.SetInt(5); }, i32t, "type change ?", "arg.m_eType==eNoType || arg.m_eType==i32t"},
        {"float", [](Net_CArgument& a) { a.SetFloat(1.5f); }, f32t, "type change ?",
         "arg.m_eType==eNoType || arg.m_eType==f32t"},
        {"dynamic", [](Net_CArgument& a) { a.SetDynamic(&a); }, dynamict, "type change ?",
         "arg.m_eType==eNoType || arg.m_eType==dynamict"},
        {"pointer", [](Net_CArgument& a) { a.SetPointer(3, 1); }, pointert, "type change ?",
         "arg.m_eType == eNoType || arg.m_eType == pointert"},
        {"string", [](Net_CArgument& a) { a.SetString("x"); }, szt, "wrong type ?",
         "arg.m_eType==eNoType||arg.m_eType==szt"},
        {"blob", [](Net_CArgument& a) { a.SetBlob("ab", 2); }, blobt, "Type argument change", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            twktest::CapturedLog log;
            Net_CArgument a;
            c.set(a);
            c.set(a); // same tag again: accepted
            EXPECT_EQ(c.tag, a.GetType());
            EXPECT_EQ(0, AnyReports(log));
        }
        {
            twktest::CapturedLog log;
            // A previous value of another type, owning a text, so a lost text would show under ASan.
            Net_CArgument a;
            if (c.tag == szt)
                a.SetBlob("zz", 2);
            else
                a.SetString("previous");
            c.set(a);
            EXPECT_EQ(c.tag, a.GetType());
            EXPECT_EQ(1, Reports(log, c.message, c.expression));
        }
    }
    Net_CArgument i;
    i.SetString("old");
    i.SetInt(-9);
    EXPECT_EQ(-9, i.Get_i32Value());
    Net_CArgument f;
    f.SetInt(1);
    f.SetFloat(0.25f);
    EXPECT_EQ(0.25f, f.GetFloat());
}

TEST_F(ArgumentTest, PointerKeepsTheLowSevenBitsOfItsKind)
{
    Net_CArgument a;
    a.arg.m_uiCount = 12;
    a.arg.m_bReference = 1;
    a.SetPointer(5, 0x83);
    EXPECT_EQ(pointert, a.GetType());
    EXPECT_EQ(5u, a.GetPointer());
    EXPECT_EQ(3u, a.GetKind());
    EXPECT_EQ(0u, a.GetCount());
    EXPECT_FALSE(a.IsReference());
}

TEST_F(ArgumentTest, NullTextFreesTheOldOneAndCopiesAsAnAllocatedEmptyText)
{
    Net_CArgument a;
    a.SetString("hello");
    a.SetString(nullptr);
    EXPECT_EQ(szt, a.GetType());
    EXPECT_EQ(nullptr, a.arg.m_szValue);
    EXPECT_STREQ("", a.GetString());
    Net_CArgument b;
    b.Copy(a);
    EXPECT_EQ(szt, b.GetType());
    ASSERT_NE(nullptr, b.arg.m_szValue);
    EXPECT_STREQ("", b.arg.m_szValue);
}

TEST_F(ArgumentTest, StringCopyAndSelfAssignmentKeepTheText)
{
    Net_CArgument a = Text("abc");
    std::string out;
    a.GetStringCopy(out);
    EXPECT_EQ("abc", out);
    a.Copy(a);
    EXPECT_STREQ("abc", a.GetString());
    a.SetString(a.GetString() + 1); // a text inside the old one
    EXPECT_STREQ("bc", a.GetString());
    Net_CArgument b = a;
    EXPECT_NE(a.arg.m_szValue, b.arg.m_szValue);
    EXPECT_STREQ("bc", b.GetString());
}

TEST_F(ArgumentTest, BlobReusesABlockOfTheSameSizeAndReplacesOtherwise)
{
    Net_CArgument a;
    a.SetBlob("abcd", 4);
    const uint8_t* first = a.GetBlobData();
    ASSERT_NE(nullptr, first);
    a.SetBlob("wxyz", 4);
    EXPECT_EQ(first, a.GetBlobData());
    EXPECT_EQ(0, std::memcmp("wxyz", a.GetBlobData(), 4));
    a.SetBlob("123456", 6);
    EXPECT_EQ(6u, a.GetBlobSize());
    EXPECT_EQ(0, std::memcmp("123456", a.GetBlobData(), 6));

    Net_CArgument copy;
    copy.Copy(a);
    EXPECT_NE(a.GetBlobData(), copy.GetBlobData());
    EXPECT_EQ(0, std::memcmp("123456", copy.GetBlobData(), 6));

    Net_CArgument empty;
    empty.arg.m_eType = blobt;
    EXPECT_EQ(0u, empty.GetBlobSize());
    EXPECT_EQ(nullptr, empty.GetBlobData());
}

TEST_F(ArgumentTest, BlobAccessorsReportOtherTags)
{
    twktest::CapturedLog log;
    Net_CArgument a = Int(3);
    EXPECT_EQ(nullptr, a.GetBlobData());
    EXPECT_EQ(0u, a.GetBlobSize());
    EXPECT_EQ(2, Reports(log, "Bad type argument", "false"));
}

TEST_F(ArgumentTest, DynamicIsSharedByCopiesAndNeverFreed)
{
    Net_CArgument block[3];
    block[1].SetInt(77);
    Net_CArgument a;
    a.SetDynamic(block);
    a.arg.m_uiCount = 3;
    a.arg.m_bReference = 1;
    {
        Net_CArgument b;
        b.Copy(a);
        EXPECT_EQ(block, b.GetDynamic());
        EXPECT_EQ(3u, b.GetCount());
        EXPECT_TRUE(b.IsReference());
    }
    a.Clear();
    EXPECT_EQ(77, block[1].Get_i32Value());
}

TEST_F(ArgumentTest, GetDynamicOfOtherTagsIsNullReportedOnlyWhenTheValueIsNotZero)
{
    twktest::CapturedLog log;
    EXPECT_EQ(nullptr, Int(0).GetDynamic());
    EXPECT_EQ(0, AnyReports(log));
    EXPECT_EQ(nullptr, Int(4).GetDynamic());
    EXPECT_EQ(1, Reports(log, "not a c Pointer value", "((arg.m_eType==dynamict)||(arg.m_i32Value==0))"));
    EXPECT_EQ(4u, Int(4).GetPointer()); // bytes 0-3 whatever the tag
    EXPECT_EQ(1, Reports(log, "wrong type ?", "arg.m_eType==eNoType||arg.m_eType==pointert"));
}

TEST_F(ArgumentTest, CopyByTag)
{
    Net_CArgument p = Pointer(11, 6);
    p.arg.m_bReference = 1;
    Net_CArgument q;
    q.SetString("will be freed");
    q.Copy(p);
    EXPECT_EQ(pointert, q.GetType());
    EXPECT_EQ(11u, q.GetPointer());
    EXPECT_EQ(6u, q.GetKind());
    EXPECT_TRUE(q.IsReference());

    Net_CArgument tag8;
    tag8.arg.m_eType = 8;
    tag8.arg.m_u32Value = 99;
    q.Copy(tag8);
    EXPECT_EQ(8, q.arg.m_eType);
    EXPECT_EQ(99u, q.arg.m_u32Value);

    for (uint32_t tag : {6u, 9u, 200u})
    {
        Net_CArgument odd;
        odd.arg.m_eType = tag;
        odd.arg.m_u32Value = 1;
        Net_CArgument r = Int(5);
        r.Copy(odd);
        EXPECT_EQ(eNoType, r.GetType()) << tag;
        EXPECT_EQ(0u, r.arg.m_u64Value);
        EXPECT_EQ(127u, r.GetKind());
    }
}

TEST_F(ArgumentTest, MovingHandsTheTextOver)
{
    Net_CArgument a = Text("moved");
    const char* text = a.arg.m_szValue;
    Net_CArgument b(std::move(a));
    EXPECT_EQ(text, b.arg.m_szValue);
    EXPECT_EQ(eNoType, a.GetType());
    Net_CArgument c = Text("other");
    c = std::move(b);
    EXPECT_STREQ("moved", c.GetString());
}

TEST_F(ArgumentTest, CastsInPlace)
{
    twktest::CapturedLog log;
    Net_CArgument f = Float(-3.9f);
    f.CastToInt();
    EXPECT_EQ(i32t, f.GetType());
    EXPECT_EQ(-3, f.Get_i32Value());
    Net_CArgument i = Int(6);
    i.CastToInt();
    EXPECT_EQ(6, i.Get_i32Value());
    i.CastToFloat();
    EXPECT_EQ(f32t, i.GetType());
    EXPECT_EQ(6.0f, i.GetFloat());
    EXPECT_EQ(0, AnyReports(log));

    Net_CArgument none;
    none.CastToInt();
    EXPECT_EQ(i32t, none.GetType());
    EXPECT_EQ(0, none.Get_i32Value());
    EXPECT_EQ(1, Reports(log, "OMG: variable uninitialized, i dont know its type, how the fuck will i cast ?", "0"));

    Net_CArgument none2;
    none2.CastToFloat();
    Net_CArgument text = Text("5");
    text.CastToFloat();
    EXPECT_EQ(f32t, none2.GetType());
    EXPECT_EQ(0.0f, none2.GetFloat());
    EXPECT_EQ(f32t, text.GetType());
    EXPECT_EQ(0.0f, text.GetFloat());
    EXPECT_EQ(1, AnyReports(log));
}
