#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "Vst3MidiMapping.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

// The instrument uses no audio input. The VST3 (and every other build) keeps the stereo input bus
// it has always declared, which its hosts deactivate. The LV2 declares none: Ardour takes an LV2
// plug-in for an instrument by its class only where the LV2 core ontology is installed, and
// otherwise by its ports (MIDI in, audio out, no audio in); on a MIDI track, whose strict I/O gives
// any other plug-in no more audio outputs than audio inputs reach it (none), the instrument would
// be connected to no output at all and the track would play silence.
namespace
{
vrell::ControllerMoves::ParameterList parameterObjects (juce::AudioProcessorValueTreeState& tree)
{
    vrell::ControllerMoves::ParameterList list {};
    for (int i = 0; i < vrell::kNumParameters; ++i)
        list[static_cast<size_t> (i)] = tree.getParameter (vrell::kParameters[i].id);
    return list;
}
} // namespace

juce::AudioProcessor::BusesProperties VrellAudioProcessor::busesFor (WrapperType wrapper)
{
    auto buses = BusesProperties();
    if (wrapper != wrapperType_LV2)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);
    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

VrellAudioProcessor::VrellAudioProcessor()
    : juce::AudioProcessor (busesFor (juce::PluginHostType::getPluginLoadedAs())),
      parameters (*this, nullptr, juce::Identifier (vrell::kParameterTreeType), createParameterLayout()),
      controllerMoves (controllerMappings, parameterObjects (parameters))
{
    for (int i = 0; i < vrell::kNumParameters; ++i)
        parameterValues[static_cast<size_t> (i)] = parameters.getRawParameterValue (vrell::kParameters[i].id);
}

VrellAudioProcessor::~VrellAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout VrellAudioProcessor::createParameterLayout()
{
    return vrell::createParameterLayout();
}

void VrellAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    for (auto& voice : voices)
    {
        voice.setSampleRate (newSampleRate);
        voice.reset();
    }
    engine.publishPlayingStepTo (playingStep);
    tickClock.setSampleRate (engine.sampleRate);
    for (int i = 0; i < kNumVoices; ++i)
    {
        stageOf (i).setSampleRate (newSampleRate);
        stageOf (i).stop();
    }
    lastSample = 0.0f;
    noteStack.reset();   // also publishes -1 as the playing step
    midiInput.reset();
    keyAssignment.reset();
    soundingKeys.clear();
}

bool VrellAudioProcessor::handleEventsAt (int frame, juce::MidiBufferIterator& event,
                                          const juce::MidiBufferIterator& lastEvent, int& nextEventFrame) noexcept
{
    bool triggered = false;
    for (; event != lastEvent; ++event)
    {
        const auto message = *event;
        if (message.samplePosition > frame)
        {
            nextEventFrame = message.samplePosition;
            return triggered;
        }
        // Events before the block (or skipped over) are never applied.
        if (message.samplePosition < frame)
            continue;

        // A mapped controller moves its parameter here, before the run from this frame reads it.
        if (message.numBytes >= 3 && (message.data[0] & 0xf0) == 0xb0)
            controllerMoves.handleController (message.data[1] & 0x7f, message.data[2] & 0x7f);

        // Messages straight from their bytes: building a juce::MidiMessage for a long system
        // exclusive message would allocate on the audio thread.
        triggered = midiInput.handleMessage (message.data, message.numBytes) || triggered;
    }
    nextEventFrame = INT_MAX;
    return triggered;
}

void VrellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const int numFrames = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* const right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // The host's side of the wheel lands at the start of the block, its own resolution.
    midiInput.takeBendRangeParameter (parameterValue (kPitchBendRangeValue));
    midiInput.takeBendParameter (parameterValues[kPitchBendValue]->load());
    followKeyMode();
    followExpression();
    const bool mono = keyAssignment.mode() == vrell::KeyMode::mono;
    followOutputMode();
    followTime (numFrames);

    // Keys played in the window land on the block's first frame, before the host's events there.
    bool windowStruck = windowNotes.applyTo (midiInput);

    // Between two events nothing but time and the sequencer's tick moves the sound; the engine stops
    // a run before each tick, where the parameters are read anew. Events after the block's
    // last frame are never applied.
    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();
    for (int j = 0; j < numFrames;)
    {
        int nextEventFrame = 0;
        const bool hostStruck = handleEventsAt (j, event, lastEvent, nextEventFrame);
        const bool triggered = std::exchange (windowStruck, false) || hostStruck;
        const int runEnd = std::min (nextEventFrame, numFrames);

        float* const out = left != nullptr ? left + j : unheardRun;
        const int room = left != nullptr ? runEnd - j : std::min (runEnd - j, static_cast<int> (std::size (unheardRun)));
        j += mono ? renderRun (triggered, out, room, j) : renderVoices (out, room, j);
    }

    // Where clean output would start from (followOutputMode).
    if (left != nullptr && numFrames > 0)
        lastSample = left[numFrames - 1];
    if (right != nullptr)
        std::copy (left, left + numFrames, right);
    showControllers();
    soundingKeys.publish (noteStack, keyAssignment);
}

