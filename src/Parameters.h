#pragma once

// The host parameters (the sixteen sound settings, the pitch wheel's two, then the settings added
// after them, such as the output stage's mode): one table holds
// each one's ID, name, range, default, version hint, value text and the field of the engine's
// parameter block its value lands in. The parameter layout, the processor's raw handles, the
// renderer's settings and the tests all walk it, in its order.

#include "engine/EngineParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iterator>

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

    // How the output stage turns the chip's levels into samples; a setting, not automatable.
    inline constexpr const char* output = "output";

    // Which held keys sound, and how: one (Mono), an arpeggio of them, or up to three voices.
    inline constexpr const char* keyMode = "keyMode";
    inline constexpr const char* arpSpeed = "arpSpeed";
    inline constexpr const char* arpOrder = "arpOrder";

    // What the sequencer's ticks keep time with: a fixed rate, or the host's tempo.
    inline constexpr const char* tickRate = "tickRate";
    inline constexpr const char* ticksPerBeat = "ticksPerBeat";
    // Playing with feeling: how far velocity lowers a key's volume, and the vibrato that the
    // modulation wheel and the channel pressure deepen.
    inline constexpr const char* velocityDepth = "velocityDepth";
    inline constexpr const char* vibratoDepth = "vibratoDepth";
    inline constexpr const char* vibratoRate = "vibratoRate";
    inline constexpr const char* vibratoDelay = "vibratoDelay";
} // namespace ParamIDs

// The parameter tree's type: the tag of its XML in the host state, read back from the tree.
inline constexpr const char* kParameterTreeType = "Parameters";

// Value texts, shared by the host's display and the editor's knobs. Each clamps the value
// into its table, so no value reads outside it.
inline constexpr const char* kEnvShapeNames[] = { "8", "A", "C", "E", "F" };
inline constexpr const char* kRatioNames[] = { "1:1", "3:4", "1:2", "1:4", "3:1", "5:2", "2:1", "3:2" };
inline constexpr const char* kCommandNames[] = { "No command", "Tone down", "Tone up",
                                                 "Tone portamento", "Envelope down", "Envelope up",
                                                 "Gate", "Sample start step", "Ornament start step" };
// The output stage's modes, in the order of OutputMode (engine/OutputMode.h).
inline constexpr const char* kOutputNames[] = { "Exact", "Clean" };
// The key modes and arpeggio orders, in the order of KeyMode and ArpOrder (engine/KeyAssignment.h).
inline constexpr const char* kKeyModeNames[] = { "Mono", "Arpeggio", "Poly" };
inline constexpr const char* kArpOrderNames[] = { "Up", "Down", "Up-Down", "As Played" };
// The tick rates, in the order of TickRate (engine/TickClock.h).
inline constexpr const char* kTickRateNames[] = { "50 Hz", "60 Hz", "Tempo" };

juce::String envShapeText (int value);
juce::String ratioText (int value);
juce::String commandText (int value);
juce::String noteVolText (int value);
juce::String perfectTuneText (bool value);
juce::String hundredthsText (float value);

// A juce::AudioParameterInt, a juce::AudioParameterBool, a juce::AudioParameterFloat in steps of
// 0.01 whose text shows two decimals, a juce::AudioParameterChoice of named values (its raw
// value is the index of the name, 0 up to maximum), or a juce::AudioParameterFloat over a
// continuous range whose text shows two decimals: a `continuous` row gives its minimum, maximum
// and default in hundredths (50 for 0.5), since they need not be whole.
enum class ParameterKind { whole, toggle, hundredths, choice, continuous };

// A choice's names, in the order of their values; a table of names gives its own count.
struct ChoiceNames
{
    const char* const* names = nullptr;
    int count = 0;

    template <size_t N>
    constexpr ChoiceNames (const char* const (&table)[N]) noexcept : names (table), count (static_cast<int> (N)) {}
    constexpr ChoiceNames() noexcept = default;
};

struct ParameterInfo
{
    const char* id;
    const char* name;
    ParameterKind kind;
    int minimum;
    int maximum;
    int defaultValue;   // a toggle's: 0 or 1
    int versionHint;
    juce::String (*text) (int value) = nullptr;         // the value's text; the framework's own when null
    float EngineParameters::*engineField = nullptr;     // where the engine reads it; null when it does not
    bool automatable = true;
    const char* label = "";                              // the unit a host shows beside the value
    ChoiceNames choices {};                              // a choice's names: minimum 0, maximum count - 1
    // Left out of the host state while at its default, so that a project which never moves a
    // setting added later saves the very bytes it saved before (and opens as it did, since a
    // missing value loads as the default).
    bool savedOnlyAwayFromDefault = false;
};

