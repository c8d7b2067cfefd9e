/*
 * Implements a minimal VST3 host without JUCE's hosting layer. LoadedModule opens the module
 * binary and calls its platform entry and exit functions. Instance builds the audio component and
 * edit controller from the factory, connects them, seeds the controller from the component's state
 * and prepares 48 kHz processing in 512-sample blocks. process, saveState and restoreState then
 * drive it as a host would. The host-side objects (memory stream, parameter queues, view frame)
 * count references without ever deleting themselves, since they live on the stack or in their
 * owner. OpenView hosts the editor in a desktop window and, on Linux, routes the plug-in's
 * descriptors and timers into JUCE's message loop.
 */
#include "host/RawVst3.h"

#include <atomic>
#include <cstring>
#include <thread>

// The VST3 interfaces have no virtual destructors: their objects are released, never deleted through
// them, and these host objects are not deleted through them either.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor")

namespace rawvst3
{
namespace
{
// The host's own objects live on the stack or in their owner; the plug-in's references to them only
// count, they never delete.
class HostObjectCount
{
public:
    // Returns the new count, as addRef and release must; reaching zero does nothing.
    uint32 add() { return ++count; }
    uint32 release() { return --count; }

private:
    // Starts at 1 for the owner's own reference, so the plug-in's add/release pairs never bring it
    // to zero.
    std::atomic<uint32> count{1};
};

// Answers a query for any of the given interfaces with `self`.
tresult answerQuery(const TUID asked, void** object, FUnknown* self,
                    std::initializer_list<const char*> offered)
{
    // Takes the first offered ID that matches byte for byte, and adds a reference before handing
    // the pointer out, as a caller will release it.
    for (const auto* id : offered)
        if (sameID(asked, id))
        {
            self->addRef();
            *object = self;
            return kResultOk;
        }
    *object = nullptr;
    // A failed query still writes null, so the caller never sees a stale pointer.
    return kNoInterface;
}

// A stream over bytes in memory, as hosts hand states to plug-ins.
class MemoryStream final : public IBStream
{
public:
    MemoryStream() = default;
    // Reading starts at the beginning of the given bytes, because position begins at 0.
    explicit MemoryStream(const juce::MemoryBlock& initial) : bytes(initial), size(initial.getSize()) {}

    // Copies only the first size bytes, i.e. up to the furthest point written or loaded.
    juce::MemoryBlock contents() const { return {bytes.getData(), size}; }

    tresult PLUGIN_API queryInterface(const TUID asked, void** object) override
    {
        return answerQuery(asked, object, this, {FUnknown_iid, IBStream_iid});
    }
    uint32 PLUGIN_API addRef() override { return references.add(); }
    uint32 PLUGIN_API release() override { return references.release(); }

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Clamps to what remains, and a negative request reads nothing: with size 10 and position
        // 8, a 5-byte read copies 2 and still returns kResultOk. seek keeps position at or below
        // size, so the subtraction cannot wrap.
        const auto count =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(0, numBytes)), size - position);
        std::memcpy(buffer, static_cast<const char*>(bytes.getData()) + position, count);
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32>(count);
        return kResultOk;
    }

    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto count = static_cast<std::size_t>(std::max(0, numBytes));
        // Grows the buffer while keeping its bytes, so a write after seeking back overwrites in
        // place and a write at the end appends.
        if (position + count > bytes.getSize())
            bytes.setSize(position + count, true);
        std::memcpy(static_cast<char*>(bytes.getData()) + position, buffer, count);
        position += count;
        // size only ever grows: a write in the middle leaves the end where it was.
        size = std::max(size, position);
        if (numBytesWritten != nullptr)
            *numBytesWritten = static_cast<int32>(count);
        return kResultOk;
    }

    tresult PLUGIN_API seek(int64 offset, int32 mode, int64* result) override
    {
        // Any mode other than current or end counts as from-start. With size 10 and position 4,
        // seek(-6, kIBSeekCur) targets -2 and is rejected; seeking past the end is rejected as
        // well.
        const auto base = mode == kIBSeekCur   ? static_cast<int64>(position)
                          : mode == kIBSeekEnd ? static_cast<int64>(size)
                                               : 0;
        const auto target = base + offset;
        if (target < 0 || target > static_cast<int64>(size))
            return kInvalidArgument;
        position = static_cast<std::size_t>(target);
        if (result != nullptr)
            *result = target;
        return kResultOk;
    }

    tresult PLUGIN_API tell(int64* result) override
    {
        if (result == nullptr)
            return kInvalidArgument;
        *result = static_cast<int64>(position);
        return kResultOk;
    }

