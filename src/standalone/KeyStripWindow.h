#pragma once

// The standalone's window: Vrell's standalone window with a strip of piano keys under
// the plug-in's editor, played with the mouse. The strip lives in the window's frame, below the
// content, so the editor keeps its size and its aspect; its notes take the same way as the
// computer keyboard's, through the processor's window notes (never through the framework's
// keyboard state in the audio callback, which takes a lock). Every key that sounds lights on
// the strip, whatever played it: a timer reads the processor's sounding keys, which the audio
// thread publishes without a lock.

#include "PluginProcessor.h"

#include "StandaloneWindow.h"

#include <bitset>

class KeyStripWindow : public VrellStandaloneWindow,
                       private juce::MidiKeyboardState::Listener,
                       private juce::Timer
{
public:
    static constexpr int kStripHeight = 56;
    static constexpr int kLowestNote = 36;   // C2
    static constexpr int kHighestNote = 96;  // C7

    template <typename... Arguments>
    explicit KeyStripWindow (Arguments&&... arguments)
        : VrellStandaloneWindow (std::forward<Arguments> (arguments)...),
          strip (stripState, juce::MidiKeyboardComponent::horizontalKeyboard)
    {
        strip.setAvailableRange (kLowestNote, kHighestNote);
        strip.setScrollButtonsVisible (false);
        // Middle C (note 60) is C4, as the window's octave display counts.
        strip.setOctaveForMiddleC (4);
        // The computer keyboard belongs to the editor; the strip is for the mouse only and
        // never takes the focus from the editor.
        strip.clearKeyMappings();
        strip.setWantsKeyboardFocus (false);
        strip.setMouseClickGrabsKeyboardFocus (false);
        strip.setComponentID ("keyStrip");
        stripState.addListener (this);
        juce::Component::addAndMakeVisible (strip);

        // The frame has grown by the strip: the window follows its content again.
        if (auto* content = getContentComponent())
            childBoundsChanged (content);
        startTimerHz (30);
    }

    ~KeyStripWindow() override
    {
        stopTimer();
        stripState.removeListener (this);
        stripState.allNotesOff (0);
    }

    juce::BorderSize<int> getContentComponentBorder() override
    {
        auto border = VrellStandaloneWindow::getContentComponentBorder();
        border.setBottom (border.getBottom() + kStripHeight);
        return border;
    }

    void resized() override
    {
        VrellStandaloneWindow::resized();
        const auto border = getContentComponentBorder();
        const auto area = getLocalBounds().withTrimmedLeft (border.getLeft()).withTrimmedRight (border.getRight())
                              .removeFromBottom (border.getBottom()).removeFromTop (kStripHeight);
        strip.setBounds (area);
        int whiteKeys = 0;
        for (int note = kLowestNote; note <= kHighestNote; ++note)
            whiteKeys += juce::MidiMessage::isMidiNoteBlack (note) ? 0 : 1;
        strip.setKeyWidth (static_cast<float> (area.getWidth()) / static_cast<float> (whiteKeys));
    }

    // Whether the strip shows `note` lit as sounding.
    bool showsSounding (int note) const noexcept { return strip.sounding[static_cast<size_t> (note & 127)]; }

private:
    // The framework's keys, which also light the keys the instrument sounds.
    struct SoundingKeyStrip : juce::MidiKeyboardComponent
    {
        using juce::MidiKeyboardComponent::MidiKeyboardComponent;

        void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                            juce::Colour lineColour, juce::Colour textColour) override
        {
            juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, isDown || sounding[static_cast<size_t> (note & 127)],
                                                        isOver, lineColour, textColour);
        }

        void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                            juce::Colour fill) override
        {
            juce::MidiKeyboardComponent::drawBlackNote (note, g, area, isDown || sounding[static_cast<size_t> (note & 127)],
                                                        isOver, fill);
        }

        std::bitset<128> sounding;
    };

    void timerCallback() override
    {
        std::bitset<128> now;
        if (auto* p = processor())
            for (int note = kLowestNote; note <= kHighestNote; ++note)
                now[static_cast<size_t> (note)] = p->soundingKeys.isSounding (note);
        if (now != strip.sounding)
        {
            strip.sounding = now;
            strip.repaint();
        }
    }

    // Asked on every key: a confirmed reset replaces the instrument.
    VrellAudioProcessor* processor() { return dynamic_cast<VrellAudioProcessor*> (getAudioProcessor()); }

    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float) override
    {
        if (auto* p = processor())
            p->windowNotes.press (note);
    }

    void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override
    {
        if (auto* p = processor())
            p->windowNotes.release (note);
    }

    juce::MidiKeyboardState stripState;
    SoundingKeyStrip strip;
};
