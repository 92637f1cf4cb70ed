/*
 * Hands a VST3 host an IMidiMapping that turns MIDI controllers into parameter changes. Each
 * matching query through queryControllerMapping builds a new ControllerMapping that owns its own
 * atomic reference count and deletes itself when the last reference is released. The mapping sends
 * pitch bend to the wheel's parameter. It sends controllers and pressure on bus 0, channels 0..15,
 * to IDs computed by vst3ControllerParameterID.
 */
#include "Vst3MidiMapping.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                     "-Wunused-parameter", "-Wextra-semi", "-Wsign-conversion", "-Wcast-align",
                                     "-Wold-style-cast", "-Wpedantic")
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace vrell
{
namespace
{
using namespace Steinberg;

// Compares all 16 bytes of the two interface IDs.
bool sameIID (const TUID a, const TUID b) noexcept { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// Reference-counted on its own, so it outlives whatever the host keeps longer than the plug-in.
class ControllerMapping final : public Vst::IMidiMapping
{
public:
    explicit ControllerMapping (Vst::ParamID wheel) noexcept : wheelParameter (wheel) {}
    virtual ~ControllerMapping() = default;

    tresult PLUGIN_API queryInterface (const TUID requested, void** obj) override
    {
        // Each successful query adds a reference that the caller must release.
        if (sameIID (requested, INLINE_UID_OF (FUnknown)) || sameIID (requested, INLINE_UID_OF (Vst::IMidiMapping)))
        {
            addRef();
            *obj = static_cast<Vst::IMidiMapping*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return ++references; }

    uint32 PLUGIN_API release() override
    {
        // The decremented count is read once, so the test and the returned value agree even if
        // another thread releases at the same time.
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    // Every channel's wheel, controllers and pressure on the one event input.
    tresult PLUGIN_API getMidiControllerAssignment (int32 busIndex, int16 channel, Vst::CtrlNumber number,
                                                    Vst::ParamID& id) override
    {
        // Only event bus 0 and the 16 MIDI channels are mapped.
        if (busIndex != 0 || channel < 0 || channel >= 16)
            return kResultFalse;
        // The wheel is tested before the range check, so it goes to its own parameter and never to
        // a controller parameter.
        if (number == Vst::kPitchBend)
        {
            id = wheelParameter;
            return kResultTrue;
        }
        if (number < 0 || number > Vst::kAfterTouch)
            return kResultFalse;
        id = vst3ControllerParameterID (channel, number);
        return kResultTrue;
    }

private:
    const Vst::ParamID wheelParameter;
    // Starts at 1: the reference handed out by the query that created the object.
    std::atomic<uint32> references { 1 };
};
} // namespace

uint32_t vst3ParameterIDFor (const char* parameterID)
{
    // Masks the hash to 31 bits, so a negative hash such as -1 becomes 0x7fffffff.
    return static_cast<uint32_t> (juce::String (parameterID).hashCode()) & 0x7fffffffu;
}

uint32_t vst3ControllerParameterID (int channel, int controller)
{
    // The wrapper numbers its MIDI-controller parameters from this offset, channel by channel,
    // Vst::kCountCtrlNumber to a channel (its JuceAudioProcessor::paramMidiControllerOffset,
    // 'mdm*', with the framework's managed parameters).
    constexpr uint32_t wrapperControllerOffset = 0x6d636d00u;
    // For example, channel 1 and controller 7 give the offset plus Vst::kCountCtrlNumber plus 7.
    return wrapperControllerOffset + static_cast<uint32_t> (channel * Vst::kCountCtrlNumber + controller);
}

int32_t queryControllerMapping (const Steinberg::TUID iid, void** obj, const char* wheelParameterID)
{
    if (sameIID (iid, INLINE_UID_OF (Vst::IMidiMapping)))
    {
        *obj = static_cast<Vst::IMidiMapping*> (new ControllerMapping (vst3ParameterIDFor (wheelParameterID)));
        return kResultOk;
    }
    *obj = nullptr;
    return -1;
}
} // namespace vrell
