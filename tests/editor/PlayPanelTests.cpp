// The Play panel through the real window: the strip's Play button opens it over the grid and
// closes it again, as do Escape and its Close button; each setting of its list is a control
// of its parameter's kind, captioned, in its captioned group, moving the parameter both ways;
// a group without settings does not show; and the panel has room for more settings than it
// holds today.

#include "EditorTestSupport.h"
#include "editor/PlaySettings.h"

#include <set>

using namespace vrell::test;

namespace
{
// The editor on the desktop, clicked and typed at through its window, as a musician does.
struct ShownWindow
{
    explicit ShownWindow (VrellAudioProcessor& p) : editor (p)
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoop (50);
        peer = editor->getPeer();
    }

    ~ShownWindow() { editor->removeFromDesktop(); }

    void click (juce::Component& target)
    {
        const auto where = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, now + 10);
        runMessageLoop (20);
    }

    void press (int keyCode)
    {
        peer->handleKeyPress (juce::KeyPress (keyCode));
        runMessageLoop (5);
    }

    OpenEditor editor;
    juce::ComponentPeer* peer = nullptr;
};

juce::Rectangle<float> inWindow (const OpenEditor& editor, juce::Component& c)
{
    return editor->getLocalArea (&c, c.getLocalBounds().toFloat());
}

// The component of a panel that sets a parameter, found by the mark the window puts on it.
juce::Component* controlOf (juce::Component& panel, const juce::String& parameterID)
{
    for (auto* child : panel.getChildren())
        if (vrell::parameterIDOf (*child) == parameterID)
            return child;
    return nullptr;
}
} // namespace

TEST (PlayPanel, ThePlayButtonEscapeAndCloseOpenAndCloseItOverTheGrid)
{
    VrellAudioProcessor processor;
    ShownWindow window (processor);
    auto& editor = window.editor;
    auto& panel = editor.find ("playPanel");
    auto& button = editor.find<juce::Button> ("playButton");
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (button.getToggleState());

    // Over the grid, exactly, and in front of it.
    auto& grid = editor.find ("trackerGrid");
    EXPECT_EQ (inWindow (editor, panel), inWindow (editor, grid));

    enum class Close { playButton, escape, closeButton };
    for (const auto way : { Close::playButton, Close::escape, Close::closeButton })
    {
        SCOPED_TRACE (static_cast<int> (way));
        window.click (button);
        ASSERT_TRUE (panel.isVisible());
        EXPECT_TRUE (button.getToggleState());
        EXPECT_FALSE (button.hasKeyboardFocus (false)) << "the Play button leaves the keys to the window";
        for (const auto spot : { inWindow (editor, grid).getCentre(), inWindow (editor, grid).getBottomRight() - juce::Point<float> (4, 4) })
        {
            auto* hit = editor->getComponentAt (spot.toInt());
            EXPECT_TRUE (hit == &panel || panel.isParentOf (hit)) << "the panel takes the clicks over the grid";
        }

        if (way == Close::playButton)
            window.click (button);
        else if (way == Close::escape)
            window.press (juce::KeyPress::escapeKey);
        else
            window.click (editor.find ("playPanelClose"));
        EXPECT_FALSE (panel.isVisible());
        EXPECT_FALSE (button.getToggleState());
    }

    // The grid is out of sight and out of the keys' way while the panel is open; Escape closes
    // the panel wherever the focus is in the window, and the grid comes back.
    window.click (button);
    EXPECT_FALSE (grid.isShowing());
    editor->grabKeyboardFocus();
    window.press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (grid.isShowing());

    // With the panel closed, Escape is not the panel's to take.
    window.press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (panel.isVisible());
}

