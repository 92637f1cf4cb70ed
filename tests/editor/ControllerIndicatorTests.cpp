// The Play panel's gauge of the modulation wheel and the sustain pedal follows what the keyboard
// sends through the audio thread, and sits inside the Expression group beside its four knobs.

#include "EditorTestSupport.h"
#include "editor/ControllerIndicator.h"

using namespace vrell::test;

TEST (ControllerIndicator, FollowsTheWheelAndThePedalFromTheAudioThread)
{
    VrellAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    OpenEditor editor (processor);
    auto& gauge = editor.find<ControllerIndicator> ("controllerIndicator");
    EXPECT_EQ (gauge.shownWheel(), 0.0f);
    EXPECT_FALSE (gauge.shownPedal());

    const auto play = [&processor] (std::initializer_list<juce::MidiMessage> messages) {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent (m, 10);
        processor.processBlock (buffer, midi);
    };

    play ({ juce::MidiMessage::controllerEvent (1, 1, 127), juce::MidiMessage::controllerEvent (1, 64, 127) });
    runMessageLoop (150);
    EXPECT_EQ (gauge.shownWheel(), 1.0f);
    EXPECT_TRUE (gauge.shownPedal());

    play ({ juce::MidiMessage::controllerEvent (3, 1, 32) });
    runMessageLoop (150);
    EXPECT_FLOAT_EQ (gauge.shownWheel(), 32.0f / 127.0f);

    // Reset All Controllers brings both to rest.
    play ({ juce::MidiMessage::controllerEvent (1, 121, 0) });
    runMessageLoop (150);
    EXPECT_EQ (gauge.shownWheel(), 0.0f);
    EXPECT_FALSE (gauge.shownPedal());

    // In the Expression group, after the Vibrato Delay knob.
    auto& delay = editor.find ("vibratoDelay");
    auto& panel = editor.find ("playPanel");
    const auto delayArea = panel.getLocalArea (&delay, delay.getLocalBounds());
    const auto gaugeArea = panel.getLocalArea (&gauge, gauge.getLocalBounds());
    EXPECT_GE (gaugeArea.getX(), delayArea.getRight());
    EXPECT_TRUE (panel.getLocalBounds().contains (gaugeArea));
}
