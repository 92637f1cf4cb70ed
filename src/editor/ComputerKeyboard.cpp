/*
 * Turns key presses into notes kept in a fixed array of up to 32 held keys, each with the note it
 * struck, so an octave change in between still releases the right note. A press starts a 20 Hz
 * poll. Key-state changes and the poll release keys the window system reports up for longer than
 * the grace time. A focus change that leaves the window, or the window losing the focus it had at
 * the press, releases everything. The desktop focus listener is added in the constructor and
 * removed in the destructor.
 */
#include "ComputerKeyboard.h"

#include "engine/WindowNotes.h"

namespace
{
// The tracker layout: the lower letter row from C, the row above it an octave higher.
// Indexed by semitone above the current octave's C.
constexpr const char* kPianoKeys = "zsxdcvgbhnjmq2w3er5t6y7ui";
} // namespace

ComputerKeyboard::ComputerKeyboard (vrell::WindowNotes& windowNotes, bool& switchOn, int& currentOctave)
    : notes (windowNotes), on (switchOn), octave (currentOctave)
{
    // The octave is held outside this object and may come in out of range; clamping it here keeps
    // noteFor's arithmetic within the table.
    octave = juce::jlimit (kMinOctave, kMaxOctave, octave);
    // Default focus test, for the real window: its native peer must exist and be focused.
    windowHasFocus = [this]
    {
        auto* peer = window != nullptr ? window->getPeer() : nullptr;
        return peer != nullptr && peer->isFocused();
    };
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ComputerKeyboard::~ComputerKeyboard()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    releaseAll();
    stopListening();
}

void ComputerKeyboard::setOn (bool shouldBeOn)
{
    // Turning off releases held keys even when the switch was already off.
    if (! shouldBeOn)
        releaseAll();
    if (on == shouldBeOn)
        return;
    on = shouldBeOn;
    if (onChange)
        onChange();
}

void ComputerKeyboard::setOctave (int newOctave)
{
    newOctave = juce::jlimit (kMinOctave, kMaxOctave, newOctave);
    if (newOctave == octave)
        return;
    // Keys already down keep the notes they struck, and release them.
    octave = newOctave;
    if (onChange)
        onChange();
}

int ComputerKeyboard::noteFor (int keyCode) const noexcept
{
    // Only ASCII codes can match the layout table; zero, negative and wider codes are no note.
    if (keyCode <= 0 || keyCode > 0x7f)
        return -1;
    const auto key = static_cast<char> (juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (keyCode)));
    for (int semitone = 0; kPianoKeys[semitone] != 0; ++semitone)
    {
        if (kPianoKeys[semitone] == key)
        {
            // Octave 4 and 'x' (semitone 2) give 12 * 5 + 2 = 62; octave 8 and 'i' (semitone 24)
            // give 132, above MIDI's 127, so -1.
            const int note = 12 * (octave + 1) + semitone;
            return note <= 127 ? note : -1;
        }
    }
    return -1;
}

void ComputerKeyboard::releaseAll()
{
    for (int i = 0; i < numHeld; ++i)
        notes.release (held[i].note);
    numHeld = 0;
    stopTimer();
}

bool ComputerKeyboard::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool chord = mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();

    if (on && ! chord && (code == kOctaveDownKey || code == kOctaveUpKey))
    {
        setOctave (octave + (code == kOctaveUpKey ? 1 : -1));
        return true;
    }

    const int note = on && ! chord && ! mods.isShiftDown() ? noteFor (code) : -1;
    if (note < 0)
        return onOtherKey != nullptr && onOtherKey (key);

    // The system repeats a held key's press: the key sounds once, until it comes up.
    for (int i = 0; i < numHeld; ++i)
    {
        if (held[i].keyCode == code)
        {
            held[i].upSince = 0;
            return true;
        }
    }

    // With all 32 slots in use, a further note key is swallowed without sounding.
    if (numHeld == kMaxHeld)
        return true;

    // Only the first key of a group records whether the window had the focus; later keys share it.
    if (numHeld == 0)
        focusedAtPress = windowHasFocus != nullptr && windowHasFocus();
    held[numHeld++] = { code, note, 0 };
    notes.press (note);
    // Releases normally come with the key state; this poll catches one that went elsewhere.
    startTimerHz (20);
    return true;
}

bool ComputerKeyboard::keyStateChanged (bool, juce::Component*)
{
    releaseKeysNoLongerDown();
    return false;
}

void ComputerKeyboard::releaseKeysNoLongerDown()
{
    const auto now = juce::Time::getMillisecondCounter();
    bool waiting = false;
    for (int i = 0; i < numHeld;)
    {
        auto& key = held[i];
        if (isKeyDown (key.keyCode))
        {
            key.upSince = 0;
            ++i;
            continue;
        }
        if (key.upSince == 0)
            key.upSince = juce::jmax (now, 1u);
        // Unsigned subtraction stays correct when the millisecond counter wraps.
        if (now - key.upSince < static_cast<juce::uint32> (releaseGraceMs))
        {
            waiting = true;
            ++i;
            continue;
        }
        notes.release (key.note);
        // The last held key moves into this slot, so i is not advanced and that key is checked
        // next.
        key = held[--numHeld];
    }

    // While a key waits out its grace time the check runs every 5 ms; otherwise it falls back to
    // the 50 ms poll, restarting only if the interval differs.
    if (numHeld == 0)
        stopTimer();
    else if (waiting)
        startTimer (5);
    else if (getTimerInterval() != 50)
        startTimerHz (20);
}

bool ComputerKeyboard::focusIsOurs() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return false;
    // The top-level component, when set, counts as ours in place of the window.
    const juce::Component* outer = topLevel != nullptr ? topLevel.getComponent() : window.getComponent();
    return outer != nullptr && (outer == focused || outer->isParentOf (focused));
}

void ComputerKeyboard::globalFocusChanged (juce::Component*)
{
    if (numHeld > 0 && ! focusIsOurs())
        releaseAll();
}

void ComputerKeyboard::timerCallback()
{
    if (focusedAtPress && windowHasFocus != nullptr && ! windowHasFocus())
    {
        releaseAll();
        return;
    }
    releaseKeysNoLongerDown();
}
