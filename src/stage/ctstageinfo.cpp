#include "stage/ctstageinfo.h"

#include "foundation/strings.h"

CT_DEFINE_CLASS_RECORD(CTStageInfo)
CT_DEFINE_INSTANCE_COUNTER(CTStageInfo)

bool CTStageInfo::WalkFields(CTFieldArchive& _a)
{
    _a.Field("strInfoA", strInfoA);
    _a.Field("strInfoB", strInfoB);
    _a.Field("iInfoC", iInfoC);
    _a.Field("iInfoD", iInfoD);
    _a.Field("iInfoE", iInfoE, 1);
    _a.Field("iInfoF", iInfoF, 1);
    _a.Field("bInfoH", bInfoH, 1);
    _a.Field("iInfoG", iInfoG, 1);
    _a.Field("iInfoI", iInfoI, 1);
    _a.Field("iInfoJ", iInfoJ, 2);
    _a.Field("fInfoK", fInfoK, 2);
    _a.Field("iInfoL", iInfoL, 2);
    _a.Field("fInfoM", fInfoM, 2);
    return true;
}

void CTStageInfo::Save(CTStream& _oStream)
{
    if (m_uVersion == 0)
        m_uVersion = CURRENT_VERSION;
    CTStreamable::Save(_oStream);
    CTFieldStreamWriter writer(_oStream, m_uVersion);
    WalkFields(writer);
}

uint16_t CTStageInfo::Load(CTStream& _oStream)
{
    const uint16_t version = CTStreamable::Load(_oStream);
    if (version > CURRENT_VERSION)
    {
        _oStream.Fail(String_Printf("CTStageInfo record of unknown version %u", version));
        return version;
    }
    CTFieldStreamReader reader(_oStream, version);
    WalkFields(reader);
    if (version < 3 && iInfoC == 20)
        iInfoC = -1;
    return version;
}

void CTEnsureStageInfo(CTSmartPointer<CTStageInfo>& _oSlot)
{
    if (!_oSlot)
        _oSlot = new CTStageInfo();
}
