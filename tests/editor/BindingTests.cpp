// What the window's controls drive and how they react: enablement and visibility of the
// envelope controls, typed knob texts, the manual value's two directions, the index knobs; the
// parameter every control carries.

#include "EditorTestSupport.h"
#include "editor/PlaySettings.h"

#include <set>

using namespace vrell::test;

namespace
{
// Reads the colour the label draws its text with; the cast to a reference throws std::bad_cast if
// the component with that ID is not a Label, so a wrong control fails the test rather than
// yielding some colour.
juce::Colour textColour (juce::Component& label)
{
    return dynamic_cast<juce::Label&> (label).findColour (juce::Label::textColourId);
}

// A disabled control's caption is expected in white at 0.3 alpha, compared exactly, so any other
// alpha or hue fails the match.
const juce::Colour dimmed = juce::Colours::white.withAlpha (0.3f);
} // namespace

// Shape 2 enables the ratio knob and the value box and turns both captions white, and shape 4
// disables them again; the box is checked through its own enabled field, not through
// Component::isEnabled.
TEST (Enablement, ShapeFDimsTheRatioAndTheValueBox)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto& ratio = editor.find ("ratioIdx");
    auto& box = editor.find<ValueDragBox> ("manualEnvVal");

    // Default shape 4 ("F") runs the envelope on its own, so the ratio means nothing.
    EXPECT_FALSE (ratio.isEnabled());
    EXPECT_EQ (textColour (editor.find ("ratioIdxLabel")), dimmed);
    EXPECT_FALSE (box.enabled);

    // No message loop runs between setParameter and the checks, so the window has to react to the
    // parameter within the setValueNotifyingHost call itself.
    setParameter (processor, "envShape", 2.0f);
    EXPECT_TRUE (ratio.isEnabled());
    EXPECT_EQ (textColour (editor.find ("ratioIdxLabel")), juce::Colours::white);
    EXPECT_TRUE (box.enabled);
    EXPECT_EQ (textColour (editor.find ("manualEnvValLabel")), juce::Colours::white);

    setParameter (processor, "envShape", 4.0f);
    EXPECT_FALSE (ratio.isEnabled());
    EXPECT_FALSE (box.enabled);
    EXPECT_EQ (textColour (editor.find ("manualEnvValLabel")), dimmed);
}

TEST (Enablement, ManualSwapsRatioForTheValueBoxAtOnceAlsoUnderAutomation)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    // Checks that exactly one pair is visible, the ratio knob with its caption or the value box
    // with its caption. Both or neither fails the EXPECT_NE before the answer is used.
    const auto ratioShown = [&]
    {
        const bool ratio = editor.find ("ratioIdx").isVisible() && editor.find ("ratioIdxLabel").isVisible();
        const bool value = editor.find ("manualEnvVal").isVisible() && editor.find ("manualEnvValLabel").isVisible();
        EXPECT_NE (ratio, value);
        return ratio;
    };
    EXPECT_TRUE (ratioShown());

    // A click on the Manual button.
    editor.find<juce::Button> ("envMode").triggerClick();
    runMessageLoop (5);
    EXPECT_EQ (parameterValue (processor, "envMode"), 1.0f);
    EXPECT_FALSE (ratioShown());

    // The host automating the parameter, with no message loop in between.
    setParameter (processor, "envMode", 0.0f);
    EXPECT_TRUE (ratioShown());
    setParameter (processor, "envMode", 1.0f);
    EXPECT_FALSE (ratioShown());
}

// Both parameters change before the editor exists, so no change notification reaches it and it
// must read them while it is built; shape 0 is chosen because shape 4 would disable the box.
TEST (Enablement, ManualStateRestoredBeforeOpeningShowsTheValueBox)
{
    VrellAudioProcessor processor;
    setParameter (processor, "envMode", 1.0f);
    setParameter (processor, "envShape", 0.0f);
    OpenEditor editor (processor);
    EXPECT_TRUE (editor.find ("manualEnvVal").isVisible());
    EXPECT_FALSE (editor.find ("ratioIdx").isVisible());
    EXPECT_TRUE (editor.find<ValueDragBox> ("manualEnvVal").enabled);
}