private:
    HostObjectCount references;
    juce::MemoryBlock bytes;
    std::size_t size = 0;
    std::size_t position = 0;
};

// Holds one parameter's points in the order they were added, without sorting them by offset or
// merging repeats.
class ParameterQueue final : public Vst::IParamValueQueue
{
public:
    explicit ParameterQueue(Vst::ParamID parameterID) : id(parameterID) {}

    tresult PLUGIN_API queryInterface(const TUID asked, void** object) override
    {
        return answerQuery(asked, object, this, {FUnknown_iid, Vst::IParamValueQueue_iid});
    }
    uint32 PLUGIN_API addRef() override { return references.add(); }
    uint32 PLUGIN_API release() override { return references.release(); }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(points.size()); }

    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kInvalidArgument;
        sampleOffset = points[static_cast<std::size_t>(index)].first;
        value = points[static_cast<std::size_t>(index)].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        // The new point's index is the count before appending.
        index = getPointCount();
        points.emplace_back(sampleOffset, value);
        return kResultTrue;
    }

    // -1 marks a queue without points, which lies outside the normalized 0 to 1 range.
    double lastValue() const { return points.empty() ? -1.0 : points.back().second; }

private:
    HostObjectCount references;
    const Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

// Owns one queue per parameter ID and hands the plug-in raw pointers that stay valid as long as
// this object does.
class ParameterChanges final : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface(const TUID asked, void** object) override
    {
        return answerQuery(asked, object, this, {FUnknown_iid, Vst::IParameterChanges_iid});
    }
    uint32 PLUGIN_API addRef() override { return references.add(); }
    uint32 PLUGIN_API release() override { return references.release(); }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<std::size_t>(index)].get()
                                                         : nullptr;
    }

    // A repeated ID gets its existing queue back, so each parameter has exactly one queue however
    // often it is added.
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, int32& index) override
    {
        for (std::size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->getParameterId() == id)
            {
                index = static_cast<int32>(i);
                return queues[i].get();
            }
        index = getParameterCount();
        queues.push_back(std::make_unique<ParameterQueue>(id));
        return queues.back().get();
    }

    // Reduces each queue to its final point, e.g. points 0.2 then 0.7 for one ID give 0.7.
    ParameterValues lastValues() const
    {
        ParameterValues values;
        for (const auto& queue : queues)
            values[queue->getParameterId()] = queue->lastValue();
        return values;
    }

private:
    HostObjectCount references;
    std::vector<std::unique_ptr<ParameterQueue>> queues;
};

// Vst::String128 holds UTF-16 text, read up to its terminator.
juce::String fromVstString(const Vst::String128 text)
{
    return juce::String(
        juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
}

// True only if the object exists, the query succeeds and it actually wrote a pointer, which `into`
// then holds.
template <typename Interface> bool queryInto(FUnknown* object, const TUID iid, Released<Interface>& into)
{
    return object != nullptr &&
           object->queryInterface(iid, reinterpret_cast<void**>(&into.pointer)) == kResultOk &&
           into.pointer != nullptr;
}

// Shared by setupProcessing and processOneBlock, so the block size promised in setup is never
// exceeded.
constexpr int32 blockSize = 512;
} // namespace

// TUIDs are 16 raw bytes, so IDs are compared byte for byte.
bool sameID(const TUID a, const TUID b)
{
    return std::memcmp(a, b, sizeof(TUID)) == 0;
}

// Opens the module binary; without it nothing is entered.
LoadedModule::LoadedModule()
{
    if (!library.open(hosted::moduleFile().getFullPathName()))
        return;
#if JUCE_WINDOWS
    using Entry = bool (*)();
    // The Windows entry point takes no arguments, while the Linux one below is handed the
    // library's native handle.
    auto entry = reinterpret_cast<Entry>(library.getFunction("InitDll"));
    entered = entry != nullptr && entry();
#else
    using Entry = bool (*)(void*);
    auto entry = reinterpret_cast<Entry>(library.getFunction("ModuleEntry"));
    entered = entry != nullptr && entry(library.getNativeHandle());
#endif
}

// Exit is called only after a successful entry, pairing the two.
LoadedModule::~LoadedModule()
{
    if (!entered)
        return;
    using Exit = bool (*)();
#if JUCE_WINDOWS
    auto exit = reinterpret_cast<Exit>(library.getFunction("ExitDll"));
#else
    auto exit = reinterpret_cast<Exit>(library.getFunction("ModuleExit"));
#endif
    if (exit != nullptr)
        exit();
}

