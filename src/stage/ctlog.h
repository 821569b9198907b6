#pragma once
// Log lines of the stage layer. They go to the callback the program installs (the game installs
// one that discards them); with none installed they are dropped. Tests install a recorder.
#include <string>

using CTLogCallback = void (*)(int _iLevel, const std::string& _sText, void* _pContext);

// Installs a callback (null: none); gives the previous one back through the out arguments.
void CTSetLogCallback(CTLogCallback _pfCallback, void* _pContext, CTLogCallback* _ppfPrevious = nullptr,
                      void** _ppPreviousContext = nullptr);
void CTLog(const std::string& _sText, int _iLevel = 0);
