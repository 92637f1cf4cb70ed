// The manual envelope value's field: the cubic drag curve, Shift's one unit per pixel, typed
// entry with its clamping, and the disabled state.

#include "EditorTestSupport.h"

using namespace vrell::test;

namespace
{
// Wraps a ValueDragBox with a log of every value it reports through onValueChange, so each test
// can count reports as well as read the box's value.
struct Box
{
    Box()
    {
        box.setBounds (0, 0, 60, 65);
        box.onValueChange = [this] (double v) { reported.push_back (v); };
    }

    // A press at y 100 and a drag to 100 - dy.
    void drag (int dy, juce::ModifierKeys mods = {})
    {
        // Pressing at y 100 and dragging to 100 - dy means a positive dy drags upward and raises
        // the value.
        const juce::Point<float> press { 30.0f, 100.0f };
        box.mouseDown (mouseEvent (box, press, press, mods));
        box.mouseDrag (mouseEvent (box, press.translated (0.0f, static_cast<float> (-dy)), press, mods));
    }

    juce::TextEditor& openEntry()
    {
        box.mouseDoubleClick (mouseEvent (box, { 30.0f, 30.0f }, { 30.0f, 30.0f }, {}, 2));
        auto* entry = box.getTextEntry();
        // Throwing makes the test fail outright when the double-click opens no entry, instead of
        // dereferencing null.
        if (entry == nullptr)
            throw std::runtime_error ("no text entry");
        return *entry;
    }

    ValueDragBox box;
    std::vector<double> reported;
};

const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
} // namespace

TEST (ValueDragBox, CurveModeCoversTheRangeInTwoHundredPixels)
{
    struct Case { double start; int dy; double expected; };
    // The expectations fit a curve whose position p is the cube root of value/65535, moved by
    // dy/200 and clamped to 0..1. For example, 0 dragged up 100 px gives p 0.5, and 65535 * 0.125
    // = 8191.875 rounds to 8192.
    const Case cases[] = {
        { 0.0, 100, 8192.0 },       // 65535 * 0.5^3, rounded
        { 0.0, 200, 65535.0 },
        { 0.0, 400, 65535.0 },      // clamped
        { 0.0, -50, 0.0 },
        { 8192.0, -100, 0.0 },      // p0 = 0.5
        { 0.0, 20, 66.0 },          // small values move slowly: 65535 * 0.1^3
        { 65535.0, -20, 47775.0 },  // and large ones fast: 65535 * 0.9^3
    };
    for (const auto& c : cases)
    {
        // A fresh Box per case keeps the report log down to this drag's single report.
        Box b;
        b.box.value = c.start;
        b.drag (c.dy);
        EXPECT_EQ (b.box.value, c.expected) << c.start << " " << c.dy;
        ASSERT_EQ (b.reported.size(), 1u);
        EXPECT_EQ (b.reported.back(), c.expected);
    }
}

TEST (ValueDragBox, ShiftGivesOneUnitPerPixelFromThePress)
{
    Box b;
    b.box.value = 1000.0;
    // With Shift, each pixel is one unit: 1000 dragged up 5 px reads 1005.
    b.drag (5, shift);
    EXPECT_EQ (b.box.value, 1005.0);

    b.box.value = 1000.0;
    b.drag (-5, shift);
    EXPECT_EQ (b.box.value, 995.0);

    // Shift pressed mid-drag measures from the press position and the value held then.
    Box m;
    m.box.value = 1000.0;
    const juce::Point<float> press { 30.0f, 100.0f };
    m.box.mouseDown (mouseEvent (m.box, press, press));
    m.box.mouseDrag (mouseEvent (m.box, { 30.0f, 60.0f }, press));
    // A plain 40 px drag on the curve moves well past 100 units, so the Shift step below starts
    // from a value far from the one held at the press.
    EXPECT_GT (m.box.value, 1100.0);
    m.box.mouseDrag (mouseEvent (m.box, { 30.0f, 90.0f }, press, shift));
    // The pointer is 10 px above the press at y 100, so 1000 + 10 = 1010, not an offset from the y
    // 60 reached before.
    EXPECT_EQ (m.box.value, 1010.0);

    // Reported on every drag event, changed or not.
    EXPECT_EQ (m.reported.size(), 2u);
}