TEST (KnobTexts, TypedNamesAndNumbersSelectValues)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    // knob is both the component ID and the parameter ID; typed goes into the slider's text box,
    // expected is the parameter's plain value afterwards, and shown is the slider's text for its
    // new value.
    struct Case { const char* knob; const char* typed; float expected; const char* shown; };
    // The names are not in value order: "3:2" is 7 and "5:2" is 5, so parsing looks up the name
    // rather than a position. "99" is clamped to the range's top, 7, and is shown as "3:2".
    const Case cases[] = {
        { "ratioIdx", "3:2", 7.0f, "3:2" },
        { "ratioIdx", "5:2", 5.0f, "5:2" },
        { "ratioIdx", "2", 2.0f, "1:2" },   // not a name: its number
        { "ratioIdx", "99", 7.0f, "3:2" },  // the knob's range holds it
        { "envShape", "c", 2.0f, "C" },
        { "envShape", "a", 1.0f, "A" },
        { "envShape", "3", 3.0f, "E" },
        { "noteVol", "ff", 15.0f, "F" },
        { "noteVol", "a", 10.0f, "A" },
        { "noteVol", "7", 7.0f, "7" },
        { "patternNoise", "12", 12.0f, "12" },
    };
    // Each case starts from whatever the previous case left on that knob; the parameter is checked
    // before the text, so a right value with a wrong text points at getTextFromValue rather than
    // at the parse.
    for (const auto& c : cases)
    {
        auto& knob = editor.find<juce::Slider> (c.knob);
        typeIntoTextBox (knob, c.typed);
        EXPECT_EQ (parameterValue (processor, c.knob), c.expected) << c.knob << " " << c.typed;
        EXPECT_EQ (knob.getTextFromValue (knob.getValue()), c.shown) << c.knob << " " << c.typed;
    }
}

TEST (KnobTexts, CommandSelectorListsTheCommandsInOrder)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto& selector = editor.find<juce::ComboBox> ("cmdType");
    // ASSERT ends the test here, so the loop never reads items past a shorter list.
    ASSERT_EQ (selector.getNumItems(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (selector.getItemId (i), i + 1);
        EXPECT_EQ (selector.getItemText (i), vrell::kCommandNames[i]);
    }
    // Item IDs count from 1 while the parameter counts from 0: ID 3 is item index 2, which the
    // parameter then holds.
    selector.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue (processor, "cmdType"), 2.0f);
    // The synchronous notification lets the speed knob's visibility be checked with no loop run.
    EXPECT_TRUE (editor.find ("cmdSpeed").isVisible());
}

TEST (ManualValue, BoxWritesTheParameterAndHostChangesReachTheBox)
{
    VrellAudioProcessor processor;
    // Set before the editor opens, so the box's first value can only come from reading the
    // parameter at construction.
    setParameter (processor, "manualEnvVal", 1234.0f);
    OpenEditor editor (processor);
    auto& box = editor.find<ValueDragBox> ("manualEnvVal");
    EXPECT_EQ (box.value, 1234.0);

    ASSERT_TRUE (box.onValueChange);
    // Calls the callback the window installed on the box; 40000 arrives in the parameter as the
    // same plain number, with no scaling by the window.
    box.onValueChange (40000.0);
    EXPECT_EQ (parameterValue (processor, "manualEnvVal"), 40000.0f);

    // From another thread, as host automation arrives: shown by the window's next timer tick
    // (25 per second), the last of several values.
    std::thread automation ([&]
    {
        setParameter (processor, "manualEnvVal", 100.0f);
        setParameter (processor, "manualEnvVal", 65535.0f);
    });
    automation.join();
    // Both writes are done by now, yet the box still shows 40000, so a change from another thread
    // does not update the box directly.
    EXPECT_EQ (box.value, 40000.0);
    // 150 ms spans several 40 ms timer ticks; only the last value written, 65535, is required, and
    // the 100 in between need never appear.
    runMessageLoop (150);
    EXPECT_EQ (box.value, 65535.0);
}

TEST (IndexKnobs, SampleAndOrnamentPublishTheIndicesTheGridShows)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    editor.find<juce::Slider> ("sample").setValue (5.0, juce::sendNotificationSync);
    // The knob counts samples from 1 and the published index counts from 0: knob 5 gives index 4.
    EXPECT_EQ (processor.currentSampleIndex.load(), 4);
    EXPECT_EQ (parameterValue (processor, "sample"), 5.0f);

    editor.find<juce::Slider> ("ornament").setValue (16.0, juce::sendNotificationSync);
    // For the ornament the index equals the knob value, 16 for 16, with no offset of one.
    EXPECT_EQ (processor.currentOrnamentIndex.load(), 16);

    // The host moving the parameter moves the knob and the index with it.
    setParameter (processor, "sample", 16.0f);
    // Read without a loop run, so the knob and the index both follow the host's change
    // synchronously.
    EXPECT_EQ (editor.find<juce::Slider> ("sample").getValue(), 16.0);
    EXPECT_EQ (processor.currentSampleIndex.load(), 15);
}

