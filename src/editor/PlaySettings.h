#pragma once

// What the Play panel holds: the settings of how the keys play that go beyond the sound panel,
// in captioned groups. Adding a setting to the window is one line in kPlaySettings naming its
// group and its parameter ID; the panel makes the control from the parameter's row in
// kParameters (Parameters.h) and captions it with the parameter's name unless the line gives
// a shorter caption. A group shows only while it holds a setting.

#include "Parameters.h"

namespace vrell
{
// The groups, in the order the panel shows them.
enum class PlayGroup { chords, time, expression };
inline constexpr const char* kPlayGroupCaptions[] = { "Chords", "Time", "Expression" };

struct PlaySetting
{
    PlayGroup group;
    const char* parameterID;
    const char* caption = nullptr; // the parameter's name when null
};

inline constexpr PlaySetting kPlaySettings[] = {
    // Chords
    { PlayGroup::chords, ParamIDs::keyMode },
    { PlayGroup::chords, ParamIDs::arpSpeed },
    { PlayGroup::chords, ParamIDs::arpOrder },

    // Time

    // Expression

};
} // namespace vrell