// The order is the host's: parameters are only ever added at the end.
inline constexpr ParameterInfo kParameters[] = {
    { ParamIDs::sample, "Active Sample", ParameterKind::whole, 1, 16, 1, 0, nullptr, &EngineParameters::sample },
    { ParamIDs::ornament, "Active Ornament", ParameterKind::whole, 0, 16, 0, 0, nullptr, &EngineParameters::ornament },
    { ParamIDs::perfectTune, "Native/Perfect Pitch", ParameterKind::toggle, 0, 1, 1, 0,
      [] (int value) { return perfectTuneText (value != 0); }, &EngineParameters::perfectTune },
    { ParamIDs::envShape, "Envelope/Tone", ParameterKind::whole, 0, 4, 4, 1, envShapeText, &EngineParameters::envShape },
    { ParamIDs::envMode, "Manual Envelope Toggle", ParameterKind::toggle, 0, 1, 0, 0, nullptr, &EngineParameters::envMode },
    { ParamIDs::manualEnvVal, "Manual Envelope Value", ParameterKind::whole, 0, 65535, 0, 0, nullptr, &EngineParameters::manualEnvVal },
    { ParamIDs::ratioIdx, "Ratio", ParameterKind::whole, 0, 7, 0, 1, ratioText, &EngineParameters::ratioIdx },
    { ParamIDs::cmdType, "Command", ParameterKind::whole, 0, 8, 0, 1, commandText, &EngineParameters::cmdType },
    { ParamIDs::cmdSpeed, "Command Speed", ParameterKind::whole, 0, 15, 0, 0, nullptr, &EngineParameters::cmdSpeed },
    { ParamIDs::cmdSteps, "Command Steps", ParameterKind::whole, 0, 255, 0, 0, nullptr, &EngineParameters::cmdSteps },
    { ParamIDs::gateOn, "Gate Sound On", ParameterKind::whole, 0, 15, 0, 0, nullptr, &EngineParameters::gateOn },
    { ParamIDs::gateOff, "Gate Sound Off", ParameterKind::whole, 0, 15, 0, 0, nullptr, &EngineParameters::gateOff },
    { ParamIDs::smpStartStep, "Sample Start Step", ParameterKind::whole, 0, 63, 0, 0, nullptr, &EngineParameters::smpStartStep },
    { ParamIDs::ornStartStep, "Ornament Start Step", ParameterKind::whole, 0, 63, 0, 0, nullptr, &EngineParameters::ornStartStep },
    { ParamIDs::patternNoise, "Global Noise", ParameterKind::whole, 0, 31, 0, 0, nullptr, &EngineParameters::patternNoise },
    { ParamIDs::noteVol, "Global Volume", ParameterKind::whole, 0, 15, 15, 1, noteVolText, &EngineParameters::noteVol },
    // After the sixteen, neither automatable: the range is a setting saved with the project, the
    // wheel a performance gesture that a VST3 host maps to a parameter.
    { ParamIDs::pitchBendRange, "Pitch Bend Range", ParameterKind::hundredths, 0, 24, 2, 2, nullptr, nullptr, false, "semitones" },
    { ParamIDs::pitchBend, "Pitch Bend", ParameterKind::whole, -8192, 8191, 0, 2, nullptr, nullptr, false },
    // How the chip's levels become samples: Exact is the frame-sampled output, Clean the same
    // levels placed at their instants and band-limited. A setting saved with the project.
    { ParamIDs::output, "Output", ParameterKind::choice, 0, 1, 0, 3, nullptr, nullptr, false, "", kOutputNames, true },
    // Chords: which held keys sound and how, automatable, saved only away from Mono, one key per
    // tick, Up, so that a project from before them plays as it did.
    { ParamIDs::keyMode, "Key Mode", ParameterKind::choice, 0, 2, 0, 3, nullptr, nullptr, true, "", kKeyModeNames, true },
    { ParamIDs::arpSpeed, "Arp Speed", ParameterKind::whole, 1, 16, 1, 3, nullptr, nullptr, true, "ticks", {}, true },
    { ParamIDs::arpOrder, "Arp Order", ParameterKind::choice, 0, 3, 0, 3, nullptr, nullptr, true, "", kArpOrderNames, true },
    // Time: fifty ticks a second as ever, sixty, or the host's tempo with so many ticks a beat
    // (24 at 125 beats a minute are the fifty). Automatable, saved only away from 50 Hz and 24.
    { ParamIDs::tickRate, "Tick Rate", ParameterKind::choice, 0, 2, 0, 4, nullptr, nullptr, true, "", kTickRateNames, true },
    { ParamIDs::ticksPerBeat, "Ticks per Beat", ParameterKind::whole, 1, 96, 24, 4, nullptr, nullptr, true, "ticks", {}, true },
    // Expression: how velocity lowers a key and the vibrato. Automatable, saved only away from
    // their defaults, which change nothing.
    { ParamIDs::velocityDepth, "Velocity", ParameterKind::whole, 0, 15, 0, 4, nullptr, nullptr, true, "steps", {}, true },
    { ParamIDs::vibratoDepth, "Vibrato Depth", ParameterKind::whole, 0, 100, 0, 4, nullptr, nullptr, true, "cents", {}, true },
    { ParamIDs::vibratoRate, "Vibrato Rate", ParameterKind::continuous, 50, 1200, 550, 4, nullptr, nullptr, true, "Hz", {}, true },
    { ParamIDs::vibratoDelay, "Vibrato Delay", ParameterKind::continuous, 0, 200, 0, 4, nullptr, nullptr, true, "s", {}, true },
};

inline constexpr int kNumParameters = static_cast<int> (std::size (kParameters));

// A row's ends and default as the parameter's own (plain) values.
constexpr double plainValueOf (const ParameterInfo& info, int tableValue) noexcept
{
    return info.kind == ParameterKind::continuous ? tableValue / 100.0 : static_cast<double> (tableValue);
}
constexpr double plainMinimum (const ParameterInfo& info) noexcept { return plainValueOf (info, info.minimum); }
constexpr double plainMaximum (const ParameterInfo& info) noexcept { return plainValueOf (info, info.maximum); }
constexpr double plainDefault (const ParameterInfo& info) noexcept { return plainValueOf (info, info.defaultValue); }

// The table position of an ID, or -1; evaluated while compiling where the ID is a constant.
constexpr int parameterIndex (const char* id) noexcept
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        const char* a = kParameters[i].id;
        const char* b = id;
        while (*a != 0 && *a == *b)
            ++a, ++b;
        if (*a == *b)
            return i;
    }
    return -1;
}

// The value a choice's name stands for, the name's case ignored, or -1 when it names none.
int choiceIndex (const ParameterInfo& info, const juce::String& name);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace vrell
