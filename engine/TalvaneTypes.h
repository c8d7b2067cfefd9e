#pragma once

// Choice enumerations shared by the processor, the engines, the presets and the editor.
// The numeric values are the choice indices that hosts, states and preset files store:
// they never change.

enum class PerformanceMode : int
{
    full = 0,
    optimal = 1,
    cpuSaver = 2,
    ultraSaver = 3
};

enum class MatrixSource : int
{
    off = 0,
    lfo1,
    lfo2,
    lfo3,
    random1,
    random2,
    motionEnv1,
    motionEnv2,
    motionEnv3,
    motionEnv4,
    modWheel,
    aftertouch
};

enum class FilterRouting : int
{
    serial = 0,
    parallel = 1,
    split = 2
};

enum class FilterModel : int
{
    silk = 0,
    ladder = 1,
    ripple = 2
};

enum class FilterMode : int
{
    lowPass = 0,
    bandPass = 1,
    highPass = 2,
    notch = 3
};

enum class FilterSlope : int
{
    slope12dB = 0,
    slope24dB = 1
};

enum class LfoShape : int
{
    sine = 0,
    triangle = 1,
    saw = 2,
    stepped = 3
};

enum class DelayType : int
{
    stereo = 0,
    tape,
    pingPong,
    diffuse,
    dub,
    cloud
};

enum class ReverbType : int
{
    room = 0,
    chamber,
    hall,
    plate,
    cathedral,
    cloud
};

enum class VeskCore : int
{
    subSeed = 0,
    deepLine,
    darkPulse,
    veskBody,
    growlCore,
    abyssal,
    otherworld
};
