// The VST3 MIDI mapping as the processor hands it out, to the controller and to the component:
// the wheel on every channel goes to "pitchBend", nothing else is mapped.

#include "PluginProcessor.h"
#include "Vst3MidiMapping.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                     "-Wunused-parameter", "-Wextra-semi", "-Wsign-conversion", "-Wcast-align",
                                     "-Wold-style-cast", "-Wpedantic")
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

using namespace Steinberg;

TEST (Vst3MidiMapping, TheWheelOnEveryChannelAndNothingElse)
{
    VrellAudioProcessor processor;
    const auto wheelID = vrell::vst3ParameterIDFor ("pitchBend");
    EXPECT_EQ (wheelID, static_cast<uint32_t> (juce::String ("pitchBend").hashCode()) & 0x7fffffffu);

    for (const bool fromController : { true, false })
    {
        SCOPED_TRACE (fromController ? "controller" : "component");
        void* obj = nullptr;
        const auto result = fromController ? processor.queryIEditController (INLINE_UID_OF (Vst::IMidiMapping), &obj)
                                           : processor.queryIAudioProcessor (INLINE_UID_OF (Vst::IMidiMapping), &obj);
        ASSERT_EQ (result, kResultOk);
        ASSERT_NE (obj, nullptr);
        auto* mapping = static_cast<Vst::IMidiMapping*> (obj);

        for (int16 channel = 0; channel < 16; ++channel)
        {
            Vst::ParamID id = 0;
            EXPECT_EQ (mapping->getMidiControllerAssignment (0, channel, Vst::kPitchBend, id), kResultTrue);
            EXPECT_EQ (id, wheelID);
        }
        for (const Vst::CtrlNumber other : { 1, 6, 38, 64, 100, 101, 120, 121, 123, 127, 128 })
        {
            Vst::ParamID id = 12345;
            EXPECT_EQ (mapping->getMidiControllerAssignment (0, 0, other, id), kResultFalse) << other;
            EXPECT_EQ (id, 12345u);
        }
        Vst::ParamID id = 0;
        EXPECT_EQ (mapping->getMidiControllerAssignment (1, 0, Vst::kPitchBend, id), kResultFalse) << "one event input";

        // It is its own COM object: asked again for itself it counts one more reference.
        void* again = nullptr;
        EXPECT_EQ (mapping->queryInterface (INLINE_UID_OF (FUnknown), &again), kResultOk);
        EXPECT_EQ (again, obj);
        EXPECT_EQ (mapping->release(), 1u);
        EXPECT_EQ (mapping->release(), 0u);
    }

    // Any other interface is left to the framework.
    void* obj = &processor;
    EXPECT_EQ (processor.queryIEditController (INLINE_UID_OF (Vst::IEditController), &obj), -1);
    EXPECT_EQ (obj, nullptr);
}
