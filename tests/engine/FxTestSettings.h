#pragma once

#include "engine/PelliskFxEngine.h"

// Every effect switched on at full amount and full mix, in the given performance mode.
inline PelliskFxParameters everyEffectFullyOn(int performanceMode)
{
    PelliskFxParameters p;
    p.chorus = p.upperWidthFx = p.dimension = p.delayEnabled = p.reverb = p.sparkleGlowEnabled = true;
    p.chorusAmount = p.upperWidthFxAmount = p.dimensionAmount = p.reverbAmount = 1.0f;
    p.sparkleAmount = p.glowAmount = 1.0f;
    p.chorusMix = p.upperWidthFxMix = p.dimensionMix = p.delayMix = p.reverbMix = 1.0f;
    p.sparkleMix = p.glowMix = 1.0f;
    p.performanceMode = performanceMode;
    return p;
}
