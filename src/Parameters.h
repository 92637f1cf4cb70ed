#pragma once

// The host parameters (the sixteen sound settings, then the pitch wheel's two): their IDs, their value texts and the layout the processor's
// parameter tree is built from.

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrell
{
namespace ParamIDs
{
    inline constexpr const char* sample = "sample";
    inline constexpr const char* ornament = "ornament";
    inline constexpr const char* perfectTune = "perfectTune";
    inline constexpr const char* envShape = "envShape";
    inline constexpr const char* envMode = "envMode";
    inline constexpr const char* manualEnvVal = "manualEnvVal";
    inline constexpr const char* ratioIdx = "ratioIdx";
    inline constexpr const char* cmdType = "cmdType";
    inline constexpr const char* cmdSpeed = "cmdSpeed";
    inline constexpr const char* cmdSteps = "cmdSteps";
    inline constexpr const char* gateOn = "gateOn";
    inline constexpr const char* gateOff = "gateOff";
    inline constexpr const char* smpStartStep = "smpStartStep";
    inline constexpr const char* ornStartStep = "ornStartStep";
    inline constexpr const char* patternNoise = "patternNoise";
    inline constexpr const char* noteVol = "noteVol";

    // After the sixteen, neither automatable: the wheel's reach, and the wheel itself as a
    // VST3 host delivers it (through the plug-in's MIDI mapping, as a parameter change).
    inline constexpr const char* pitchBendRange = "pitchBendRange";
    inline constexpr const char* pitchBend = "pitchBend";
} // namespace ParamIDs

// Value texts, shared by the host's display and the editor's knobs. Each clamps the value
// into its table, so no value reads outside it.
inline constexpr const char* kEnvShapeNames[] = { "8", "A", "C", "E", "F" };
inline constexpr const char* kRatioNames[] = { "1:1", "3:4", "1:2", "1:4", "3:1", "5:2", "2:1", "3:2" };
inline constexpr const char* kCommandNames[] = { "No command", "Tone down", "Tone up",
                                                 "Tone portamento", "Envelope down", "Envelope up",
                                                 "Gate", "Sample start step", "Ornament start step" };

juce::String envShapeText (int value);
juce::String ratioText (int value);
juce::String commandText (int value);
juce::String noteVolText (int value);
juce::String perfectTuneText (bool value);
juce::String pitchBendRangeText (float semitones);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace vrell