TEST (ValueDragBox, TypedValueIsClampedAndReported)
{
    Box b;
    b.box.value = 123.0;
    auto& entry = b.openEntry();
    EXPECT_EQ (entry.getBounds(), juce::Rectangle<int> (0, 21, 60, 22));
    EXPECT_EQ (entry.getText(), "123");

    // 70000 lies beyond 65535, so committing with Return clamps it to the top of the range and
    // reports only the clamped value.
    entry.insertTextAtCaret ("70000");
    entry.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop (5);
    EXPECT_EQ (b.box.value, 65535.0);
    EXPECT_EQ (b.reported, std::vector<double> { 65535.0 });
    EXPECT_EQ (b.box.getTextEntry(), nullptr);
    // The entry deleted itself after its handler had returned.
    EXPECT_EQ (b.box.getNumChildComponents(), 0);
}

TEST (ValueDragBox, EntryAcceptsDigitsOnlyAndEmptyCommitsZero)
{
    Box b;
    b.box.value = 500.0;
    auto& entry = b.openEntry();
    entry.selectAll();
    entry.insertTextAtCaret ("-12a34567890123");
    // The minus sign and the letter are dropped, and only the first ten digits are kept.
    EXPECT_EQ (entry.getText(), "1234567890");

    entry.setText ("");
    entry.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop (5);
    EXPECT_EQ (b.box.value, 0.0);
    EXPECT_EQ (b.reported, std::vector<double> { 0.0 });
}

TEST (ValueDragBox, EscapeKeepsTheOldValue)
{
    Box b;
    b.box.value = 4242.0;
    auto& entry = b.openEntry();
    entry.insertTextAtCaret ("12");
    entry.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoop (5);
    EXPECT_EQ (b.box.value, 4242.0);
    EXPECT_TRUE (b.reported.empty());
    EXPECT_EQ (b.box.getTextEntry(), nullptr);
    EXPECT_EQ (b.box.getNumChildComponents(), 0);
}

TEST (ValueDragBox, FocusLossCommitsOnceAndClosingTheBoxTakesAnOpenEntry)
{
    {
        Box b;
        auto& entry = b.openEntry();
        entry.setText ("31");
        // Calling the entry's handlers directly stands in for a real focus change, which needs a
        // display.
        entry.onFocusLost();
        EXPECT_EQ (b.box.value, 31.0);
        EXPECT_EQ (b.reported, std::vector<double> { 31.0 });
        // A second close from the same entry (hiding it loses focus again) changes nothing.
        entry.onReturnKey();
        EXPECT_EQ (b.reported.size(), 1u);
        runMessageLoop (5);
    }
    {
        // The box goes away with its entry open and the deletion still pending.
        auto b = std::make_unique<Box>();
        b->openEntry().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // Running the loop lets the first entry's pending deletion finish before the next one
        // opens.
        runMessageLoop (5);
        b->openEntry().onEscapeKey();
        b->openEntry();
        // The entry closed by onEscapeKey still waits for its deletion while the new one is open,
        // so the box holds two children.
        EXPECT_EQ (b->box.getNumChildComponents(), 2);
        b.reset();
        // The box is destroyed while a deletion is still queued; running the loop afterwards lets
        // that deletion happen after its parent is gone.
        runMessageLoop (5);
    }
}

TEST (ValueDragBox, DisabledBoxIgnoresTheMouse)
{
    Box b;
    b.box.value = 300.0;
    // A disabled box must ignore a plain drag, a Shift drag and a double-click alike.
    b.box.enabled = false;
    b.drag (100);
    b.drag (5, shift);
    b.box.mouseDoubleClick (mouseEvent (b.box, { 1.0f, 1.0f }, { 1.0f, 1.0f }, {}, 2));
    EXPECT_EQ (b.box.value, 300.0);
    EXPECT_TRUE (b.reported.empty());
    EXPECT_EQ (b.box.getTextEntry(), nullptr);
}

TEST (SensitiveSlider, ShiftMakesDragsFine)
{
    SensitiveSlider knob;
    // The sensitivity is the number of pixels a drag needs to cross the whole range, so Shift's
    // 300 is finer than the default 80.
    EXPECT_EQ (knob.getMouseDragSensitivity(), 80);
    knob.modifierKeysChanged (shift);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 300);
    knob.modifierKeysChanged ({});
    EXPECT_EQ (knob.getMouseDragSensitivity(), 80);
}