void VrellAudioProcessor::followExpression() noexcept
{
    velocityDepth = vrell::parameterToInt (parameterValues[kVelocityDepthValue]->load());
    expressionSettings.vibratoCents = parameterValues[kVibratoDepthValue]->load();
    expressionSettings.vibratoRate = parameterValues[kVibratoRateValue]->load();
    expressionSettings.vibratoDelay = parameterValues[kVibratoDelayValue]->load();
}

vrell::VoiceExpression VrellAudioProcessor::expressionFor (int velocity) const noexcept
{
    vrell::VoiceExpression expression = expressionSettings;
    expression.volumeDrop = vrell::velocityVolumeDrop (velocityDepth, velocity);
    expression.vibratoCents = vrell::vibratoDepthCents (expressionSettings.vibratoCents, midiInput.modulationWheel(),
                                                        midiInput.pressure());
    return expression;
}

void VrellAudioProcessor::showControllers() noexcept
{
    const auto wheel = static_cast<float> (midiInput.modulationWheel());
    if (shownModulationWheel.load (std::memory_order_relaxed) != wheel)
        shownModulationWheel.store (wheel, std::memory_order_relaxed);
    if (shownPedal.load (std::memory_order_relaxed) != midiInput.pedalDown())
        shownPedal.store (midiInput.pedalDown(), std::memory_order_relaxed);
}

void VrellAudioProcessor::followOutputMode() noexcept
{
    // In Poly each voice has a stage of its own (the band-limiting is linear, so their sum is
    // the sum's), each continuing from its voice's own level; the other modes play voice 0 alone.
    const bool clean = outputMode() == vrell::OutputMode::clean;
    const bool poly = keyAssignment.mode() == vrell::KeyMode::poly;
    for (int i = 0; i < kNumVoices; ++i)
    {
        auto& stage = stageOf (i);
        if (i > 0 && ! poly)
            stage.stop();
        else if (clean && (! stage.running() || stage.leavingForExact()))
            stage.start (poly ? voices[static_cast<size_t> (i)].lastOutput : lastSample);
        else if (! clean && stage.running() && ! stage.leavingForExact())
            stage.fadeToExact();
    }
}

void VrellAudioProcessor::followTime (int numFrames) noexcept
{
    vrell::HostTime host;
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            host.known = true;
            host.playing = position->getIsPlaying();
            if (const auto bpm = position->getBpm())
                host.tempo = *bpm;
            if (const auto beats = position->getPpqPosition())
            {
                host.hasBeats = true;
                host.beats = *beats;
            }
            if (const auto samples = position->getTimeInSamples())
            {
                host.hasSamples = true;
                host.samples = *samples;
            }
        }
    }
    const int rate = vrell::parameterToInt (parameterValues[kTickRateValue]->load());
    tickClock.beginBlock (rate == 1 ? vrell::TickRate::sixtyHertz : rate == 2 ? vrell::TickRate::tempo
                                                                                : vrell::TickRate::fiftyHertz,
                          vrell::parameterToInt (parameterValues[kTicksPerBeatValue]->load()), host, numFrames);
}

int VrellAudioProcessor::renderRun (bool triggered, float* out, int maxFrames, int frame) noexcept
{
    const vrell::EngineParameters& p = followParameters();
    engine.followClock (tickClock, frame);
    const double gate = noteStack.noteGate ? 1.0 : 0.0;
    const auto expression = expressionFor (noteStack.currentVelocity);
    if (! outputStage.running())
        return engine.renderRun (noteStack.frequency(), gate, triggered, vrell::sampleIndexFor (p),
                                 vrell::ornamentSlotFor (p), p, out, maxFrames, midiInput.pitchFactor(), expression);

    const int done = engine.renderRun (noteStack.frequency(), gate, triggered, vrell::sampleIndexFor (p),
                                       vrell::ornamentSlotFor (p), p, out,
                                       std::min (maxFrames, vrell::OutputStage::kMaxRun), midiInput.pitchFactor(),
                                       outputStage, 0, expression);
    outputStage.finishRun (out, done);
    return done;
}

