#pragma once

// The standalone's window: Vrell's standalone window with a strip of piano keys under
// the plug-in's editor, played with the mouse. The strip lives in the window's frame, below the
// content, so the editor keeps its size and its aspect; its notes take the same way as the
// computer keyboard's, through the processor's window notes (never through the framework's
// keyboard state in the audio callback, which takes a lock).

#include "PluginProcessor.h"

#include "StandaloneWindow.h"

class KeyStripWindow : public VrellStandaloneWindow,
                       private juce::MidiKeyboardState::Listener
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
    }

    ~KeyStripWindow() override
    {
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

private:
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
    juce::MidiKeyboardComponent strip;
};
