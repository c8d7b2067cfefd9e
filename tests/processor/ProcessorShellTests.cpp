#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST(ProcessorShell, AnswersItsIdentity)
{
    TalvaneVeskAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Talvane Vesk");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 100.0);
}
