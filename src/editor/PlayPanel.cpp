/*
 * Builds the Play panel from a list of settings. Each setting becomes a Control: a selector, a
 * toggle button or a knob, chosen by the parameter's kind, with a caption and a binding. Controls
 * are gathered into Groups in the order of kPlayGroupCaptions, and groups with no settings are
 * dropped. resized flows the groups left to right and wraps them into rows. paint draws the frame,
 * the title and each group's background under the controls. Escape and the Close button both
 * report through onClose.
 */
#include "PlayPanel.h"
#include "LarkvaneLookAndFeel.h"
#include "PlaySettings.h"
#include "SensitiveSlider.h"

namespace
{
using namespace vrell;

// In design units: the title row, the margins, a group's caption row and inner padding, and a
// setting's cell (its caption above its control).
constexpr int kTitleHeight = 26;
constexpr int kMargin = 8;
constexpr int kGroupGap = 6;
constexpr int kGroupCaptionHeight = 16;
constexpr int kGroupPadding = 6;
constexpr int kCaptionHeight = 14;
// A knob as in the sound panel: its dial, and its value below in a text box of kValueHeight.
constexpr int kControlHeight = 60;
constexpr int kValueHeight = 14;
constexpr int kCellGap = 4;
// 16 + 14 + 60 + 4 gives 94 units per group.
constexpr int kGroupHeight = kGroupCaptionHeight + kCaptionHeight + kControlHeight + 4;

const ParameterInfo& infoFor (const char* parameterID)
{
    const int index = parameterIndex (parameterID);
    jassert (index >= 0); // every setting names a parameter of the table
    // In a release build, an unknown ID falls back to the table's first parameter instead of
    // reading before the table.
    return kParameters[juce::jmax (0, index)];
}

// A unit after the value, in the singular for one: "1 tick", "6 ticks", "0.50 semitones".
juce::String withUnit (const juce::String& value, const juce::String& unit)
{
    if (unit.isEmpty())
        return value;
    // Only the exact text "1" counts as singular, so "1.00 semitones" keeps its plural.
    if (value == "1" && unit.endsWithChar ('s'))
        return value + " " + unit.dropLastCharacters (1);
    return value + " " + unit;
}
} // namespace

struct PlayPanel::Control
{
    Control (juce::AudioProcessorValueTreeState& tree, const PlaySetting& setting)
    {
        const auto& info = infoFor (setting.parameterID);
        // A setting may give its own caption; otherwise the parameter's name is used.
        caption.setText (setting.caption != nullptr ? setting.caption : info.name, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setMinimumHorizontalScale (0.8f);
        caption.setComponentID (juce::String (info.id) + "Label");

        if (info.kind == ParameterKind::choice)
        {
            auto selector = std::make_unique<juce::ComboBox>();
            // Item IDs start at 1 because a selector treats ID 0 as no selection.
            for (int i = 0; i < info.choices.count; ++i)
                selector->addItem (info.choices.names[i], i + 1);
            binding = bindParameter (tree, info.id, *selector);
            control = std::move (selector);
            kind = Kind::selector;
            width = 100;
        }
        else if (info.kind == ParameterKind::toggle)
        {
            auto button = std::make_unique<juce::TextButton>();
            button->setClickingTogglesState (true);
            auto* parameter = tree.getParameter (info.id);
            auto* shown = button.get();
            // The button's text is the parameter's own text for off or on, taken from the toggle
            // state after each click.
            button->onClick = [shown, parameter]
            {
                if (parameter != nullptr)
                    shown->setButtonText (parameter->getText (shown->getToggleState() ? 1.0f : 0.0f, 0));
            };
            binding = bindParameter (tree, info.id, *button);
            // One call after binding, so the starting text matches the state the binding just set.
            button->onClick();
            control = std::move (button);
            kind = Kind::toggle;
            width = 100;
        }
        else
        {
            auto knob = std::make_unique<SensitiveSlider>();
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 76, kValueHeight);
            knob->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
            // The binding comes first because the slider attachment installs the parameter's text
            // function, which the wrapper below keeps and extends.
            binding = bindParameter (tree, info.id, *knob);
            // The host's text for the value, and the unit after it; typed text may carry it too.
            const auto valueText = knob->textFromValueFunction;
            const juce::String unit (info.label);
            knob->textFromValueFunction = [valueText, unit] (double value)
            { return withUnit (valueText != nullptr ? valueText (value) : juce::String (value), unit); };
            // Redraws the value box so that it shows the unit from the start.
            knob->updateText();
            control = std::move (knob);
            kind = Kind::knob;
            width = 80;
        }
    }

