#pragma once

// Running the built vrell-render program, and the files the tests hand it.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/types.h>

#include <vector>

namespace vrell::test
{
// A folder of its own for each test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};

struct ProgramResult
{
    int exitCode = -1;    // -1 when the program was stopped by a signal
    int stopSignal = 0;   // the signal that stopped it, else 0
    juce::String output;  // stdout
    juce::String errors;  // stderr
};

// vrell-render started with the given arguments; its stdout and stderr go to files in `logs`.
class RendererRun
{
public:
    RendererRun (const juce::StringArray& arguments, const juce::File& logs);
    ProgramResult wait();
    void signal (int signalNumber) const;

private:
    pid_t pid = -1;
    juce::File outputLog, errorLog;
};

ProgramResult runRenderer (const juce::StringArray& arguments, const juce::File& logs);

struct Note
{
    int startTick, endTick, key;
};

// A type-1 file at 120 BPM with 960 ticks a quarter note: one tick is 1/1920 s.
constexpr double kTicksPerSecond = 1920.0;
void writeMidiFile (const juce::File& file, const std::vector<Note>& notes);

// A MIDI message at its tick in such a file.
struct TimedMessage
{
    int tick;   // 1/1920 s
    juce::MidiMessage message;
};
void writeMidiFile (const juce::File& file, const std::vector<TimedMessage>& events);

// Channel 0 of what `processor` (prepared at `rate` for blocks of `blockSize`) plays for the
// messages at their frames, in blocks of `blockSize`, `total` frames in all: what vrell-render
// must match.
std::vector<float> playDirectly (juce::AudioProcessor& processor, const std::vector<TimedMessage>& events, double rate,
                                 juce::int64 total, int blockSize);

// Channel 0 of a WAV file, and its format.
struct WavContents
{
    std::vector<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int channels = 0;
    bool floatingPoint = false;
};
bool readWav (const juce::File& file, WavContents& contents);

// The files in a folder, for checking that nothing was left behind.
juce::StringArray filesIn (const juce::File& folder);
} // namespace vrell::test