// Looks the symbol up on every call; a module without GetPluginFactory yields null. The caller
// holds the returned reference.
IPluginFactory* LoadedModule::factory()
{
    using GetFactory = IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory>(library.getFunction("GetPluginFactory"));
    return getFactory == nullptr ? nullptr : getFactory();
}

// Every step below returns early on failure, leaving ready unset, so a partly built instance still
// destructs through the null checks in the destructor.
Instance::Instance(LoadedModule& module)
{
    if (!module.isEntered())
        return;
    Released<IPluginFactory> factory{module.factory()};
    if (factory.get() == nullptr)
        return;

    // Takes the first class whose category is the audio effect class and stops; the null check
    // after the loop catches both a missing class and a failed createInstance.
    for (int32 index = 0; index < factory->countClasses(); ++index)
    {
        PClassInfo info{};
        if (factory->getClassInfo(index, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0)
        {
            factory->createInstance(info.cid, Vst::IComponent_iid,
                                    reinterpret_cast<void**>(&componentPointer.pointer));
            break;
        }
    }
    if (componentPointer.get() == nullptr)
        return;

    TUID controllerClass{};
    if (componentPointer->getControllerClassId(controllerClass) != kResultOk ||
        factory->createInstance(controllerClass, Vst::IEditController_iid,
                                reinterpret_cast<void**>(&controllerPointer.pointer)) != kResultOk ||
        controllerPointer.get() == nullptr)
        return;

    // Both halves are initialized without a host context.
    if (componentPointer->initialize(nullptr) != kResultOk ||
        controllerPointer->initialize(nullptr) != kResultOk)
        return;
    // All three interfaces are required; missing any one stops setup before the halves are
    // connected.
    if (!queryInto(componentPointer.get(), Vst::IConnectionPoint_iid, componentConnection) ||
        !queryInto(controllerPointer.get(), Vst::IConnectionPoint_iid, controllerConnection) ||
        !queryInto(componentPointer.get(), Vst::IAudioProcessor_iid, audioProcessor))
        return;
    // Connected both ways so each half can message the other.
    componentConnection->connect(controllerConnection.get());
    controllerConnection->connect(componentConnection.get());

    // A host starts the controller from the component's state.
    {
        // getState leaves the stream at its end, so it is rewound before the controller reads the
        // same bytes; without the seek the controller would read nothing.
        MemoryStream stream;
        componentPointer->getState(&stream);
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        controllerPointer->setComponentState(&stream);
    }

    // Sorts the controller's parameters: the program-change one gives the program count as
    // stepCount + 1 (stepCount 239 means 240 programs), and bypass and "MIDI CC " parameters are
    // left out, as hosted::isFrameworkParameter does on the JUCE side. If several carry the
    // program flag, the last one wins.
    for (int32 index = 0; index < controllerPointer->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        if (controllerPointer->getParameterInfo(index, info) != kResultOk)
            continue;
        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            programParameter = info.id;
            programCount = info.stepCount + 1;
        }
        else if ((info.flags & Vst::ParameterInfo::kIsBypass) == 0 &&
                 !fromVstString(info.title).startsWith("MIDI CC "))
        {
            instrumentParameters.push_back(info.id);
        }
    }

    // Realtime processing in 32-bit float, blockSize samples per block at 48 kHz.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockSize, 48000.0};
    // The steps run in this order and stop at the first failure; the instance also counts as not
    // ready if no program parameter was found.
    ready = audioProcessor->setupProcessing(setup) == kResultOk &&
            componentPointer->activateBus(Vst::kAudio, Vst::kOutput, 0, true) == kResultOk &&
            componentPointer->setActive(true) == kResultOk &&
            audioProcessor->setProcessing(true) == kResultOk && programParameter != Vst::kNoParamId;
}

// Tears down in the reverse order of setup: stop processing, deactivate, disconnect both
// directions, then terminate controller and component.
Instance::~Instance()
{
    if (audioProcessor.get() != nullptr)
    {
        audioProcessor->setProcessing(false);
        componentPointer->setActive(false);
    }
    if (componentConnection.get() != nullptr && controllerConnection.get() != nullptr)
    {
        componentConnection->disconnect(controllerConnection.get());
        controllerConnection->disconnect(componentConnection.get());
    }
    if (controllerPointer.get() != nullptr)
        controllerPointer->terminate();
    if (componentPointer.get() != nullptr)
        componentPointer->terminate();
}

// Maps a program to its normalized value: with 240 programs, program 239 gives 1.0 and program 120
// gives 120/239 ≈ 0.502. A count of 0 or 1 gives 0.
double Instance::programValue(int program) const
{
    return programCount > 1 ? static_cast<double>(program) / (programCount - 1) : 0.0;
}

