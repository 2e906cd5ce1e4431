#pragma once
// A drive folder and registry of its own for each test; c:\zqx\ is the
// installation folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

class PlxDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kyv_plx_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "drives" / "c" / "zqx" / "cad");
        std::filesystem::create_directories(m_root / "drives" / "c" / "zqx" / "data");
        std::filesystem::create_directories(m_root / "drives" / "c" / "zqx" / "log");
        std::filesystem::create_directories(m_root / "registry");
        setenv("KYV_DRIVES", (m_root / "drives").c_str(), 1);
        setenv("KYV_REGISTRY", (m_root / "registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path Installed(const std::string& relative) const
    {
        return m_root / "drives" / "c" / "zqx" / relative;
    }
    void WriteInstalled(const std::string& relative, const std::string& text) const
    {
        std::ofstream stream(Installed(relative), std::ios::binary);
        stream << text;
    }
    std::string ReadInstalled(const std::string& relative) const
    {
        std::ifstream stream(Installed(relative), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_root;
};