void VrellAudioProcessor::followKeyMode() noexcept
{
    keyAssignment.setMode (vrell::parameterToInt (parameterValue (kKeyModeValue)),
                           vrell::parameterToInt (parameterValue (kArpSpeedValue)),
                           vrell::parameterToInt (parameterValue (kArpOrderValue)));
    if (keyAssignment.mode() != vrell::KeyMode::poly)
        engine.publishPlayingStepTo (playingStep);
}

void VrellAudioProcessor::routePlayingStep() noexcept
{
    if (keyAssignment.mode() != vrell::KeyMode::poly)
        return;
    const int newest = keyAssignment.newestVoice();
    if (newest < 0)
        return;
    for (int i = 0; i < kNumVoices; ++i)
        voices[static_cast<size_t> (i)].publishPlayingStepTo (i == newest ? playingStep : voiceSteps[static_cast<size_t> (i)]);
}

// One voice's frames from its key assignment, through its output stage while that runs. The
// arpeggio steps on the tick frames, which always begin a run: the engine stops a run before
// each.
int VrellAudioProcessor::renderVoice (int i, const vrell::EngineParameters& p, float* out, int maxFrames,
                                      int frame, int stageFrame) noexcept
{
    auto& voice = voices[static_cast<size_t> (i)];
    voice.followClock (tickClock, frame);
    const auto& v = keyAssignment.voice (i);
    const double gate = v.gate ? 1.0 : 0.0;
    if (keyAssignment.mode() == vrell::KeyMode::arpeggio && voice.nextFrameRunsTick (gate, v.struck))
        keyAssignment.tick();

    const double factor = v.ratio * midiInput.pitchFactor();
    const auto expression = expressionFor (v.velocity);
    const bool struck = keyAssignment.takeStrike (i);
    auto& stage = stageOf (i);
    if (! stage.running())
        return voice.renderRun (v.frequency, gate, struck, vrell::sampleIndexFor (p), vrell::ornamentSlotFor (p), p, out,
                                maxFrames, factor, expression);
    return voice.renderRun (v.frequency, gate, struck, vrell::sampleIndexFor (p), vrell::ornamentSlotFor (p), p, out,
                            std::min (maxFrames, vrell::OutputStage::kMaxRun - stageFrame), factor, stage, stageFrame,
                            expression);
}

// Arpeggio: voice 0 alone. Poly: each voice over the same frames, a stage's run at a time, added
// in voice order; the voices read the parameters once, here.
int VrellAudioProcessor::renderVoices (float* out, int maxFrames, int frame) noexcept
{
    routePlayingStep();
    const vrell::EngineParameters& p = followParameters();

    if (keyAssignment.mode() == vrell::KeyMode::arpeggio)
    {
        const int done = renderVoice (0, p, out, maxFrames, frame, 0);
        if (outputStage.running())
            outputStage.finishRun (out, done);
        return done;
    }

    const int frames = std::min (maxFrames, static_cast<int> (std::size (voiceRun)));
    static_assert (sizeof (voiceRun) / sizeof (voiceRun[0]) >= vrell::OutputStage::kMaxRun);
    for (int i = 0; i < kNumVoices; ++i)
    {
        float* const to = i == 0 ? out : voiceRun;
        for (int done = 0; done < frames;)
            done += renderVoice (i, p, to + done, frames - done, frame + done, done);
        if (stageOf (i).running())
            stageOf (i).finishRun (to, frames);
        if (i > 0)
            for (int k = 0; k < frames; ++k)
                out[k] += voiceRun[k];
    }
    return frames;
}

float VrellAudioProcessor::processVoicesSample (int sampleIndex, int ornamentSlot, int frame) noexcept
{
    routePlayingStep();
    const double bend = midiInput.pitchFactor();
    const vrell::EngineParameters p = loadParameters();
    const int heard = keyAssignment.mode() == vrell::KeyMode::poly ? kNumVoices : 1;

    float sum = 0.0f;
    for (int i = 0; i < heard; ++i)
    {
        auto& voice = voices[static_cast<size_t> (i)];
        voice.followClock (tickClock, frame);
        const auto& v = keyAssignment.voice (i);
        const double gate = v.gate ? 1.0 : 0.0;
        if (keyAssignment.mode() == vrell::KeyMode::arpeggio && voice.nextFrameRunsTick (gate, v.struck))
            keyAssignment.tick();

        const auto expression = expressionFor (v.velocity);
        const bool struck = keyAssignment.takeStrike (i);
        auto& stage = stageOf (i);
        float value = 0.0f;
        if (! stage.running())
            value = voice.processSample (v.frequency, gate, struck, sampleIndex, ornamentSlot, p, v.ratio * bend, expression);
        else
        {
            value = voice.processSample (v.frequency, gate, struck, sampleIndex, ornamentSlot, p, v.ratio * bend, stage, 0,
                                         expression);
            stage.finishRun (&value, 1);
        }
        sum = i == 0 ? value : sum + value;
    }
    return sum;
}

