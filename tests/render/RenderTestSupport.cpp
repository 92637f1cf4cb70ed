/*
 * Runs the vrell-render program as a child process, reads back the WAV it writes, and drives a
 * processor directly so that the two results can be compared sample for sample. ScratchFolder
 * gives a test a fresh temporary folder and deletes it on destruction. RendererRun starts the
 * program with stdout and stderr sent to files in a given folder, and wait then collects its exit
 * code or stopping signal along with both logs. writeMidiFile builds a one-track file at 960 ticks
 * per quarter and 120 beats per minute. playDirectly feeds the same events to processBlock at the
 * frame each tick rounds to, using kTicksPerSecond and the rate.
 */
#include "RenderTestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so posix_spawn can pass the test's own environment to the child.
extern char** environ;

namespace vrell::test
{
// getNonexistentChildFile picks a name not yet taken in the temporary directory, so runs that
// happen at the same time get separate folders.
ScratchFolder::ScratchFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("vrell-render-test", {}, false))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder() { folder.deleteRecursively(); }

RendererRun::RendererRun (const juce::StringArray& arguments, const juce::File& logs)
    : outputLog (logs.getNonexistentChildFile ("stdout", ".txt")),
      errorLog (logs.getNonexistentChildFile ("stderr", ".txt"))
{
    // argv[0] is the program path from the VRELL_RENDER_PROGRAM build definition. argv points into
    // the strings that words owns, so words must outlive the posix_spawn call, and the final null
    // ends the list.
    std::vector<std::string> words { VRELL_RENDER_PROGRAM };
    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child's stdout and stderr are opened for writing, truncated, onto log files whose names
    // were unused when the run was built.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outputLog.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errorLog.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If the spawn fails, pid becomes -1, so wait returns an empty result and signal does nothing.
    if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
}

ProgramResult RendererRun::wait()
{
    ProgramResult result;
    int status = 0;
    // Returns a default ProgramResult without reading the logs when there is no child or waitpid
    // fails.
    if (pid <= 0 || waitpid (pid, &status, 0) != pid)
        return result;

    // The exit code is set only on a normal exit; a child stopped by a signal reports that signal
    // instead.
    if (WIFEXITED (status))
        result.exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        result.stopSignal = WTERMSIG (status);
    result.output = outputLog.loadFileAsString();
    result.errors = errorLog.loadFileAsString();
    return result;
}

void RendererRun::signal (int signalNumber) const
{
    if (pid > 0)
        ::kill (pid, signalNumber);
}

ProgramResult runRenderer (const juce::StringArray& arguments, const juce::File& logs)
{
    // Blocks until the program ends, then returns its result.
    return RendererRun (arguments, logs).wait();
}

void writeMidiFile (const juce::File& file, const std::vector<Note>& notes)
{
    std::vector<TimedMessage> events;
    for (const auto& note : notes)
    {
        // Every note is played on channel 1 at velocity 100.
        events.push_back ({ note.startTick, juce::MidiMessage::noteOn (1, note.key, static_cast<juce::uint8> (100)) });
        events.push_back ({ note.endTick, juce::MidiMessage::noteOff (1, note.key) });
    }
    writeMidiFile (file, events);
}

bool readWav (const juce::File& file, WavContents& contents)
{
    juce::WavAudioFormat wav;
    // The reader is given ownership of the stream (the true argument); it is null when the file
    // cannot be read as a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    if (reader == nullptr)
        return false;

    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    contents.channels = static_cast<int> (reader->numChannels);
    contents.floatingPoint = reader->usesFloatingPointData;

    // The frame count is narrowed to int for the buffer and the read call.
    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), length);
    if (! reader->read (&buffer, 0, length, 0, true, true))
        return false;

    // Only channel 0 is kept; the other channels' data is dropped.
    contents.samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
    return true;
}

juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    // false means case is not ignored when sorting.
    names.sort (false);
    return names;
}
void writeMidiFile (const juce::File& file, const std::vector<TimedMessage>& events)
{
    juce::MidiMessageSequence track;
    // 500000 microseconds per quarter note is 120 beats per minute, placed at time 0 before any
    // event.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (const auto& e : events)
        track.addEvent (e.message, e.tick);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    // The old file is deleted first because a juce::FileOutputStream opened on an existing file
    // writes at its end.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    // Written as a type 1 MIDI file.
    midi.writeTo (stream, 1);
}

std::vector<float> playDirectly (juce::AudioProcessor& processor, const std::vector<TimedMessage>& events, double rate,
                                 juce::int64 total, int blockSize)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    // The last block is shortened so that the output is exactly total frames long.
    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        const auto end = std::min<juce::int64> (start + blockSize, total);
        juce::MidiBuffer midi;
        for (const auto& e : events)
        {
            // Every block scans all the events; an event is sent in the block whose range holds
            // its rounded frame, at its offset from that block's start. Events at or beyond total
            // are never sent.
            const auto frame = std::llround (e.tick / kTicksPerSecond * rate);
            if (frame >= start && frame < end)
                midi.addEvent (e.message, static_cast<int> (frame - start));
        }
        // The buffer is resized to this block's length without clearing it or reallocating, and
        // processBlock then writes into it.
        buffer.setSize (2, static_cast<int> (end - start), false, false, true);
        processor.processBlock (buffer, midi);
        // Only the left channel is appended to the output.
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    }
    return out;
}
} // namespace vrell::test
