#pragma once
// One numbered setting of the game, held by the options manager (coptionsmanager.h): an
// integer, float or text value with a minimum and a maximum, a snapshot for the options screen
// and listeners run on every change. Every value enters as text (files, presets, scripts, the
// console); conversions read like a formatted stream extraction: leading blanks skipped, the
// number ends at the first character that cannot continue it, no number gives 0, an integer
// beyond 32 bits gives the nearest limit.
//
// Setting a value never validates it: Validate() reports an option outside its bounds (stored
// in either order) and Clamp() brings it back inside. Setting the same value again notifies
// again: the changed flag is set, the listeners run in ascending key order with the value as
// text, then the manager mirrors the option (cOptionsManager::OnOptionChanged).
#include "net/net_cargument.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class cOptionsManager;

// A listener receives the manager and the option's value as GetValueAsString renders it.
using OptionListener = std::function<void(cOptionsManager*, std::string)>;

class cOption
{
public:
    cOption(cOptionsManager* _poManager, std::string _sName);
    virtual ~cOption() = default;
    cOption(const cOption&) = delete;
    cOption& operator=(const cOption&) = delete;

    virtual void SetLimitFromString(bool _bMax, const std::string& _sText) = 0;
    // Converts, stores and notifies.
    virtual void SetValueFromString(const std::string& _sText) = 0;
    // True inside the bounds; otherwise reports "c...Option::Validate %s failed".
    virtual bool Validate() { return true; }
    virtual bool IsModified() const = 0;
    // Brings a value outside the bounds to the nearest bound, without notification; true when
    // the value changed.
    virtual bool Clamp() { return false; }

    void SetValueFromInt(int32_t _iValue);
    std::string GetValueAsString() const;
    // "Option_Graph_Shadow" gives SHADOW, "Option_Sound_FX" SOUND_FX, other names in capitals.
    std::string GetShortName() const;
    void NotifyChanged();
    // Inserts the listener unless the key holds one already.
    void AddListener(int32_t _iKey, OptionListener _pfnListener);

    const std::string& GetName() const { return m_sName; }
    int32_t GetChangedFlag() const { return m_iChanged; }
    const Net_CArgument& GetValue() const { return m_oValue; }
    const Net_CArgument& GetMinimum() const { return m_oMinimum; }
    const Net_CArgument& GetMaximum() const { return m_oMaximum; }
    // The options screen's snapshot: taken when an edit begins, restored when it is cancelled
    // (restoring runs no listener and leaves the changed flag alone).
    void TakeSnapshot() { m_oSnapshot = m_oValue; }
    void RestoreSnapshot() { m_oValue = m_oSnapshot; }

protected:
    cOptionsManager* m_poManager;
    int32_t m_iChanged = 0;
    std::string m_sName;
    Net_CArgument m_oValue;
    Net_CArgument m_oSnapshot;
    Net_CArgument m_oMinimum;
    Net_CArgument m_oMaximum;
    std::map<int32_t, OptionListener> m_mapListeners;
};

class cIntOption final : public cOption
{
public:
    cIntOption(cOptionsManager* _poManager, std::string _sName, const std::string& _sMin, const std::string& _sMax);
    void SetLimitFromString(bool _bMax, const std::string& _sText) override;
    void SetValueFromString(const std::string& _sText) override;
    bool Validate() override;
    bool IsModified() const override;
    bool Clamp() override;
};

class cFloatOption final : public cOption
{
public:
    cFloatOption(cOptionsManager* _poManager, std::string _sName, const std::string& _sMin, const std::string& _sMax);
    void SetLimitFromString(bool _bMax, const std::string& _sText) override;
    void SetValueFromString(const std::string& _sText) override;
    bool Validate() override;
    bool IsModified() const override;
    bool Clamp() override;
};

class cStringOption final : public cOption
{
public:
    cStringOption(cOptionsManager* _poManager, std::string _sName, const std::string& _sMin, const std::string& _sMax);
    void SetLimitFromString(bool _bMax, const std::string& _sText) override;
    void SetValueFromString(const std::string& _sText) override;
    bool IsModified() const override;
};

// The stream-extraction conversions of option texts.
int32_t Option_TextToInt(const std::string& _sText);
float Option_TextToFloat(const std::string& _sText);