void VrellAudioProcessor::processBlockFrameByFrame (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const int numFrames = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* const right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();

    // The host's side of the wheel lands at the start of the block, its own resolution.
    midiInput.takeBendRangeParameter (parameterValue (kPitchBendRangeValue));
    midiInput.takeBendParameter (parameterValues[kPitchBendValue]->load());
    followKeyMode();
    followExpression();
    const bool mono = keyAssignment.mode() == vrell::KeyMode::mono;
    followOutputMode();
    followTime (numFrames);
    bool windowStruck = windowNotes.applyTo (midiInput);

    for (int j = 0; j < numFrames; ++j)
    {
        int nextEventFrame = 0;
        const bool hostStruck = handleEventsAt (j, event, lastEvent, nextEventFrame);
        const bool triggered = std::exchange (windowStruck, false) || hostStruck;
        const int sampleIndex = juce::jlimit (1, 16, vrell::parameterToInt (parameterValue (kSampleValue))) - 1;
        const int ornamentSlot = vrell::parameterToInt (parameterValue (kOrnamentValue));

        const double gate = noteStack.noteGate ? 1.0 : 0.0;
        if (mono)
            engine.followClock (tickClock, j);
        float value = 0.0f;
        if (! mono)
            value = processVoicesSample (sampleIndex, ornamentSlot, j);
        else if (! outputStage.running())
            value = processSample (noteStack.frequency(), gate, triggered, sampleIndex, ornamentSlot,
                                   midiInput.pitchFactor(), expressionFor (noteStack.currentVelocity));
        else
        {
            value = engine.processSample (noteStack.frequency(), gate, triggered, sampleIndex, ornamentSlot,
                                          loadParameters(), midiInput.pitchFactor(), outputStage, 0,
                                          expressionFor (noteStack.currentVelocity));
            outputStage.finishRun (&value, 1);
        }

        if (left != nullptr)
            left[j] = value;
        if (right != nullptr)
            right[j] = value;
    }

    // As processBlock keeps it: the last sample a channel received.
    if (left != nullptr && numFrames > 0)
        lastSample = left[numFrames - 1];
    showControllers();
    soundingKeys.publish (noteStack, keyAssignment);
}

vrell::EngineParameters VrellAudioProcessor::loadParameters() const noexcept
{
    vrell::EngineParameters p;
    for (int i = 0; i < vrell::kNumParameters; ++i)
        if (const auto field = vrell::kParameters[i].engineField)
            p.*field = parameterValue (i);
    return p;
}

namespace
{
// Stores only a value that changed, bit for bit (so also a NaN that stays a NaN).
void follow (float& field, float value) noexcept
{
    uint32_t a, b;
    std::memcpy (&a, &value, sizeof a);
    std::memcpy (&b, &field, sizeof b);
    if (a != b)
        field = value;
}
} // namespace

// The engine compares the block it is handed with its own copy in wide loads; a block built
// afresh with narrow stores would make those loads wait for the stores on every run.
const vrell::EngineParameters& VrellAudioProcessor::followParameters() noexcept
{
    auto& p = runParameters;
    for (int i = 0; i < vrell::kNumParameters; ++i)
        if (const auto field = vrell::kParameters[i].engineField)
            follow (p.*field, parameterValue (i));
    return p;
}

float VrellAudioProcessor::processSample (double frequency, double gate, bool triggered, int sampleIndex,
                                          int ornamentSlot, double pitchFactor,
                                          const vrell::VoiceExpression& expression) noexcept
{
    return engine.processSample (frequency, gate, triggered, sampleIndex, ornamentSlot, loadParameters(), pitchFactor,
                                 expression);
}

int32_t VrellAudioProcessor::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    return vrell::queryControllerMapping (iid, obj, vrell::ParamIDs::pitchBend);
}

int32_t VrellAudioProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return vrell::queryControllerMapping (iid, obj, vrell::ParamIDs::pitchBend);
}

void VrellAudioProcessor::showMessage (const juce::String& text)
{
    if (auto* editor = dynamic_cast<VrellAudioProcessorEditor*> (getActiveEditor()))
        editor->showMessage (text);
}

juce::AudioProcessorEditor* VrellAudioProcessor::createEditor()
{
    return new VrellAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VrellAudioProcessor();
}
