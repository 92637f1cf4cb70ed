// The VST3 MIDI mapping as the processor hands it out, to the controller and to the component:
// the wheel on every channel goes to "pitchBend", every controller and the channel pressure to
// the wrapper's MIDI-controller parameter of its channel and number; nothing else is mapped.

#include "PluginProcessor.h"
#include "Vst3MidiMapping.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                     "-Wunused-parameter", "-Wextra-semi", "-Wsign-conversion", "-Wcast-align",
                                     "-Wold-style-cast", "-Wpedantic")
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

using namespace Steinberg;

TEST (Vst3MidiMapping, TheWheelAndEveryControllerOnEveryChannel)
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
        // Each controller of each channel has a parameter of its own, none of them the wheel's.
        std::set<Vst::ParamID> controllerIDs;
        for (int16 channel = 0; channel < 16; ++channel)
            for (Vst::CtrlNumber number = 0; number <= Vst::kAfterTouch; ++number)
            {
                Vst::ParamID id = 0;
                ASSERT_EQ (mapping->getMidiControllerAssignment (0, channel, number, id), kResultTrue) << number;
                EXPECT_EQ (id, vrell::vst3ControllerParameterID (channel, number));
                controllerIDs.insert (id);
            }
        EXPECT_EQ (controllerIDs.size(), 16u * 129u);
        EXPECT_EQ (controllerIDs.count (wheelID), 0u);
        EXPECT_EQ (vrell::vst3ControllerParameterID (1, 74), 0x6d636d00u + 130u + 74u);

        for (const auto& [bus, channel, number] : { std::tuple<int32, int16, Vst::CtrlNumber> { 1, 0, Vst::kPitchBend },
                                                    { 1, 0, 74 }, { 0, 16, 74 }, { 0, -1, 74 }, { 0, 0, -1 },
                                                    { 0, 0, Vst::kCtrlProgramChange } })
        {
            Vst::ParamID id = 12345;
            EXPECT_EQ (mapping->getMidiControllerAssignment (bus, channel, number, id), kResultFalse) << bus << " " << channel << " " << number;
            EXPECT_EQ (id, 12345u);
        }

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
