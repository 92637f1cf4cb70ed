// Where the window puts its controls: the lower row's columns for each command, the upper
// panel, the about panel, and the window's size rules.

#include "EditorTestSupport.h"

using namespace vrell::test;

namespace
{
// One control's expected bounds in design units, relative to its parent. For the row's controls
// the parent is the lower panel, which starts at y 228; WindowSize's on-screen check of noteVol
// adds that 228 back.
struct Placement
{
    const char* id;
    int x, y, width, height;
};

struct RowCase
{
    // Written to the cmdType parameter before any bounds are read. The cases cover commands 0, 1,
    // 6, 7 and 8.
    int command; // cmdType value
    // Controls that must be visible with exactly these bounds. Controls named in neither vector
    // are not checked for that command.
    std::vector<Placement> placements;
    // Controls that must be hidden for this command; their bounds are not checked.
    std::vector<const char*> hidden;
};

// Each RowCase in the Values list below runs ColumnsFollowTheCommandsKnobs once.
class BottomRow : public ::testing::TestWithParam<RowCase> {};
} // namespace

TEST_P (BottomRow, ColumnsFollowTheCommandsKnobs)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    // Bounds are read straight after this call with no message loop run, so the test expects the
    // row to be laid out again before setParameter returns.
    setParameter (processor, "cmdType", static_cast<float> (GetParam().command));

    for (const auto& p : GetParam().placements)
    {
        auto& c = editor.find (p.id);
        EXPECT_TRUE (c.isVisible()) << p.id;
        // For command 0 the six columns are 100, 50, 60, 140, 50 and 50 wide, 450 in all, so the
        // gap is (647.75 - 450) / 7 = 28.25. The x values then run 28.25, 156.5, 234.75, 323,
        // 491.25 and 569.5, truncated to 28, 156, 234, 323, 491 and 569. Narrower controls and
        // labels sit centred in their column, for example ratioIdx at 234 + 5.
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (p.x, p.y, p.width, p.height)) << p.id;
    }
    // Only visibility is checked for these, since a hidden control's bounds do not matter to the
    // layout.
    for (const auto* id : GetParam().hidden)
        EXPECT_FALSE (editor.find (id).isVisible()) << id;
}

// gap = (647.75 - total width) / (columns + 1), every x truncated.
INSTANTIATE_TEST_SUITE_P (
    Commands, BottomRow,
    ::testing::Values (
        // Six columns, gap 28.25.
        RowCase { 0,
                  { { "engineEmulationLabel", 23, 12, 110, 14 }, { "perfectTune", 28, 28, 100, 20 },
                    { "envelopeValueLabel", 23, 54, 110, 14 }, { "envMode", 28, 70, 100, 20 },
                    { "envShape", 156, 30, 50, 65 }, { "envShapeLabel", 161, 12, 40, 14 },
                    { "ratioIdx", 239, 30, 50, 65 }, { "cmdType", 323, 28, 140, 22 },
                    { "cmdTypeLabel", 318, 12, 150, 14 }, { "patternNoise", 491, 30, 50, 65 },
                    { "noteVol", 569, 30, 50, 65 }, { "noteVolLabel", 569, 12, 50, 14 } },
                  { "cmdSpeed", "cmdSteps", "gateOn", "gateOff", "smpStartStep", "ornStartStep" } },
        // "Tone down": eight columns, gap 97.75 / 9.
        RowCase { 1,
                  { { "cmdSpeed", 404, 30, 50, 65 }, { "cmdSpeedLabel", 394, 12, 70, 14 },
                    { "cmdSteps", 465, 30, 50, 65 }, { "patternNoise", 526, 30, 50, 65 },
                    { "noteVol", 586, 30, 50, 65 } },
                  { "gateOn", "gateOff", "smpStartStep", "ornStartStep" } },
        // "Gate": Sound On and Sound Off take the same two columns.
        RowCase { 6,
                  { { "gateOn", 404, 30, 50, 65 }, { "gateOff", 465, 30, 50, 65 }, { "noteVol", 586, 30, 50, 65 } },
                  { "cmdSpeed", "cmdSteps", "smpStartStep", "ornStartStep" } },
        // "Sample start step": seven columns, gap 147.75 / 8.
        RowCase { 7,
                  { { "envShape", 136, 30, 50, 65 }, { "cmdType", 283, 28, 140, 22 },
                    { "smpStartStep", 442, 30, 50, 65 }, { "smpStartStepLabel", 432, 12, 70, 14 },
                    { "patternNoise", 510, 30, 50, 65 }, { "noteVol", 579, 30, 50, 65 } },
                  { "cmdSpeed", "gateOn", "ornStartStep" } },
        RowCase { 8, { { "ornStartStep", 442, 30, 50, 65 }, { "noteVol", 579, 30, 50, 65 } }, { "smpStartStep" } }));

