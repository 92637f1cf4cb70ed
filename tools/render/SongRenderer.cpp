#include "SongRenderer.h"

#include "TempoMap.h"

#include "PluginProcessor.h"
#include "bank/BankFiles.h"
#include "bank/Documents.h"
#include "bank/HostState.h"
#include "bank/JsonText.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vrell::render
{
namespace
{
    constexpr int kBlockSize = 512;
    constexpr double kLongestSong = 4.0 * 3600.0; // seconds; beyond this a file's timing is broken

    struct TimedEvent
    {
        juce::int64 frame;
        juce::MidiMessage message;
    };

    struct TimedChange
    {
        juce::int64 frame;
        juce::RangedAudioParameter* parameter;
        float value;
    };

    juce::int64 frameAt (double seconds, double sampleRate) { return std::llround (seconds * sampleRate); }

    juce::String quotedPath (const juce::File& file) { return file.getFullPathName().quoted(); }

    juce::String readMidi (const juce::File& file, double sampleRate, std::vector<TimedEvent>& events,
                           std::optional<TempoMap>& tempoMap)
    {
        if (! file.existsAsFile())
            return "cannot read MIDI file " + quotedPath (file) + ": no such file";

        juce::FileInputStream stream (file);
        if (! stream.openedOk())
            return "cannot read MIDI file " + quotedPath (file) + ": " + stream.getStatus().getErrorMessage();

        juce::MidiFile midi;
        if (! midi.readFrom (stream, true))
            return quotedPath (file) + " is not a Standard MIDI File";

        // The events are timed by the tempo map the processor hears (SMPTE time has none).
        tempoMap.emplace (midi, sampleRate);
        if (! tempoMap->metrical())
            midi.convertTimestampTicksToSeconds();

        juce::MidiMessageSequence song;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            song.addSequence (*midi.getTrack (t), 0.0);

        for (const auto* holder : song)
        {
            const auto& message = holder->message;
            const double seconds = tempoMap->metrical() ? tempoMap->secondsAt (message.getTimeStamp()) : message.getTimeStamp();
            if (! (seconds >= 0.0 && seconds <= kLongestSong))
                return quotedPath (file) + " has events outside 0 to 4 hours: its timing cannot be played";

            // Meta events (tempo, names, the end of a track) belong to the file, not to the wire.
            if (! message.isMetaEvent())
                events.push_back ({ frameAt (seconds, sampleRate), message });
        }
        return {};
    }

    juce::String describeDocumentType (const juce::String& type)
    {
        if (type == vrell::kSampleDocumentType)
            return "a sample document";
        if (type == vrell::kOrnamentDocumentType)
            return "an ornament document";
        if (type.isEmpty())
            return "a document without a type";
        return "a document of type " + type.quoted();
    }

    juce::String checkBankDocument (const juce::File& file)
    {
        if (! file.existsAsFile())
            return "cannot read bank document " + quotedPath (file) + ": no such file";

        const auto root = vrell::parseJsonText (file.loadFileAsString());
        if (! root.isObject())
            return quotedPath (file) + " is not a bank document: it is not JSON text with an object at its root";

        if (vrell::documentOfType (root, vrell::kBankDocumentType) == nullptr)
            return quotedPath (file) + " is " + describeDocumentType (root.getProperty ("type", juce::var()).toString())
                   + ", not a whole-bank document (" + juce::String (vrell::kBankDocumentType).quoted() + ")";
        return {};
    }

    juce::String readStateFile (const juce::File& file, juce::MemoryBlock& state)
    {
        if (! file.existsAsFile())
            return "cannot read host state " + quotedPath (file) + ": no such file";
        if (! file.loadFileAsData (state))
            return "cannot read host state " + quotedPath (file);
        if (! vrell::readHostState (state.getData(), state.getSize(), vrell::kParameterTreeType).has_value())
            return quotedPath (file) + " is not a host state of this instrument";
        return {};
    }

    juce::String knownParameterIds (VrellAudioProcessor& processor)
    {
        juce::StringArray ids;
        for (auto* parameter : static_cast<juce::AudioProcessor&> (processor).getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                ids.add (withId->paramID);
        return ids.joinIntoString (", ");
    }

    juce::String resolveSetting (VrellAudioProcessor& processor, const ParameterSetting& setting,
                                 juce::RangedAudioParameter*& parameter)
    {
        parameter = processor.getParameters().getParameter (setting.id);
        if (parameter == nullptr)
            return setting.origin + ": unknown parameter " + setting.id.quoted() + " (the parameters are "
                   + knownParameterIds (processor) + ")";

        // Whole numbers, hundredths where the parameter moves in hundredths (the bend range), or
        // any number where it moves continuously (the vibrato's rate).
        const auto& range = parameter->getNormalisableRange();
        const bool continuous = range.interval <= 0.0f;
        const bool inHundredths = range.interval > 0.0f && range.interval < 1.0f;
        const double steps = inHundredths ? setting.value * 100.0 : setting.value;
        if (setting.value < range.start || setting.value > range.end
            || (! continuous && std::abs (steps - std::round (steps)) > 1e-6))
            return setting.origin + ": " + setting.id + " takes "
                   + (continuous ? "numbers" : inHundredths ? "hundredths" : "whole numbers") + " from "
                   + juce::String (range.start) + " to " + juce::String (range.end) + ", got "
                   + juce::String (setting.value);
        return {};
    }

    void setParameter (juce::RangedAudioParameter& parameter, float value)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    // The transport as a host that plays the song from its start tells it, block by block.
    class SongPlayHead : public juce::AudioPlayHead
    {
    public:
        explicit SongPlayHead (double rate) : sampleRate (rate) {}

        juce::Optional<PositionInfo> getPosition() const override { return info; }

        void moveTo (const TempoMap::Point& point)
        {
            info.setIsPlaying (true);
            info.setBpm (point.tempo);
            info.setPpqPosition (point.beats);
            info.setTimeInSamples (point.frame);
            info.setTimeInSeconds (static_cast<double> (point.frame) / sampleRate);
        }

    private:
        double sampleRate;
        PositionInfo info;
    };
} // namespace

juce::String renderSong (const RenderSettings& settings, const RenderCallbacks& callbacks, RenderReport& report)
{
    report = {};
    const double sampleRate = settings.sampleRate;

    // Everything that can be wrong with the input is found before the output is touched.
    std::vector<TimedEvent> events;
    std::optional<TempoMap> tempoMap;
    if (auto error = readMidi (settings.midiFile, sampleRate, events, tempoMap); error.isNotEmpty())
        return error;

    const bool withState = settings.stateFile != juce::File();
    juce::MemoryBlock state;
    if (withState)
        if (auto error = readStateFile (settings.stateFile, state); error.isNotEmpty())
            return error;

    const bool withBank = settings.bankFile != juce::File();
    if (withBank)
        if (auto error = checkBankDocument (settings.bankFile); error.isNotEmpty())
            return error;

    // The bank is loaded by the code behind the editor's Load All button, so it is read by the
    // same rules as in the plug-in.
    VrellAudioProcessor processor;
    if (withState)
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    if (withBank && ! vrell::loadBankFile (settings.bankFile, processor.bank))
        return "cannot load bank document " + quotedPath (settings.bankFile);

    std::vector<TimedChange> changes;
    for (const auto& setting : settings.settings)
    {
        juce::RangedAudioParameter* parameter = nullptr;
        if (auto error = resolveSetting (processor, setting, parameter); error.isNotEmpty())
            return error;

        if (setting.timed)
            changes.push_back ({ frameAt (setting.seconds, sampleRate), parameter, static_cast<float> (setting.value) });
        else
            setParameter (*parameter, static_cast<float> (setting.value));
    }
    std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });

    const auto outputFile = settings.outputFile;
    if (outputFile.isDirectory())
        return "cannot write " + quotedPath (outputFile) + ": it is a folder";
    if (! outputFile.getParentDirectory().isDirectory())
        return "cannot write " + quotedPath (outputFile) + ": the folder "
               + quotedPath (outputFile.getParentDirectory()) + " does not exist";

    const juce::int64 lastEventFrame = events.empty() ? -1 : events.back().frame;
    const juce::int64 totalFrames = lastEventFrame + 1 + frameAt (settings.tailSeconds, sampleRate);

    // Written beside the target and renamed at the end, so a failed or interrupted render never
    // leaves a partial WAV under the output's name. The temporary file deletes itself.
    juce::TemporaryFile temporary (outputFile);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        // Announced before it exists, so that no moment has the file on disk but unknown.
        if (callbacks.started)
            callbacks.started (temporary.getFile());
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! stream->openedOk())
            return "cannot write " + quotedPath (outputFile) + ": " + stream->getStatus().getErrorMessage();

        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, 1, settings.bitsPerSample, {}, 0));
        if (writer == nullptr)
            return "cannot write " + quotedPath (outputFile) + ": the WAV writer refused "
                   + juce::String (settings.bitsPerSample) + "-bit samples at " + juce::String (sampleRate) + " Hz";
        stream.release(); // the writer owns it now
    }

    processor.setRateAndBufferSizeDetails (sampleRate, kBlockSize);
    processor.prepareToPlay (sampleRate, kBlockSize);
    SongPlayHead playHead (sampleRate);
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    size_t nextEvent = 0;
    size_t nextChange = 0;
    for (juce::int64 start = 0; start < totalFrames;)
    {
        // Parameter changes fall between blocks, so a block ends where the next change begins.
        for (; nextChange < changes.size() && changes[nextChange].frame <= start; ++nextChange)
            setParameter (*changes[nextChange].parameter, changes[nextChange].value);

        // A host reports a new tempo from the block it begins in.
        juce::int64 end = std::min<juce::int64> ({ start + kBlockSize, totalFrames, tempoMap->nextChangeAfter (start) });
        if (nextChange < changes.size())
            end = std::min (end, changes[nextChange].frame);
        playHead.moveTo (tempoMap->at (start));
        const int length = static_cast<int> (end - start);

        midi.clear();
        for (; nextEvent < events.size() && events[nextEvent].frame < end; ++nextEvent)
            midi.addEvent (events[nextEvent].message, static_cast<int> (events[nextEvent].frame - start));

        buffer.setSize (2, length, false, false, true);
        processor.processBlock (buffer, midi);
        // What a host's message thread does meanwhile: the mapped controllers' moves reach the
        // parameters, so that a later --set moves them as host automation would.
        processor.getControllerMoves().deliver();

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, length))
            return "writing " + quotedPath (temporary.getFile()) + " failed (is the disk full?)";

        start = end;
        if (callbacks.progress)
            callbacks.progress (static_cast<double> (start) / static_cast<double> (totalFrames));
    }

    processor.setPlayHead (nullptr);
    writer.reset(); // completes the header and closes the file
    if (! temporary.overwriteTargetFileWithTemporary())
        return "cannot write " + quotedPath (outputFile) + ": renaming the finished file into place failed";

    report.frames = totalFrames;
    report.seconds = static_cast<double> (totalFrames) / sampleRate;
    return {};
}
} // namespace vrell::render