// Uses the program parameter's ID as the program list ID; any failure gives an empty name.
juce::String Instance::programName(int program) const
{
    Released<Vst::IUnitInfo> units;
    Vst::String128 name{};
    if (!queryInto(controllerPointer.get(), Vst::IUnitInfo_iid, units) ||
        units->getProgramName(static_cast<Vst::ProgramListID>(programParameter), program, name) != kResultOk)
        return {};
    return fromVstString(name);
}

// Scans the programs in order and returns the first whose name matches, or -1 if none does.
int Instance::findProgram(const juce::String& name) const
{
    for (int program = 0; program < programCount; ++program)
        if (programName(program) == name)
            return program;
    return -1;
}

// Rebuilds the ID the way hosted::vst3ParameterID does: the string's hash masked to non-negative,
// formatted as decimal, then parsed back here.
Vst::ParamID Instance::parameterIDOf(const char* parameterID) const
{
    return static_cast<Vst::ParamID>(hosted::vst3ParameterID(parameterID).getLargeIntValue());
}

// Covers only the instrument parameters gathered at setup, never the program parameter.
ParameterValues Instance::controllerValues() const
{
    ParameterValues values;
    for (const auto id : instrumentParameters)
        values[id] = controllerPointer->getParamNormalized(id);
    return values;
}

void Instance::setControllerValue(Vst::ParamID id, double value) const
{
    controllerPointer->setParamNormalized(id, value);
}

ParameterValues Instance::process(const ParameterValues& inputChanges)
{
    // Hosts process on an audio thread of their own, never on the thread that runs their windows (which
    // the plug-in's framework may take for its message thread, and then treat what the plug-in
    // announces during the block differently).
    ParameterValues reported;
    // The lambda captures by reference, and join runs before the return, so reported is filled
    // before it is read.
    std::thread audioThread([&] { reported = processOneBlock(inputChanges); });
    audioThread.join();
    return reported;
}

ParameterValues Instance::processOneBlock(const ParameterValues& inputChanges)
{
    // Each requested change becomes one point at sample offset 0, so it applies from the block's
    // start.
    ParameterChanges input, output;
    for (const auto& [id, value] : inputChanges)
    {
        int32 index = 0, point = 0;
        input.addParameterData(id, index)->addPoint(0, value, point);
    }

    // Two channels for the single output bus; the rendered audio is discarded, and the block has
    // no inputs or events.
    std::vector<float> left(blockSize), right(blockSize);
    float* channels[] = {left.data(), right.data()};
    Vst::AudioBusBuffers outputBus;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = channels;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numOutputs = 1;
    data.outputs = &outputBus;
    data.inputParameterChanges = &input;
    data.outputParameterChanges = &output;
    audioProcessor->process(data);
    // Only what the plug-in reported during this block, reduced to the last value per parameter.
    return output.lastValues();
}

// Pushes reported values into the controller, as a host mirrors output parameter changes into the
// edit side.
void Instance::applyReported(const ParameterValues& reported) const
{
    for (const auto& [id, value] : reported)
        controllerPointer->setParamNormalized(id, value);
}

// Returns exactly the bytes the component wrote.
juce::MemoryBlock Instance::saveState() const
{
    MemoryStream stream;
    componentPointer->getState(&stream);
    return stream.contents();
}

// The component is restored first, then the stream is rewound so the controller reads the same
// bytes from the start.
void Instance::restoreState(const juce::MemoryBlock& state) const
{
    MemoryStream stream(state);
    componentPointer->setState(&stream);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    controllerPointer->setComponentState(&stream);
}

// JUCE's binary XML wrapping; bytes not in that format give null.
std::unique_ptr<juce::XmlElement> stateXml(const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
}

juce::MemoryBlock stateBytes(const juce::XmlElement& xml)
{
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary(xml, bytes);
    return bytes;
}

