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

bool sameIID (const TUID a, const TUID b) noexcept { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// Reference-counted on its own, so it outlives whatever the host keeps longer than the plug-in.
class PitchWheelMapping final : public Vst::IMidiMapping
{
public:
    explicit PitchWheelMapping (Vst::ParamID wheel) noexcept : wheelParameter (wheel) {}
    virtual ~PitchWheelMapping() = default;

    tresult PLUGIN_API queryInterface (const TUID requested, void** obj) override
    {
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
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    // Every channel's wheel on the one event input; no controller is mapped.
    tresult PLUGIN_API getMidiControllerAssignment (int32 busIndex, int16, Vst::CtrlNumber number,
                                                    Vst::ParamID& id) override
    {
        if (busIndex != 0 || number != Vst::kPitchBend)
            return kResultFalse;
        id = wheelParameter;
        return kResultTrue;
    }

private:
    const Vst::ParamID wheelParameter;
    std::atomic<uint32> references { 1 };
};
} // namespace

uint32_t vst3ParameterIDFor (const char* parameterID)
{
    return static_cast<uint32_t> (juce::String (parameterID).hashCode()) & 0x7fffffffu;
}

int32_t queryPitchWheelMapping (const Steinberg::TUID iid, void** obj, const char* wheelParameterID)
{
    if (sameIID (iid, INLINE_UID_OF (Vst::IMidiMapping)))
    {
        *obj = static_cast<Vst::IMidiMapping*> (new PitchWheelMapping (vst3ParameterIDFor (wheelParameterID)));
        return kResultOk;
    }
    *obj = nullptr;
    return -1;
}
} // namespace vrell
