#pragma once

// Per-block parameter record of the effects chain, filled by the processor.
struct PelliskFxParameters
{
};

// The effects chain: tone shaper, chorus, upper width, dimension, atmosphere, delay,
// reverb and soft limiter, with tail tracking.
class PelliskFxEngine
{
public:
    void prepare(double sampleRate, int maxBlockSize);
    void reset();
    void process(float* left, float* right, int numSamples, const PelliskFxParameters& parameters);
    bool hasActiveTail() const;

private:
    double sampleRate = 44100.0;
};
