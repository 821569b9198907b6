#include "manager/gm2_cgameprocess.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"

GM2_CGameProcess::GM2_CGameProcess(GM2_CAbstractGameManager* _poManager)
    : m_poManager(_poManager), m_poDatabase(_poManager ? _poManager->m_poDatabase : nullptr)
{
}

GM2_CGameProcess::~GM2_CGameProcess() = default;

void GM2_CGameProcess::NotifyLoadGame()
{
    m_bInit = 1;
}

void GM2_CGameProcess::NotifySaveDbServer()
{
}

bool GM2_CGameProcess::m_fn_bIsReady(const GM2_CGameProcess* _poProcess)
{
    if (_poProcess == nullptr)
        return false;
    TWK_ASSERT_AS(2, _poProcess->m_bInit != 0, "m_bInit",
                  String_Printf("Process %s not initialized", _poProcess->m_sName.c_str()));
    return _poProcess->m_bInit != 0;
}

void GM2_CGameProcess::m_fn_vLogStart() const
{
    Log::SetLineEnabled(true);
    Log::WriteLine(String_Printf("starting process '%s'...", m_sName.c_str()));
}

void GM2_CGameProcess::m_fn_vLogEnd() const
{
    Log::SetLineEnabled(true);
    Log::WriteLine(String_Printf("process '%s' has ended", m_sName.c_str()));
}
