#pragma once

// The computer keyboard as a piano while the window has the keyboard focus: the lower letter
// row and the row above it in the tracker layout, from C of the current octave, with two keys
// for the octave. A key sounds from its press to its release: the system's auto-repeat while it
// is held is no new note, and a key still down when the window loses the focus, or when the
// switch goes off, is released then. Chords with Shift, Ctrl, Alt or the command key are never
// notes, and a text entry with the focus keeps every key. Notes go to the processor's window
// notes, which the audio thread takes at its next block. Message thread only.

#include "WindowKeyListener.h"

#include <functional>

namespace vrell
{
class WindowNotes;
}

class ComputerKeyboard : public WindowKeyListener,
                         private juce::FocusChangeListener,
                         private juce::Timer
{
public:
    static constexpr int kMinOctave = 0;
    static constexpr int kMaxOctave = 8;
    static constexpr juce::juce_wchar kOctaveDownKey = '[';
    static constexpr juce::juce_wchar kOctaveUpKey = ']';

    // The switch and the octave live in `on` and `octave`, which outlive the window.
    ComputerKeyboard (vrell::WindowNotes&, bool& on, int& octave);
    ~ComputerKeyboard() override;

    bool isOn() const noexcept { return on; }
    void setOn (bool);
    int getOctave() const noexcept { return octave; }
    void setOctave (int);
    // The note a key plays at the current octave, or -1 when it is no note key.
    int noteFor (int keyCode) const noexcept;
    int numHeldKeys() const noexcept { return numHeld; }
    void releaseAll();

    // The switch or the octave changed.
    std::function<void()> onChange;
    // Offered every key that is neither a note nor an octave key (whatever the switch), unless
    // a text entry has the focus; answers whether it took the key.
    std::function<bool (const juce::KeyPress&)> onOtherKey;

    // What the window system says about a key and about the window's focus; the tests stand in
    // for the window system here.
    std::function<bool (int keyCode)> isKeyDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };
    std::function<bool()> windowHasFocus;

    // How long a key must stay up before its note is let go. The window system's key repeat
    // may come as a release and a new press of the same key at once; within this time such a
    // pair is no new note. The tests set it to 0 where they count on releases at once.
    int releaseGraceMs = 25;

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;

private:
    void globalFocusChanged (juce::Component*) override;
    void timerCallback() override;
    void releaseKeysNoLongerDown();
    bool focusIsOurs() const;

    struct HeldKey
    {
        int keyCode, note;
        // When the key was last seen up (0: down): it is let go once it has stayed up for the
        // grace time.
        juce::uint32 upSince;
    };

    vrell::WindowNotes& notes;
    bool& on;
    int& octave;

    static constexpr int kMaxHeld = 32;
    HeldKey held[kMaxHeld] {};
    int numHeld = 0;
    // Whether the window had the focus when the keys went down: only then does losing it
    // release them (some hosts hand keys over without giving the window the focus).
    bool focusedAtPress = false;


    JUCE_DECLARE_NON_COPYABLE (ComputerKeyboard)
};
