#pragma once

// The VST3 controller's MIDI mapping: a VST3 host turns the pitch wheel into a change of the
// one parameter this mapping names, and hands every other controller to nobody.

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
int32_t queryPitchWheelMapping (const Steinberg::TUID iid, void** obj, const char* wheelParameterID);

// The VST3 parameter ID the framework's VST3 wrapper gives a parameter ID: the string's hash
// with the top bit cleared (hosts that take IDs as signed need them positive).
uint32_t vst3ParameterIDFor (const char* parameterID);
} // namespace vrell
