// Stage info: the record of each version, the 20 -> -1 conversion and the version written back.
#include "stage/ctregisterstreamables.h"
#include "stage/ctstageinfo.h"
#include "stage/filestream.h"
#include "stage_bytes.h"

#include <gtest/gtest.h>

using stagetest::Bytes;

namespace
{
Bytes InfoRecord(uint16_t _uVersion, int32_t _iInfoC)
{
    Bytes b;
    b.Header(_uVersion).Str("A").Str("B").I32(_iInfoC).I32(4);
    if (_uVersion >= 1)
        b.I32(5).I32(6).U8(1).U32(7).U32(9);
    if (_uVersion >= 2)
        b.I32(10).F32(11.5f).I32(12).F32(13.5f);
    return b;
}

}

TEST(CTStageInfo, EachVersionLoadsItsParts)
{
    struct Case
    {
        uint16_t uVersion;
        int32_t iStoredC;
        int32_t iLoadedC;
    };
    const Case cases[] = {{0, 20, -1}, {1, 20, -1}, {2, 20, -1}, {3, 20, 20}, {2, 21, 21}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.uVersion);
        const Bytes record = InfoRecord(c.uVersion, c.iStoredC);
        FileStream stream;
        stream.Write(record.Data().data(), static_cast<uint32_t>(record.Size()));
        CTStageInfo info;
        info.m_uRecordOffset = 0;
        EXPECT_EQ(info.Load(stream), c.uVersion);
        EXPECT_FALSE(stream.HasFailed());
        EXPECT_EQ(stream.TellRead(), record.Size());
        EXPECT_EQ(info.strInfoB, "B");
        EXPECT_EQ(info.iInfoC, c.iLoadedC);
        EXPECT_EQ(info.iInfoD, 4);
        EXPECT_EQ(info.iInfoE, c.uVersion >= 1 ? 5 : 0);
        EXPECT_EQ(info.bInfoH, c.uVersion >= 1 ? 1 : 0);
        EXPECT_EQ(info.iInfoI, c.uVersion >= 1 ? 9u : 0u);
        EXPECT_EQ(info.iInfoJ, c.uVersion >= 2 ? 10 : -1);
        EXPECT_EQ(info.fInfoM, c.uVersion >= 2 ? 13.5f : -1.0f);

        // Written back at the version it was loaded with; version 0 becomes 3.
        FileStream out;
        info.m_uRecordOffset = 0;
        info.Save(out);
        const uint16_t written = c.uVersion == 0 ? 3 : c.uVersion;
        Bytes expected;
        expected.Header(written).Str("A").Str("B").I32(c.iLoadedC).I32(4);
        if (written >= 1)
            expected.I32(c.uVersion >= 1 ? 5 : 0).I32(c.uVersion >= 1 ? 6 : 0).U8(c.uVersion >= 1 ? 1 : 0)
                .U32(c.uVersion >= 1 ? 7 : 0).U32(c.uVersion >= 1 ? 9 : 0);
        if (written >= 2)
            expected.I32(c.uVersion >= 2 ? 10 : -1).F32(c.uVersion >= 2 ? 11.5f : -1.0f).I32(c.uVersion >= 2 ? 12 : -1)
                .F32(c.uVersion >= 2 ? 13.5f : -1.0f);
        EXPECT_EQ(out.GetContents(), expected.Data());
    }
}

TEST(CTStageInfo, NewRecordSavesAllThirteenFieldsAtVersionThree)
{
    CTSmartPointer<CTStageInfo> info;
    CTEnsureStageInfo(info);
    ASSERT_TRUE(info);
    CTStageInfo* first = info.Get();
    CTEnsureStageInfo(info);
    EXPECT_EQ(info.Get(), first);
    FileStream out;
    info->Save(out);
    EXPECT_EQ(out.GetContents(), Bytes().Header(3).Str("").Str("").I32(-1).I32(-1).I32(0).I32(0).U8(0).U32(0).U32(0)
                                 .I32(-1).F32(-1.0f).I32(-1).F32(-1.0f).Data());
}

TEST(CTStageInfo, UnknownVersionAndShortRecordAreRefused)
{
    for (const Bytes& record : {Bytes().Header(4).Str("").Str("").I32(0).I32(0), Bytes().Header(2).Str("A").Str("B").I32(0)})
    {
        FileStream stream;
        stream.Write(record.Data().data(), static_cast<uint32_t>(record.Size()));
        CTStageInfo info;
        info.Load(stream);
        EXPECT_TRUE(stream.HasFailed());
    }
}
