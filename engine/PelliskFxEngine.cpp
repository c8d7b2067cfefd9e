#include "engine/PelliskFxEngine.h"

void PelliskFxEngine::prepare(double newSampleRate, int)
{
    sampleRate = newSampleRate > 8000.0 ? newSampleRate : 8000.0;
    reset();
}

void PelliskFxEngine::reset() {}

void PelliskFxEngine::process(float*, float*, int, const PelliskFxParameters&) {}

bool PelliskFxEngine::hasActiveTail() const
{
    return false;
}