// Going from Gate (6) back to command 0 must hide both gate knobs and restore case 0's spacing.
// noteVol moves from the eight-column x of 586 back to 569, and envShape returns to 156.
TEST (Layout, LeavingTheGateSpreadsTheRowOutAgain)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    setParameter (processor, "cmdType", 6.0f);
    EXPECT_EQ (editor.find ("noteVol").getX(), 586);

    setParameter (processor, "cmdType", 0.0f);
    EXPECT_FALSE (editor.find ("gateOn").isVisible());
    EXPECT_FALSE (editor.find ("gateOff").isVisible());
    EXPECT_EQ (editor.find ("envShape").getX(), 156);
    EXPECT_EQ (editor.find ("noteVol").getX(), 569);
}

// The upper and lower panels split the 334-unit design height as 228 + 106. The grid runs from x
// 92 to 848 and from y 2 to 226, leaving a 2-unit margin. The left 92 units hold the two 80 x 80
// index knobs.
TEST (Layout, UpperPanelHoldsTheGridAndTheTwoIndexKnobs)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);

    EXPECT_EQ (editor.find ("upperPanel").getBounds(), juce::Rectangle<int> (0, 0, 850, 228));
    EXPECT_EQ (editor.find ("lowerPanel").getBounds(), juce::Rectangle<int> (0, 228, 850, 106));
    EXPECT_EQ (editor.find ("trackerGrid").getBounds(), juce::Rectangle<int> (92, 2, 756, 224));
    EXPECT_EQ (editor.find ("sample").getBounds(), juce::Rectangle<int> (5, 36, 80, 80));
    EXPECT_EQ (editor.find ("ornament").getBounds(), juce::Rectangle<int> (5, 136, 80, 80));

    // The labels sit above their knobs.
    EXPECT_LE (editor.find ("sampleLabel").getBottom(), 36);
    EXPECT_LE (editor.find ("ornamentLabel").getBottom(), 136);
}

// The 60-wide box takes the ratio column at x 234 from the command-0 trace. Its 50-wide label is
// centred in that column at 234 + 5.
TEST (Layout, ManualValueBoxSharesTheRatioColumn)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    EXPECT_EQ (editor.find ("manualEnvVal").getBounds(), juce::Rectangle<int> (234, 28, 60, 65));
    EXPECT_EQ (editor.find ("manualEnvValLabel").getBounds(), juce::Rectangle<int> (239, 12, 50, 14));
}

// 1275 / 850 gives scale 1.5, and 501 is 334 x 1.5.
TEST (WindowSize, OpensAtDesignSizeAndScalesEverythingUniformly)
{
    VrellAudioProcessor processor;
    {
        OpenEditor editor (processor);
        EXPECT_EQ (editor->getWidth(), 850);
        EXPECT_EQ (editor->getHeight(), 334);
        editor->setSize (1275, 501);
    }
    // The inner block has closed the first editor, so the remembered size must outlive it and be
    // picked up by the next one.
    EXPECT_EQ (processor.lastEditorWidth, 1275);
    EXPECT_EQ (processor.lastEditorHeight, 501);

    OpenEditor reopened (processor);
    EXPECT_EQ (reopened->getWidth(), 1275);
    EXPECT_EQ (reopened->getHeight(), 501);

    // Design units stay put; the surface's transform scales them by 1.5.
    auto& volume = reopened.find ("noteVol");
    // Child bounds keep their design-unit values at any scale; only the mapping to the window
    // changes.
    EXPECT_EQ (volume.getBounds(), juce::Rectangle<int> (569, 30, 50, 65));
    const auto onScreen = reopened->getLocalArea (&volume, volume.getLocalBounds().toFloat());
    EXPECT_FLOAT_EQ (onScreen.getX(), 569.0f * 1.5f);
    // 228 is the lower panel's top, so y is (228 + 30) x 1.5 = 387. The width is 50 x 1.5 = 75.
    EXPECT_FLOAT_EQ (onScreen.getY(), (228.0f + 30.0f) * 1.5f);
    EXPECT_FLOAT_EQ (onScreen.getWidth(), 75.0f);

    // The resizer is not scaled. It is 20 x 20 in the window's real corner: 1275 - 20 = 1255 and
    // 501 - 20 = 481.
    EXPECT_EQ (reopened.find ("resizer").getBounds(), juce::Rectangle<int> (1255, 481, 20, 20));
}

