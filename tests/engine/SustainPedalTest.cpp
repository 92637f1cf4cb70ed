// The sustain pedal through the MIDI input, in each key mode: released keys stay held while it is
// down, lifting it releases them at once while keys still down stay, a sustained key struck again
// restarts, and the panic controllers lift it. Each key keeps its own velocity throughout.

#include "engine/KeyAssignment.h"
#include "engine/MidiInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

namespace vrell::test
{
namespace
{
    // The MIDI input with its note stack and key assignment, driven by a script: "+60" strikes
    // key 60 (at velocity 100, or "+60@30" at 30), "-60" releases it, "P" and "p" put the pedal
    // down and up, "t" is a sequencer tick, "!120", "!121" and "!123" are the panic controllers.
    struct Keyboard
    {
        std::atomic<int> playingStep { -1 };
        NoteStack stack { playingStep };
        KeyAssignment keys { stack };
        MidiInput input { stack, keys };

        explicit Keyboard (KeyMode mode) { keys.setMode (static_cast<int> (mode), 1, static_cast<int> (ArpOrder::up)); }

        bool send (int status, int first, int second)
        {
            const uint8_t bytes[] = { static_cast<uint8_t> (status), static_cast<uint8_t> (first), static_cast<uint8_t> (second) };
            return input.handleMessage (bytes, 3);
        }

        // Runs the script; returns the arpeggio's key after every tick, and whether the last
        // message struck a key in `struck`.
        std::vector<int> play (const std::string& script)
        {
            std::vector<int> heard;
            std::istringstream words (script);
            for (std::string w; words >> w;)
            {
                if (w == "t")
                {
                    keys.tick();
                    heard.push_back (keys.arpeggioKey());
                }
                else if (w == "P" || w == "p")
                    struck = send (0xb0, 64, w == "P" ? 127 : 0);
                else if (w[0] == '!')
                    struck = send (0xb0, std::stoi (w.substr (1)), 0);
                else if (w[0] == '+')
                {
                    const auto at = w.find ('@');
                    const int velocity = at == std::string::npos ? 100 : std::stoi (w.substr (at + 1));
                    struck = send (0x90, std::stoi (w.substr (1, at)), velocity);
                }
                else
                    struck = send (0x80, std::stoi (w.substr (1)), 64);
            }
            return heard;
        }

        // The keys of the voices sounding, in voice order (-1 for a silent voice).
        std::vector<int> voiceKeys() const
        {
            std::vector<int> out;
            for (int i = 0; i < KeyAssignment::kNumVoices; ++i)
                out.push_back (keys.voice (i).gate ? keys.voice (i).key : -1);
            return out;
        }

