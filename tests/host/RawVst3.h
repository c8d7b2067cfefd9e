#pragma once

// The plug-in driven through the bare VST3 interfaces, as a host that is not JUCE's drives it: the
// module opened with its entry call, the audio component and the edit controller made from its factory
// and connected to each other, process() called with parameter changes in and out, the state saved and
// restored through streams, and the view put in a window of the host's own. Each call is made on the
// thread the test makes it on, without JUCE's hosting layer marshalling it anywhere.

#include "host/HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <vector>

namespace rawvst3
{
using namespace Steinberg;

bool sameID(const TUID a, const TUID b);

// Opens the module with its platform's entry call, and closes it again with the exit call.
class LoadedModule
{
public:
    LoadedModule();
    ~LoadedModule();

    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool isEntered() const { return entered; }
    IPluginFactory* factory();

private:
    juce::DynamicLibrary library;
    bool entered = false;
};

// One reference to an interface, released when it goes.
template <typename Interface> struct Released
{
    Released() = default;
    explicit Released(Interface* p) : pointer(p) {}
    ~Released()
    {
        if (pointer != nullptr)
            pointer->release();
    }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

    Interface* operator->() const { return pointer; }
    Interface* get() const { return pointer; }

    Interface* pointer = nullptr;
};

// Parameter values by VST3 ID, normalised.
using ParameterValues = std::map<Vst::ParamID, double>;

// An instance of the plug-in as a host holds it: component and controller initialised and connected,
// the stereo output active, processing 512-sample blocks at 48 kHz. Made and dropped on the thread that
// makes the object.
class Instance
{
public:
    explicit Instance(LoadedModule& module);
    ~Instance();

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool isReady() const { return ready; }

    Vst::IEditController& controller() const { return *controllerPointer.get(); }

    // The controller's program-change parameter, and the normalised value that chooses a program.
    Vst::ParamID programParameterID() const { return programParameter; }
    double programValue(int program) const;
    // The name of a program in the controller's program list; the index of a name, -1 when absent.
    juce::String programName(int program) const;
    int findProgram(const juce::String& name) const;

    // The VST3 ID of one of the instrument's own parameters.
    Vst::ParamID parameterIDOf(const char* parameterID) const;
    // What the controller holds for each of the instrument's own parameters (not the framework's
    // program, bypass and MIDI controller parameters): what a host's controls show.
    ParameterValues controllerValues() const;
    // A host's own control moved: the controller told, as hosts do for their own edits.
    void setControllerValue(Vst::ParamID id, double value) const;

    // One block, on an audio thread: the changes given come in at its start; what the plug-in reports
    // comes back, the last value of each parameter.
    ParameterValues process(const ParameterValues& inputChanges = {});
    // What a host does with what process() reported: its controls, and the controller, take it.
    void applyReported(const ParameterValues& reported) const;

    // The component's state, and a restore as a host does it when it opens a session: the component's
    // state, then the same bytes to the controller.
    juce::MemoryBlock saveState() const;
    void restoreState(const juce::MemoryBlock& state) const;

private:
    ParameterValues processOneBlock(const ParameterValues& inputChanges);

    Released<Vst::IComponent> componentPointer;
    Released<Vst::IEditController> controllerPointer;
    Released<Vst::IAudioProcessor> audioProcessor;
    Released<Vst::IConnectionPoint> componentConnection;
    Released<Vst::IConnectionPoint> controllerConnection;
    Vst::ParamID programParameter = Vst::kNoParamId;
    int programCount = 0;
    std::vector<Vst::ParamID> instrumentParameters;
    bool ready = false;
};

// The plug-in's state as its XML, without the framework's trailer, and back as state bytes.
std::unique_ptr<juce::XmlElement> stateXml(const juce::MemoryBlock& state);
juce::MemoryBlock stateBytes(const juce::XmlElement& xml);

// The plug-in's view in a window of the host's own at the top left of the screen, so that a point of
// the view at its design size is that point of the screen. On Linux the host's run loop is this
// process's JUCE message loop, which the test runs; the plug-in then takes that thread as its message
// thread, as it takes a host's GUI thread.
class OpenView
{
public:
    explicit OpenView(Instance& instance);
    ~OpenView();

    OpenView(const OpenView&) = delete;
    OpenView& operator=(const OpenView&) = delete;

    bool isOpen() const;
    void close();

private:
    class Frame;
    class Window;
    std::unique_ptr<Window> window;
    std::unique_ptr<Frame> frame;
    Released<IPlugView> view;
    bool attached = false;
};
} // namespace rawvst3
