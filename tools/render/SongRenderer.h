#pragma once

// Plays a Standard MIDI File through the instrument's own processor and writes the output to a
// WAV file. The processor is driven the way a host drives it: prepareToPlay, then processBlock
// with the song's MIDI events at their frames and parameter changes between blocks, so the
// samples are the ones the plug-in would produce.

#include "RenderSettings.h"

#include <functional>

namespace vrell::render
{
struct RenderCallbacks
{
    // The file that will be written until it is complete and renamed to the output file; called
    // before the file is created.
    std::function<void (const juce::File& temporaryFile)> started;
    std::function<void (double fractionDone)> progress;
};

struct RenderReport
{
    juce::int64 frames = 0;
    double seconds = 0.0;
};

// Returns an empty string on success, else the one-line reason. On failure no output file is
// written and no temporary file is left behind; an existing output file is left as it was.
juce::String renderSong (const RenderSettings& settings, const RenderCallbacks& callbacks, RenderReport& report);
} // namespace vrell::render