TEST (Buttons, PerfectPitchCaptionFollowsItsState)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto& button = editor.find<juce::Button> ("perfectTune");
    EXPECT_EQ (button.getButtonText(), "Perfect Pitch");
    EXPECT_TRUE (button.getToggleState());

    // The caption names the current state: 0 gives "Native Pitch", and the click below, once the
    // loop delivers it, sets 1 and brings back "Perfect Pitch".
    setParameter (processor, "perfectTune", 0.0f);
    EXPECT_EQ (button.getButtonText(), "Native Pitch");
    button.triggerClick();
    runMessageLoop (5);
    EXPECT_EQ (button.getButtonText(), "Perfect Pitch");
    EXPECT_EQ (parameterValue (processor, "perfectTune"), 1.0f);
}

TEST (Buttons, CaptionsAndHeadings)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    const std::pair<const char*, const char*> labels[] = {
        { "sampleLabel", "Sample" }, { "ornamentLabel", "Ornament" }, { "engineEmulationLabel", "Engine emulation" },
        { "envelopeValueLabel", "Envelope value" }, { "envShapeLabel", "E/T" }, { "ratioIdxLabel", "Ratio" },
        { "manualEnvValLabel", "Value" }, { "cmdTypeLabel", "Modulation command:" }, { "cmdSpeedLabel", "Speed" },
        { "cmdStepsLabel", "Steps" }, { "gateOnLabel", "Sound On" }, { "gateOffLabel", "Sound Off" },
        { "smpStartStepLabel", "Start Step" }, { "ornStartStepLabel", "Start Step" },
        { "patternNoiseLabel", "Noise" }, { "noteVolLabel", "Volume" },
    };
    // Text and centred justification are checked for each label, and the ID is streamed so a
    // failure names the label.
    for (const auto& [id, text] : labels)
    {
        auto& label = editor.find<juce::Label> (id);
        EXPECT_EQ (label.getText(), text) << id;
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred) << id;
    }
    // The Manual caption belongs to a button, not a label, so it is checked apart from the loop.
    EXPECT_EQ (editor.find<juce::Button> ("envMode").getButtonText(), "Manual");
}

// Every control that sets a parameter carries the parameter's ID, and carries it truly: moving
// the control moves that parameter. Every parameter the window shows has such a control.
TEST (ParameterMarks, EveryControlNamesTheParameterItSets)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    // Collects every component in the tree whose parameterIDOf is non-empty, the editor itself
    // included, hidden ones too, since the walk ignores visibility.
    std::vector<juce::Component*> marked;
    // Held in a std::function so that the lambda can call itself on each child.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (vrell::parameterIDOf (c).isNotEmpty())
            marked.push_back (&c);
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (*editor);

    std::set<juce::String> found;
    for (auto* control : marked)
    {
        const auto id = vrell::parameterIDOf (*control);
        SCOPED_TRACE (id.toStdString());
        // parameterIndex gives -1 for an unknown ID, and ASSERT then ends the whole test, not just
        // this control's checks.
        ASSERT_NE (vrell::parameterIndex (id.toRawUTF8()), -1);
        found.insert (id);

        const float before = parameterValue (processor, id.toRawUTF8());
        // Each control is moved off its current value: a slider to its maximum, or to its minimum
        // if already there, a selector to its last item or its first, the box likewise, and a
        // button is clicked.
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            slider->setValue (slider->getValue() == slider->getMaximum() ? slider->getMinimum() : slider->getMaximum(),
                              juce::sendNotificationSync);
        else if (auto* selector = dynamic_cast<juce::ComboBox*> (control))
            selector->setSelectedItemIndex (selector->getSelectedItemIndex() == 0 ? selector->getNumItems() - 1 : 0,
                                            juce::sendNotificationSync);
        else if (auto* button = dynamic_cast<juce::Button*> (control))
            button->triggerClick();
        else if (auto* box = dynamic_cast<ValueDragBox*> (control))
            box->onValueChange (box->value == box->maximum ? box->minimum : box->maximum);
        else
            FAIL() << "a marked component that is no control";
        // Lets posted clicks through before comparing; any change passes, whatever its direction.
        runMessageLoop (10);
        // found is a set, so two controls marked with one ID still count once, and the counts
        // below show only that each ID is present.
        EXPECT_NE (parameterValue (processor, id.toRawUTF8()), before);
    }

    // The sixteen, the output switch and the chord settings.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (found.count (vrell::kParameters[i].id), 1u) << vrell::kParameters[i].id;
    // These four IDs are named here rather than taken from kParameters.
    for (const char* id : { "output", "keyMode", "arpSpeed", "arpOrder" })
        EXPECT_EQ (found.count (id), 1u) << id;
    // Each play setting's parameter must have its own marked control too.
    for (const auto& setting : vrell::kPlaySettings)
        EXPECT_EQ (found.count (setting.parameterID), 1u) << setting.parameterID;
}
