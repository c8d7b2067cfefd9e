/*
 * Reads the module's VST3 factory straight from the loaded binary through rawvst3::LoadedModule,
 * bypassing JUCE's hosting, and checks what a scanner would see. The first test reads vendor data
 * from IPluginFactory, then queries IPluginFactory2 for the two classes' extended info. The second
 * creates the audio component from the factory, asks it for the joining interface and checks the
 * controller class it names. The class IDs are built here with INLINE_UID from fixed words plus
 * two four-character codes, and each test loads its own module and holds interfaces in Released
 * wrappers.
 */
#include "host/RawVst3.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>

// Reads the module's VST3 factory directly, as a host's scanner does, without JUCE's hosting
// layer in between.
namespace
{
using namespace Steinberg;

// Packs four characters big-endian, first character in the high byte: "ABCD" gives 0x41424344.
// Going through uint8 keeps a character above 127 from sign-extending into the higher bytes.
constexpr uint32 fourCharCode(const char (&code)[5])
{
    return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) | (uint32(uint8(code[2])) << 8) |
           uint32(uint8(code[3]));
}

constexpr auto manufacturerCode = fourCharCode("Manu");
constexpr auto pluginCode = fourCharCode("Tvsk");
// These IDs must match the plug-in's byte for byte, since every comparison below goes through
// sameID.
const TUID audioComponentID = INLINE_UID(0xABCDEF01, 0x9182FAEB, manufacturerCode, pluginCode);
const TUID editControllerID = INLINE_UID(0xABCDEF01, 0x1234ABCD, manufacturerCode, pluginCode);
// Never listed by the factory; it is only reachable by querying the created audio component.
const TUID joiningInterfaceID = INLINE_UID(0x0101ABAB, 0xABCDEF01, manufacturerCode, pluginCode);

using rawvst3::LoadedModule;
using rawvst3::Released;
using rawvst3::sameID;
} // namespace

TEST(ModuleFactory, DescribesVendorAndBothClassesOfTheInstrument)
{
    LoadedModule module;
    // If the module fails to load or enter, the failure message names the module path that was
    // tried.
    ASSERT_TRUE(module.isEntered()) << hosted::moduleFile().getFullPathName();
    Released<IPluginFactory> factory{module.factory()};
    ASSERT_NE(factory.pointer, nullptr);

    PFactoryInfo info{};
    ASSERT_EQ(factory.pointer->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Pellisk Audio");
    EXPECT_STRNE(info.url, "");
    EXPECT_STREQ(info.email, "");
    // Compared exactly, so any other flag set alongside kUnicode fails the test.
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    Released<IPluginFactory2> factory2;
    // IPluginFactory2 is needed for getClassInfo2, which adds subcategories, vendor, version and
    // SDK version to the basic class info.
    ASSERT_EQ(
        factory.pointer->queryInterface(IPluginFactory2_iid, reinterpret_cast<void**>(&factory2.pointer)),
        kResultOk);
    ASSERT_EQ(factory2.pointer->countClasses(), 2);

    struct Expected
    {
        const TUID& cid;
        const char* category;
    };
    // The factory must list the classes in this order: the audio component at index 0 and the
    // controller at index 1.
    const Expected classes[] = {{audioComponentID, "Audio Module Class"},
                                {editControllerID, "Component Controller Class"}};
    for (int index = 0; index < 2; ++index)
    {
        PClassInfo2 classInfo{};
        ASSERT_EQ(factory2.pointer->getClassInfo2(index, &classInfo), kResultOk);
        // Labels any failure below with the category actually reported, so a swapped order shows
        // which class was found.
        SCOPED_TRACE(classInfo.category);
        EXPECT_TRUE(sameID(classInfo.cid, classes[index].cid));
        EXPECT_STREQ(classInfo.category, classes[index].category);
        EXPECT_STREQ(classInfo.name, "Talvane Vesk");
        EXPECT_STREQ(classInfo.subCategories, "Instrument|Synth");
        EXPECT_STREQ(classInfo.vendor, "Pellisk Audio");
        EXPECT_STREQ(classInfo.version, "1.0.2");
        EXPECT_STREQ(classInfo.sdkVersion, "VST 3.8.0");
        EXPECT_EQ(classInfo.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ(classInfo.classFlags, 2u);
    }
}

TEST(ModuleFactory, AudioComponentCarriesTheFrameworksJoiningInterface)
{
    LoadedModule module;
    ASSERT_TRUE(module.isEntered());
    auto* factory = module.factory();
    ASSERT_NE(factory, nullptr);

    Released<Vst::IComponent> component;
    ASSERT_EQ(factory->createInstance(audioComponentID, Vst::IComponent_iid,
                                      reinterpret_cast<void**>(&component.pointer)),
              kResultOk);
    ASSERT_NE(component.pointer, nullptr);

    Released<FUnknown> joining;
    EXPECT_EQ(
        component.pointer->queryInterface(joiningInterfaceID, reinterpret_cast<void**>(&joining.pointer)),
        kResultOk);
    EXPECT_NE(joining.pointer, nullptr);

    // The component must name the same controller class the factory lists second.
    TUID controllerID{};
    ASSERT_EQ(component.pointer->getControllerClassId(controllerID), kResultOk);
    EXPECT_TRUE(sameID(controllerID, editControllerID));
}
