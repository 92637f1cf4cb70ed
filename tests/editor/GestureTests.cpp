// Change gestures of the manual envelope value: each drag and each typed entry is one gesture
// around its value changes, so that a host's touch and latch automation record it.

#include "EditorTestSupport.h"

#include <string>
#include <vector>

using namespace vrell::test;

namespace
{
// The box's callbacks in the order they come: "begin", "end" and the values.
struct LoggedBox
{
    // The bounds give the box a 65-pixel-tall area for the drags. Values are logged as whole
    // numbers, so a log compares as plain text.
    LoggedBox()
    {
        box.setBounds (0, 0, 60, 65);
        box.onValueChange = [this] (double v) { log.push_back (std::to_string (static_cast<int> (v))); };
        box.onGestureStart = [this] { log.push_back ("begin"); };
        box.onGestureEnd = [this] { log.push_back ("end"); };
    }

    // Every drag is measured from a press at y 50 and carries Shift: 10 pixels up logs 10 and 20
    // pixels up logs 20, one unit per pixel.
    void press (float y = 50.0f) { box.mouseDown (mouseEvent (box, { 30.0f, y }, { 30.0f, y })); }
    void dragTo (float y) { box.mouseDrag (mouseEvent (box, { 30.0f, y }, { 30.0f, 50.0f }, juce::ModifierKeys::shiftModifier)); }
    void release (float y = 50.0f) { box.mouseUp (mouseEvent (box, { 30.0f, y }, { 30.0f, 50.0f })); }
    // Throws rather than returning null, so a block that needs the entry stops before using it.
    juce::TextEditor& openEntry()
    {
        box.mouseDoubleClick (mouseEvent (box, { 30.0f, 30.0f }, { 30.0f, 30.0f }, {}, 2));
        if (box.getTextEntry() == nullptr)
            throw std::runtime_error ("no text entry");
        return *box.getTextEntry();
    }

    ValueDragBox box;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Counts the gestures a host hears of, per parameter index.
struct GestureCounter : juce::AudioProcessorListener
{
    // Registers with the processor on construction and unregisters on destruction, so the counter
    // must not outlive the processor.
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    // index is the parameter's position in the processor's list, the number a host is given.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        log.push_back ("value " + std::to_string (index));
    }
    // Required by the listener interface; the tests log nothing for it.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        log.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        log.push_back ("end " + std::to_string (index));
    }

    juce::AudioProcessor& processor;
    Log log;
};
} // namespace

TEST (ValueBoxGestures, DragsAndEntriesAreEachOneGesture)
{
    {
        SCOPED_TRACE ("a drag: begin at the press, end at the release");
        LoggedBox b;
        b.press();
        b.dragTo (40.0f);
        b.dragTo (30.0f);
        b.release (30.0f);
        // Each drag step logs its own value, and exactly one begin and one end bracket them.
        EXPECT_EQ (b.log, (Log { "begin", "10", "20", "end" }));
    }
    {
        SCOPED_TRACE ("a click that changes nothing is still a pair");
        LoggedBox b;
        b.press();
        b.release();
        EXPECT_EQ (b.log, (Log { "begin", "end" }));
    }
    {
        SCOPED_TRACE ("typed and committed with Return");
        LoggedBox b;
        auto& entry = b.openEntry();
        // Opening the entry alone begins the gesture, before any text is typed.
        EXPECT_EQ (b.log, (Log { "begin" }));
        entry.setText ("777");
        entry.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The loop run lets any posted part of the close through before the log is compared.
        runMessageLoop (5);
        EXPECT_EQ (b.log, (Log { "begin", "777", "end" }));
    }
    {
        SCOPED_TRACE ("typed and cancelled with Escape");
        LoggedBox b;
        b.openEntry().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        runMessageLoop (5);
        EXPECT_EQ (b.log, (Log { "begin", "end" }));
    }
    {
        // Focus loss commits 5; the Return that follows adds neither a second value nor a second
        // end.
        SCOPED_TRACE ("committed by focus loss, then the second close");
        LoggedBox b;
        auto& entry = b.openEntry();
        entry.setText ("5");
        entry.onFocusLost();
        entry.onReturnKey();
        runMessageLoop (5);
        EXPECT_EQ (b.log, (Log { "begin", "5", "end" }));
    }
}

