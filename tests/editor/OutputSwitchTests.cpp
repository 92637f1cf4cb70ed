// The output switch: under the command selector, in its column, naming the mode it is in, and
// moving the parameter both ways.

#include "EditorTestSupport.h"

using namespace vrell::test;

TEST (OutputSwitch, SitsUnderTheCommandSelectorAndOverlapsNothing)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    // Several commands are tried because the panel's layout may change with the command. The
    // switch must keep its place under each of them.
    for (const int command : { 0, 1, 6, 7 })
    {
        SCOPED_TRACE (command);
        setParameter (processor, "cmdType", static_cast<float> (command));
        // The controls are looked up again for each command, after the parameter has changed.
        auto& button = editor.find ("output");
        auto& label = editor.find ("outputLabel");
        const auto selector = editor.find ("cmdType").getBounds();
        ASSERT_TRUE (button.isVisible() && label.isVisible());
        EXPECT_EQ (button.getParentComponent(), editor.find ("cmdType").getParentComponent());
        EXPECT_EQ (button.getBounds().getCentreX(), selector.getCentreX());
        EXPECT_EQ (label.getBounds().getCentreX(), selector.getCentreX());
        EXPECT_GE (label.getY(), selector.getBottom());
        EXPECT_GE (button.getY(), label.getBottom());
        // This keeps the switch's bottom edge within 96 units of the top of its parent.
        EXPECT_LE (button.getBottom(), 96);

        // Each other visible child of the same parent is checked against both the switch and its
        // label.
        for (auto* other : button.getParentComponent()->getChildren())
            if (other != &button && other != &label && other->isVisible())
            {
                EXPECT_FALSE (other->getBounds().intersects (button.getBounds())) << other->getComponentID();
                EXPECT_FALSE (other->getBounds().intersects (label.getBounds())) << other->getComponentID();
            }
    }
}

TEST (OutputSwitch, NamesTheModeAndMovesTheParameter)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto& button = editor.find<juce::Button> ("output");
    EXPECT_EQ (editor.find<juce::Label> ("outputLabel").getText(), "Output");
    // A new processor starts in Exact, with the button not toggled.
    EXPECT_EQ (button.getButtonText(), "Exact");
    EXPECT_FALSE (button.getToggleState());

    button.triggerClick();
    // `triggerClick` delivers the click asynchronously, so the message loop must run before the
    // new text can be read.
    runMessageLoop (5);
    EXPECT_EQ (button.getButtonText(), "Clean");
    EXPECT_EQ (parameterValue (processor, "output"), 1.0f);
    EXPECT_EQ (processor.outputMode(), vrell::OutputMode::clean);

    // Setting the parameter from the host side checks the other direction: the button follows the
    // parameter.
    setParameter (processor, "output", 0.0f);
    EXPECT_EQ (button.getButtonText(), "Exact");
    EXPECT_FALSE (button.getToggleState());
}
