// The version resource of the Windows module, read back the way Windows reads it for the
// file's Properties dialog and for installers. Windows builds only.
#ifdef _WIN32

#include "host/HostedPlugin.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

namespace
{
// Each test reads the module's whole version block fresh in SetUp; fixedInfo() and string() then
// query that copy in memory with VerQueryValueW.
class ModuleVersionResource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto path = hosted::moduleFile().getFullPathName();
        DWORD ignored = 0;
        // The size comes first because GetFileVersionInfoW needs a buffer at least that large. A
        // size of 0 means there is no version resource, and the fatal assertion ends SetUp so the
        // test body does not run on an empty block.
        const auto size = GetFileVersionInfoSizeW(path.toWideCharPointer(), &ignored);
        ASSERT_GT(size, 0u) << "no version resource in " << path;
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.toWideCharPointer(), 0, size, block.data()));
    }

    const VS_FIXEDFILEINFO* fixedInfo()
    {
        void* value = nullptr;
        UINT length = 0;
        // The root path gives the fixed binary record. A reply shorter than that record is treated
        // as absent.
        if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    // A string in the first language the resource lists, as Explorer looks it up.
    juce::String string(const char* name)
    {
        void* value = nullptr;
        UINT length = 0;
        // The translation table holds pairs of WORDs, language then code page. Fewer than 4 bytes
        // means not even one pair. The marker strings returned instead make the EXPECT_EQ failure
        // say what was missing.
        if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
            return "<no translation table>";
        const auto* translation = static_cast<const WORD*>(value);
        char key[128];
        std::snprintf(key, sizeof(key), "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1],
                      name);
        if (!VerQueryValueW(block.data(), juce::String(key).toWideCharPointer(), &value, &length))
            return "<missing>";
        // The value points into block, so it is copied into a juce::String here.
        return juce::String(static_cast<const wchar_t*>(value));
    }

    std::vector<unsigned char> block;
};

TEST_F(ModuleVersionResource, FileVersionIsOneZeroTwoZero)
{
    const auto* info = fixedInfo();
    ASSERT_NE(info, nullptr);
    // The signature is checked first, so a misread record fails here rather than on the version
    // fields.
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    // The four 16-bit parts of the file version, from high to low, must read 1.0.2.0.
    EXPECT_EQ(HIWORD(info->dwFileVersionMS), 1u);
    EXPECT_EQ(LOWORD(info->dwFileVersionMS), 0u);
    EXPECT_EQ(HIWORD(info->dwFileVersionLS), 2u);
    EXPECT_EQ(LOWORD(info->dwFileVersionLS), 0u);
    EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(ModuleVersionResource, StringsNameTheCompanyProductAndVersion)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"CompanyName", "Pellisk Audio"},    {"ProductName", "Talvane Vesk"},
        {"FileDescription", "Talvane Vesk"}, {"FileVersion", "1.0.2"},
        {"ProductVersion", "1.0.2"},
    };
    // Each failure carries the field name, so a mismatch names the string it came from.
    for (const auto& c : cases)
        EXPECT_EQ(string(c.name), juce::String(c.expected)) << c.name;
}
} // namespace

#endif