// The host's window: a plain opaque component on the desktop, which the view goes into.
class OpenView::Window final : public juce::Component
{
public:
    // Opaque and filled black, so the window paints every pixel the view might leave.
    Window() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

// The frame the view asks to resize; on Linux also the host's run loop, which hands the plug-in's file
// descriptors and timers to this process's JUCE message loop.
class OpenView::Frame final : public IPlugFrame
#if JUCE_LINUX
    ,
                              public Linux::IRunLoop
#endif
{
public:
    explicit Frame(Window& hostWindow) : window(hostWindow) {}

    // Drops any descriptor callbacks the plug-in never unregistered, so JUCE's loop doesn't call
    // into handlers after the frame is gone.
    ~Frame()
    {
#if JUCE_LINUX
        for (const auto& [handler, fd] : fdHandlers)
            juce::LinuxEventLoop::unregisterFdCallback(fd);
#endif
    }

    tresult PLUGIN_API queryInterface(const TUID asked, void** object) override
    {
#if JUCE_LINUX
        // The frame has two FUnknown bases, so the run loop is answered with the pointer cast to
        // that base, and every other query with the IPlugFrame base.
        if (sameID(asked, Linux::IRunLoop_iid))
            return answerQuery(asked, object, static_cast<Linux::IRunLoop*>(this), {Linux::IRunLoop_iid});
#endif
        return answerQuery(asked, object, static_cast<IPlugFrame*>(this), {FUnknown_iid, IPlugFrame_iid});
    }
    uint32 PLUGIN_API addRef() override
    {
        return references.add();
    }
    uint32 PLUGIN_API release() override
    {
        return references.release();
    }

    // Resizes the host window first, then confirms the size to the view.
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;
        window.setSize(newSize->getWidth(), newSize->getHeight());
        view->onSize(newSize);
        return kResultTrue;
    }

#if JUCE_LINUX
    // The handler and descriptor pair is kept so unregistering or the destructor can remove the
    // callback later.
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        fdHandlers.emplace_back(handler, fd);
        juce::LinuxEventLoop::registerFdCallback(fd, [handler](int readyFd) { handler->onFDIsSet(readyFd); });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        // Removes every descriptor registered for this handler, as one handler may hold several.
        for (auto entry = fdHandlers.begin(); entry != fdHandlers.end();)
        {
            if (entry->first != handler)
            {
                ++entry;
                continue;
            }
            juce::LinuxEventLoop::unregisterFdCallback(entry->second);
            entry = fdHandlers.erase(entry);
        }
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler,
                                     Linux::TimerInterval milliseconds) override
    {
        // The frame owns the timers, so erasing one stops it through its destructor.
        timers.push_back(std::make_unique<HandlerTimer>(handler, static_cast<int>(milliseconds)));
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [handler](const auto& timer) { return timer->handler == handler; }),
                     timers.end());
        return kResultTrue;
    }
#endif

private:
#if JUCE_LINUX
    // A JUCE timer that calls the plug-in's handler on each tick until it is destroyed.
    struct HandlerTimer final : public juce::Timer
    {
        HandlerTimer(Linux::ITimerHandler* timerHandler, int milliseconds) : handler(timerHandler)
        {
            startTimer(milliseconds);
        }
        ~HandlerTimer() override { stopTimer(); }
        void timerCallback() override { handler->onTimer(); }
        Linux::ITimerHandler* handler;
    };

    std::vector<std::pair<Linux::IEventHandler*, int>> fdHandlers;
    std::vector<std::unique_ptr<HandlerTimer>> timers;
#endif
    HostObjectCount references;
    Window& window;
};

// Members initialise in order: the window, the frame that refers to it, then the editor view,
// which may be null.
OpenView::OpenView(Instance& instance)
    : window(std::make_unique<Window>())
    , frame(std::make_unique<Frame>(*window))
    , view(instance.controller().createView(Vst::ViewType::kEditor))
{
    if (view.get() == nullptr)
        return;

    ViewRect size{};
    view->getSize(&size);
    // At least 1 by 1, even if the view reports a zero size.
    window->setBounds(0, 0, std::max(1, size.getWidth()), std::max(1, size.getHeight()));
    window->setVisible(true);
    // The window is put on the desktop before attaching, since the view needs its native handle.
    window->addToDesktop(0);

    // The frame is set before attached, so the view can ask for a resize while attaching.
    view->setFrame(frame.get());
#if JUCE_WINDOWS
    const auto platformType = kPlatformTypeHWND;
#else
    const auto platformType = kPlatformTypeX11EmbedWindowID;
#endif
    // Counts as open only on kResultTrue.
    attached = view->attached(window->getWindowHandle(), platformType) == kResultTrue;
}

OpenView::~OpenView()
{
    close();
}

bool OpenView::isOpen() const
{
    return attached;
}

// removed is called only after a successful attach; the view is released once and its pointer
// cleared, so calling close again or from the destructor does nothing more.
void OpenView::close()
{
    if (view.get() != nullptr)
    {
        if (attached)
            view->removed();
        view->setFrame(nullptr);
        view->release();
        view.pointer = nullptr;
    }
    attached = false;
    if (window != nullptr)
        window->removeFromDesktop();
}
} // namespace rawvst3

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
