#pragma once
// Fixture of the file and memory tests: a captured log, recorded error boxes and a fresh
// temporary folder as the base folder of the file layer.
#include "foundation/file_folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class FileTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_poLog = std::make_unique<twktest::CapturedLog>();
        File_SetBaseDirectory(m_oDir.Path().c_str());
    }
    void TearDown() override
    {
        m_poLog.reset();
        File_ResetForTests();
        twktest::ResetFoundationState();
    }
    std::string PathOf(const std::string& name) const { return m_oDir.File(name); }
    bool Logged(const std::string& text) const { return m_poLog->Contains(text); }

    twktest::TempDir m_oDir;
    twktest::RecordingNotifier m_oNotifier;
    std::unique_ptr<twktest::CapturedLog> m_poLog;
};