    // The caption takes the top 14 units, and the knob is centred in the rest. Other controls are
    // 22 high and start 12 units into the rest ((60 - 14) / 2 - 11). This puts their centre at 23,
    // the middle of the knob's 46-unit dial.
    void place (juce::Rectangle<int> cell)
    {
        caption.setBounds (cell.removeFromTop (kCaptionHeight));
        if (kind == Kind::knob)
            control->setBounds (cell.withSizeKeepingCentre (width - 4, kControlHeight));
        else // level with a knob's dial
            control->setBounds (cell.withSizeKeepingCentre (width - 8, 22).withY (cell.getY() + (kControlHeight - kValueHeight) / 2 - 11));
    }

    enum class Kind { selector, toggle, knob };

    juce::Label caption;
    std::unique_ptr<juce::Component> control;
    // After the control, so that it is let go first.
    Binding binding;
    Kind kind = Kind::knob;
    int width = 80;
};

namespace
{
// A group's caption: in bold, where the window's look draws every label plain.
struct GroupCaption : juce::Label
{
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::white);
        g.setFont (boldFont (12.0f));
        g.drawText (getText(), getLocalBounds(), juce::Justification::centredLeft);
    }
};
} // namespace

struct PlayPanel::Group
{
    GroupCaption caption;
    std::vector<std::unique_ptr<Control>> controls;
    juce::Rectangle<int> area;

    // Padding on both sides with a gap between cells: two knobs give 6 + 80 + 4 + 80 + 6 = 176.
    int getWidth() const
    {
        int total = 2 * kGroupPadding - kCellGap;
        for (const auto& control : controls)
            total += control->width + kCellGap;
        return total;
    }
};

PlayPanel::PlayPanel (juce::AudioProcessorValueTreeState& tree, const std::vector<PlaySetting>& settings)
{
    // Group g collects, in list order, every setting whose group number is g.
    for (int g = 0; g < static_cast<int> (std::size (kPlayGroupCaptions)); ++g)
    {
        auto group = std::make_unique<Group>();
        for (const auto& setting : settings)
            if (static_cast<int> (setting.group) == g)
                group->controls.push_back (std::make_unique<Control> (tree, setting));
        if (group->controls.empty())
            continue;
        group->caption.setText (kPlayGroupCaptions[g], juce::dontSendNotification);
        group->caption.setComponentID (juce::String ("playGroup") + kPlayGroupCaptions[g]);
        addAndMakeVisible (group->caption);
        for (auto& control : group->controls)
        {
            addAndMakeVisible (control->caption);
            addAndMakeVisible (*control->control);
        }
        groups.push_back (std::move (group));
    }

    closeButton.setComponentID ("playPanelClose");
    closeButton.setTooltip ("Close the Play panel (Escape)");
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);
    // The panel takes keyboard focus so that Escape reaches keyPressed.
    setWantsKeyboardFocus (true);
}

PlayPanel::~PlayPanel() = default;

void PlayPanel::resized()
{
    closeButton.setBounds (getWidth() - kMargin - 56, 5, 56, 18);

    // The groups flow left to right, in rows.
    int x = kMargin, y = kTitleHeight;
    for (auto& group : groups)
    {
        const int width = group->getWidth();
        // A group wraps only when its row already holds one. A group wider than the panel
        // therefore stays alone on its own row. Example: at width 400, a 176 group ends at 184;
        // the next group starts at 190, and if it is 260 wide it would reach 450, past 392, so it
        // moves to x 8, y 126.
        if (x > kMargin && x + width > getWidth() - kMargin)
        {
            x = kMargin;
            y += kGroupHeight + kGroupGap;
        }
        group->area = { x, y, width, kGroupHeight };
        // The caption is inset 4 units, slightly less than the cells' padding.
        group->caption.setBounds (group->area.withHeight (kGroupCaptionHeight).reduced (kGroupPadding - 2, 0));
        int cellX = x + kGroupPadding;
        for (auto& control : group->controls)
        {
            // Cells begin under the group caption and stand 74 units tall: a caption and a
            // control.
            control->place ({ cellX, y + kGroupCaptionHeight, control->width, kCaptionHeight + kControlHeight });
            cellX += control->width + kCellGap;
        }
        x += width + kGroupGap;
    }
}

void PlayPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette::windowBackground);
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (palette::hairline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (boldFont (13.0f));
    g.drawText ("Play", kMargin + 4, 0, 200, kTitleHeight, juce::Justification::centredLeft);
    g.setColour (palette::dimmedText);
    g.setFont (juce::Font (12.0f));
    g.drawText ("How the keys play", kMargin + 48, 0, 300, kTitleHeight, juce::Justification::centredLeft);

    // The group backgrounds are painted here, under the child controls, which draw on top.
    for (const auto& group : groups)
    {
        const auto area = group->area.toFloat();
        g.setColour (palette::fieldFill);
        g.fillRoundedRectangle (area, 5.0f);
        g.setColour (palette::hairline);
        g.drawRoundedRectangle (area.reduced (0.5f), 5.0f, 1.0f);
    }
}

bool PlayPanel::keyPressed (const juce::KeyPress& key)
{
    // Any other key returns false and passes on, so the note keys still reach the rest of the
    // window.
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onClose)
        onClose();
    return true;
}
