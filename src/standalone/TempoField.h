#pragma once

// The standalone's tempo: it has no song and no transport, so a field in its window gives the
// tempo that a DAW would (Tick Rate "Tempo" counts its ticks from each note start at it). The
// field hands the value to the audio thread through a play head that reports only a tempo.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class StandaloneTempo : public juce::AudioPlayHead
{
public:
    static constexpr double kDefault = 125.0;
    static constexpr double kLowest = 20.0;
    static constexpr double kHighest = 999.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm.load (std::memory_order_relaxed));
        return info;
    }

    std::atomic<double> bpm { kDefault };
};

class TempoField : public juce::Slider
{
public:
    explicit TempoField (StandaloneTempo& tempoToSet) : tempo (tempoToSet)
    {
        setComponentID ("tempo");
        setSliderStyle (juce::Slider::IncDecButtons);
        setTextBoxStyle (juce::Slider::TextBoxLeft, false, 72, 20);
        setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
        setRange (StandaloneTempo::kLowest, StandaloneTempo::kHighest, 0.01);
        setNumDecimalPlacesToDisplay (2);
        setTextValueSuffix (" BPM");
        setTooltip ("The tempo the sequencer's ticks follow under Tick Rate \"Tempo\"");
        setValue (StandaloneTempo::kDefault, juce::dontSendNotification);
        onValueChange = [this] { tempo.bpm.store (getValue(), std::memory_order_relaxed); };
    }

private:
    StandaloneTempo& tempo;
};