TEST (ValueBoxGestures, OverlapsMergeAndNothingIsLeftOpen)
{
    {
        // The press does not begin a second gesture, and its release does not end the open one;
        // the entry's close ends it once.
        SCOPED_TRACE ("a press while the entry is open makes one gesture with it");
        LoggedBox b;
        auto& entry = b.openEntry();
        b.press();
        entry.setText ("9");
        entry.onFocusLost();
        b.release();
        runMessageLoop (5);
        EXPECT_EQ (b.log, (Log { "begin", "9", "end" }));
    }
    {
        SCOPED_TRACE ("disabled in mid-drag: the release still ends it");
        LoggedBox b;
        b.press();
        // Disabling stops the drag from changing the value, yet the release still ends the gesture
        // begun at the press, so no begin is left unmatched.
        b.box.enabled = false;
        b.dragTo (10.0f);
        b.release();
        EXPECT_EQ (b.log, (Log { "begin", "end" }));
    }
    {
        SCOPED_TRACE ("a disabled box begins nothing");
        LoggedBox b;
        // A disabled box logs nothing for a press, a release or a double click.
        b.box.enabled = false;
        b.press();
        b.release();
        b.box.mouseDoubleClick (mouseEvent (b.box, { 30.0f, 30.0f }, { 30.0f, 30.0f }, {}, 2));
        EXPECT_TRUE (b.log.empty());
    }
    {
        SCOPED_TRACE ("the box goes away with the entry open: the gesture ends, nothing is committed");
        Log log;
        {
            LoggedBox b;
            b.openEntry().setText ("123");
            // Only the end callback writes to the outer log, which outlives b, so the check sees
            // just the end the box sends as it is destroyed.
            b.box.onGestureEnd = [&log] { log.push_back ("end"); };
        }
        runMessageLoop (5);
        EXPECT_EQ (log, (Log { "end" }));
    }
}

// The window wires the box to the parameter: the host hears begin, the values, end, all for
// "manualEnvVal" (index 5).
TEST (ValueBoxGestures, TheHostHearsThemForTheManualValue)
{
    VrellAudioProcessor processor;
    setParameter (processor, "envMode", 1.0f);
    // Shape 0 keeps the box enabled; with Manual mode on, the box is the visible control.
    setParameter (processor, "envShape", 0.0f);   // shape F would dim the box
    OpenEditor editor (processor);
    auto& box = editor.find<ValueDragBox> ("manualEnvVal");
    // Added after the editor opens, so only the gestures below are logged.
    GestureCounter host (processor);

    const juce::Point<float> at { 10.0f, 10.0f };
    // Three pixels upward with Shift gives the value 3, one per pixel, which the parameter check
    // below confirms.
    box.mouseDown (mouseEvent (box, at, at));
    box.mouseDrag (mouseEvent (box, at.translated (0.0f, -3.0f), at, juce::ModifierKeys::shiftModifier));
    box.mouseUp (mouseEvent (box, at.translated (0.0f, -3.0f), at));
    // The host hears one begin, one value and one end, all for index 5.
    EXPECT_EQ (host.log, (Log { "begin 5", "value 5", "end 5" }));
    EXPECT_EQ (parameterValue (processor, "manualEnvVal"), 3.0f);

    host.log.clear();
    box.mouseDoubleClick (mouseEvent (box, at, at, {}, 2));
    ASSERT_NE (box.getTextEntry(), nullptr);
    box.getTextEntry()->setText ("4321");
    box.getTextEntry()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop (5);
    // A typed entry committed with Return gives the host the same three messages as a drag.
    EXPECT_EQ (host.log, (Log { "begin 5", "value 5", "end 5" }));
    EXPECT_EQ (parameterValue (processor, "manualEnvVal"), 4321.0f);
}