        bool struck = false;
    };
} // namespace

TEST (SustainPedal, MonoKeepsTheNewestHeldOrSustainedKeyAndLetsGoAtPedalUp)
{
    Keyboard k (KeyMode::mono);
    k.play ("P +60@90 +64@30 -64");
    EXPECT_TRUE (k.stack.noteGate);
    EXPECT_EQ (k.stack.currentNote, 64) << "the released key is sustained and stays the newest";
    EXPECT_EQ (k.stack.currentVelocity, 30);
    k.play ("-60");
    EXPECT_EQ (k.stack.currentNote, 64);
    EXPECT_EQ (k.stack.heldNoteCount, 2);

    // Pedal up with a key still down: the sustained keys go, the one down sounds with its velocity.
    k.play ("+67@50 +60@70 -60 p");
    EXPECT_TRUE (k.stack.noteGate);
    EXPECT_EQ (k.stack.currentNote, 67);
    EXPECT_EQ (k.stack.currentVelocity, 50);
    EXPECT_EQ (k.stack.heldNoteCount, 1);

    // With nothing down, pedal up ends the note on that message.
    k.play ("P -67");
    EXPECT_TRUE (k.stack.noteGate);
    k.play ("p");
    EXPECT_FALSE (k.stack.noteGate);
    EXPECT_EQ (k.stack.currentNote, -1);
    EXPECT_EQ (k.playingStep.load(), -1);

    // The pedal's own value decides: 63 is up, 64 down; a second "down" changes nothing.
    k.send (0xb0, 64, 64);
    EXPECT_TRUE (k.stack.pedalDown());
    k.send (0xb0, 64, 100);
    k.send (0xb0, 64, 63);
    EXPECT_FALSE (k.stack.pedalDown());
}

TEST (SustainPedal, ASustainedKeyStruckAgainRestartsAndIsHeldByTheHandAgain)
{
    Keyboard k (KeyMode::mono);
    k.play ("P +60@40 -60 +64");
    k.play ("+60@110");
    EXPECT_TRUE (k.struck) << "a strike, as a key struck again does";
    EXPECT_EQ (k.stack.currentNote, 60);
    EXPECT_EQ (k.stack.currentVelocity, 110);
    EXPECT_EQ (k.stack.heldNoteCount, 2) << "it keeps its place";

    // Down again by hand, it outlasts the pedal; 64, released before, does not.
    k.play ("-64 p");
    EXPECT_TRUE (k.stack.noteGate);
    EXPECT_EQ (k.stack.currentNote, 60);
    EXPECT_EQ (k.stack.heldNoteCount, 1);
    EXPECT_EQ (k.stack.velocityOf (60), 110);
}

TEST (SustainPedal, ArpeggioKeepsReleasedKeysInTheCycleUntilPedalUp)
{
    Keyboard k (KeyMode::arpeggio);
    EXPECT_EQ (k.play ("P +60@100 +64@20 +67@60 -60 -64 t t t"), (std::vector<int> { 64, 67, 60 }));
    // Each step sounds at the velocity of its key.
    EXPECT_EQ (k.keys.voice (0).velocity, 100);
    k.play ("t");
    EXPECT_EQ (k.keys.voice (0).velocity, 20);

    // Pedal up while 64 sounds: 67, still down, takes over at once; the cycle is 67 alone.
    k.play ("p");
    EXPECT_EQ (k.keys.arpeggioKey(), 67);
    EXPECT_EQ (k.keys.voice (0).velocity, 60);
    EXPECT_EQ (k.play ("t t"), (std::vector<int> { 67, 67 }));

    k.play ("P -67 p");
    EXPECT_FALSE (k.keys.voice (0).gate);
}

TEST (SustainPedal, PolyVoicesSoundOnUntilPedalUpWhileKeysDownStay)
{
    Keyboard k (KeyMode::poly);
    k.play ("P +60@127 +64@64 +67@1 -60 -64 -67");
    EXPECT_EQ (k.voiceKeys(), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (k.keys.voice (0).velocity, 127);
    EXPECT_EQ (k.keys.voice (1).velocity, 64);
    EXPECT_EQ (k.keys.voice (2).velocity, 1);

    // 64 struck again while sustained restarts on its own voice; pedal up leaves it sounding.
    k.play ("+64@90");
    EXPECT_TRUE (k.keys.voice (1).struck);
    EXPECT_EQ (k.keys.voice (1).velocity, 90);
    k.play ("p");
    EXPECT_EQ (k.voiceKeys(), (std::vector<int> { -1, 64, -1 }));
    k.play ("-64");
    EXPECT_EQ (k.voiceKeys(), (std::vector<int> { -1, -1, -1 }));
}

TEST (SustainPedal, ThePanicControllersLiftThePedalAndBringTheWheelAndPressureToRest)
{
    for (int panic : { 120, 121, 123 })
    {
        SCOPED_TRACE (panic);
        Keyboard k (KeyMode::poly);
        k.play ("P +60 +64 -60");
        k.send (0xb0, 1, 127);
        const uint8_t pressure[] = { 0xd3, 100 };
        k.input.handleMessage (pressure, 2);
        EXPECT_EQ (k.input.modulationWheel(), 1.0);
        EXPECT_EQ (k.input.pressure(), 100.0 / 127.0);

        k.play ("!" + std::to_string (panic));
        EXPECT_FALSE (k.stack.pedalDown());
        EXPECT_EQ (k.input.modulationWheel(), 0.0);
        EXPECT_EQ (k.input.pressure(), 0.0);
        // 121 releases the sustained key as if let go and keeps the key that is down; the other
        // two end every note.
        EXPECT_EQ (k.voiceKeys(), panic == 121 ? (std::vector<int> { -1, 64, -1 }) : (std::vector<int> { -1, -1, -1 }));

        // Released after the panic, a key is released for good.
        k.play ("-64");
        EXPECT_EQ (k.voiceKeys(), (std::vector<int> { -1, -1, -1 }));
    }
}
} // namespace vrell::test
