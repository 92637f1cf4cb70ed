#pragma once

// The VST3 controller's MIDI mapping. A VST3 host has no raw MIDI controllers: it turns each into
// a change of the parameter this mapping names. The pitch wheel goes to the "pitchBend"
// parameter; every controller (CC 0..127) and the channel pressure, on every channel, go to the
// framework wrapper's hidden MIDI-controller parameters, which the wrapper turns back into MIDI
// messages at their sample offsets (its other parameters it hands over only once a block, with
// the last value), so a controller lands on its frame in the VST3 as in every other format.

#include <cstdint>

namespace Steinberg
{
using TUID = char[16];
}

namespace vrell
{
// queryInterface for the mapping, with the JUCE ID of the parameter that takes the wheel: on a
// match, *obj receives a new mapping (its one reference is the caller's) and 0 is returned;
// otherwise *obj is null and the result is -1, so the framework answers from its own list.
int32_t queryControllerMapping (const Steinberg::TUID iid, void** obj, const char* wheelParameterID);

// The VST3 parameter ID of the wrapper's MIDI-controller parameter for a controller number
// (0..127, or 128 for the channel pressure) on a channel (0..15).
uint32_t vst3ControllerParameterID (int channel, int controller);

// The VST3 parameter ID the framework's VST3 wrapper gives a parameter ID: the string's hash
// with the top bit cleared (hosts that take IDs as signed need them positive).
uint32_t vst3ParameterIDFor (const char* parameterID);
} // namespace vrell