TEST (WindowSize, ConstrainerKeepsLimitsAndAspectRatio)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_TRUE (editor->isResizable());
    // The ratio is 850 / 334, about 2.545, the design size.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 850.0 / 334.0);

    struct Case { int requestedWidth, requestedHeight, width, height; };
    // 400 x 100 is raised to the 850 x 334 minimum. 5000 x 2000 is capped at 2550 x 1002, three
    // times the design size. 1700 x 668 is exactly twice the design size and passes unchanged.
    const Case cases[] = { { 400, 100, 850, 334 }, { 5000, 2000, 2550, 1002 }, { 1700, 668, 1700, 668 } };
    for (const auto& c : cases)
    {
        // The flags mark a drag on the bottom and right edges only, like the corner resizer, so
        // the top-left stays put.
        constrainer->setBoundsForComponent (editor.editor.get(), { 0, 0, c.requestedWidth, c.requestedHeight },
                                            false, false, true, true);
        EXPECT_EQ (editor->getWidth(), c.width) << c.requestedWidth;
        EXPECT_EQ (editor->getHeight(), c.height) << c.requestedWidth;
    }
}

TEST (WindowSize, ReopensNoWiderThanTheLimit)
{
    VrellAudioProcessor processor;
    for (const int remembered : { 2550, 700 })
    {
        processor.lastEditorWidth = remembered;
        OpenEditor editor (processor);
        // A remembered 2550 reopens at 2550 x 1002. A remembered 700 lies below the minimum and
        // reopens at the design size, 850 x 334.
        EXPECT_EQ (editor->getWidth(), juce::jmax (850, remembered));
        EXPECT_EQ (editor->getHeight(), remembered == 2550 ? 1002 : 334);
    }
}

TEST (AboutPanel, CardAndButtonsFollowTheScale)
{
    VrellAudioProcessor processor;
    processor.lastEditorWidth = 1700;
    OpenEditor editor (processor);
    // 1700 is scale 2, so the height is 334 x 2.
    ASSERT_EQ (editor->getHeight(), 668);

    auto& overlay = editor.find<AboutOverlay> ("aboutOverlay");
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    // The overlay works in window pixels. A 180 x 110 unit card at scale 2 is 360 x 220, centred
    // on (850, 334): 850 - 180 = 670 and 334 - 110 = 224.
    EXPECT_EQ (overlay.getPanelArea(), juce::Rectangle<float> (670.0f, 224.0f, 360.0f, 220.0f));
    // Link at 55 units, OK at 78 units below the card's top, centred in it.
    EXPECT_EQ (editor.find ("linkButton").getBounds(), juce::Rectangle<int> (730, 334, 240, 40));
    EXPECT_EQ (editor.find ("aboutOkButton").getBounds(), juce::Rectangle<int> (800, 380, 100, 40));

    auto& about = editor.find<juce::Button> ("aboutButton");
    EXPECT_EQ (about.getTooltip(), "About Vrell");
    // triggerClick is delivered through the message loop, which is why the loop runs before each
    // visibility check.
    about.triggerClick();
    runMessageLoop (5);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (editor.find ("linkButton").isVisible());
    editor.find<juce::Button> ("aboutOkButton").triggerClick();
    runMessageLoop (5);
    // OK hides the overlay, and its buttons with it.
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (editor.find ("aboutOkButton").isVisible());
}

// The traced float rectangle (980.625, 387.23, 285.375, 66.53) is rounded to the nearest integer
// in each field.
TEST (AboutPanel, ButtonCoversTheLogoBesideTheControlRow)
{
    VrellAudioProcessor processor;
    processor.lastEditorWidth = 1275;
    OpenEditor editor (processor);
    // Logo area at scale 1.5: (963.625, 340, 319.375, 161) less 20 on each side, (983.625, 360,
    // 279.375, 121); the logo drawn in it at 2363:512 is 279.375 x 60.53 from y 390.23; the
    // button grows that by 3 on each side: (980.625, 387.23, 285.375, 66.53).
    EXPECT_EQ (editor.find ("aboutButton").getBounds(), juce::Rectangle<int> (981, 387, 285, 67));
}

TEST (AboutPanel, ChildrenStackBackToFront)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    // getChildren lists children back to front. The resizer is frontmost, above even the open
    // about overlay.
    const juce::StringArray expected { "designSurface", "aboutButton", "aboutOverlay", "resizer" };
    juce::StringArray actual;
    for (auto* child : editor->getChildren())
        if (child->getComponentID().isNotEmpty())
            actual.add (child->getComponentID());
    EXPECT_EQ (actual, expected);
}