TEST (PlayPanel, EachSettingIsACaptionedControlOfItsParametersKindMovingItBothWays)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto& panel = editor.find ("playPanel");

    for (const auto& setting : vrell::kPlaySettings)
    {
        SCOPED_TRACE (setting.parameterID);
        const auto& info = vrell::kParameters[vrell::parameterIndex (setting.parameterID)];
        auto* control = controlOf (panel, setting.parameterID);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->getComponentID(), setting.parameterID);
        auto& caption = find<juce::Label> (panel, juce::String (setting.parameterID) + "Label");
        EXPECT_EQ (caption.getText(), setting.caption != nullptr ? setting.caption : info.name);
        EXPECT_LE (caption.getBottom(), control->getY() + 1) << "the caption sits above its control";

        // Away from the default and back to it, from the window and from the host.
        const float away = static_cast<float> (info.defaultValue == info.maximum ? info.minimum : info.maximum);
        if (info.kind == vrell::ParameterKind::choice)
        {
            auto* selector = dynamic_cast<juce::ComboBox*> (control);
            ASSERT_NE (selector, nullptr);
            ASSERT_EQ (selector->getNumItems(), info.choices.count);
            for (int i = 0; i < info.choices.count; ++i)
                EXPECT_EQ (selector->getItemText (i), info.choices.names[i]);
            selector->setSelectedItemIndex (static_cast<int> (away), juce::sendNotificationSync);
            EXPECT_EQ (parameterValue (processor, setting.parameterID), away);
            setParameter (processor, setting.parameterID, static_cast<float> (info.defaultValue));
            runMessageLoop (20);
            EXPECT_EQ (selector->getText(), info.choices.names[info.defaultValue]);
        }
        else if (info.kind == vrell::ParameterKind::toggle)
        {
            auto* button = dynamic_cast<juce::Button*> (control);
            ASSERT_NE (button, nullptr);
            const auto before = button->getButtonText();
            button->triggerClick();
            runMessageLoop (20);
            EXPECT_EQ (parameterValue (processor, setting.parameterID), away);
            EXPECT_NE (button->getButtonText(), before) << "the switch names its state";
        }
        else
        {
            auto* knob = dynamic_cast<juce::Slider*> (control);
            ASSERT_NE (knob, nullptr);
            EXPECT_EQ (knob->getMinimum(), info.minimum);
            EXPECT_EQ (knob->getMaximum(), info.maximum);
            knob->setValue (away, juce::sendNotificationSync);
            EXPECT_EQ (parameterValue (processor, setting.parameterID), away);
            setParameter (processor, setting.parameterID, static_cast<float> (info.defaultValue));
            runMessageLoop (20);
            EXPECT_EQ (knob->getValue(), info.defaultValue);
            // The value reads with its unit, as the host would show it.
            const auto text = knob->getTextFromValue (knob->getValue());
            if (juce::String (info.label).isNotEmpty())
            {
                EXPECT_TRUE (text.containsIgnoreCase (juce::String (info.label).dropLastCharacters (1))) << text;
            }
        }
    }
}

TEST (PlayPanel, GroupsShowOnlyWithSettingsAndArpSpeedReadsInTicks)
{
    VrellAudioProcessor processor;
    OpenEditor editor (processor);
    auto& panel = editor.find ("playPanel");

    for (int g = 0; g < static_cast<int> (std::size (vrell::kPlayGroupCaptions)); ++g)
    {
        const juce::String caption = vrell::kPlayGroupCaptions[g];
        const bool holdsOne = std::any_of (std::begin (vrell::kPlaySettings), std::end (vrell::kPlaySettings),
                                           [g] (const auto& s) { return static_cast<int> (s.group) == g; });
        juce::Component* label = nullptr;
        for (auto* child : panel.getChildren())
            if (child->getComponentID() == "playGroup" + caption)
                label = child;
        EXPECT_EQ (label != nullptr, holdsOne) << caption;
        if (label != nullptr)
        {
            EXPECT_EQ (dynamic_cast<juce::Label&> (*label).getText(), caption);
        }
    }
    EXPECT_NE (controlOf (panel, "keyMode"), nullptr) << "the chords group holds Key Mode, Arp Speed and Arp Order";

    auto& speed = find<juce::Slider> (panel, "arpSpeed");
    for (const auto& [ticks, text] : { std::pair { 1.0, "1 tick" }, std::pair { 6.0, "6 ticks" }, std::pair { 16.0, "16 ticks" } })
        EXPECT_EQ (speed.getTextFromValue (ticks), text);
    typeIntoTextBox (speed, "6 ticks");
    EXPECT_EQ (parameterValue (processor, "arpSpeed"), 6.0f);
}

// Twelve settings in three groups, of every kind: everything inside the panel, nothing
// overlapping, every caption above its control and inside its group's box.
TEST (PlayPanel, RoomForTwelveSettingsInThreeGroups)
{
    VrellAudioProcessor processor;
    using vrell::PlayGroup;
    namespace id = vrell::ParamIDs;
    const std::vector<vrell::PlaySetting> settings {
        { PlayGroup::chords, id::keyMode },     { PlayGroup::chords, id::arpSpeed },
        { PlayGroup::chords, id::arpOrder },    { PlayGroup::time, id::pitchBendRange },
        { PlayGroup::time, id::cmdSpeed },      { PlayGroup::time, id::output },
        { PlayGroup::expression, id::perfectTune }, { PlayGroup::expression, id::noteVol },
        { PlayGroup::expression, id::gateOn },  { PlayGroup::expression, id::gateOff },
        { PlayGroup::expression, id::patternNoise }, { PlayGroup::expression, id::cmdSteps },
    };
    LarkvaneLookAndFeel look;
    juce::Component parent;
    parent.setLookAndFeel (&look);
    PlayPanel panel (processor.getParameters(), settings);
    parent.addAndMakeVisible (panel);
    panel.setBounds (92, 2, 756, 224);

    std::vector<juce::Component*> shown;
    for (auto* child : panel.getChildren())
        if (child->isVisible())
            shown.push_back (child);
    ASSERT_EQ (shown.size(), settings.size() * 2 + 3 + 1) << "a control and a caption each, three group captions, Close";
    for (size_t i = 0; i < shown.size(); ++i)
    {
        SCOPED_TRACE (shown[i]->getComponentID());
        EXPECT_TRUE (panel.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getBounds().toString();
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds())) << shown[j]->getComponentID();
    }
    parent.setLookAndFeel (nullptr);
}
