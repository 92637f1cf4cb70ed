/*
 * Builds the sound panel's controls, binds each to its parameter in the tree, and lays them out as
 * one row of columns. The envelope shape and the Manual switch decide, through
 * updateKnobEnablement, whether the ratio knob or the manual value box shows and whether it is
 * enabled. The command selector decides, through showCommandKnobs, which of the six command knobs
 * are visible. layoutBottomRow then gives a column only to the command knobs that are visible, so
 * any change in what shows must be followed by resized().
 */
#include "SoundPanel.h"
#include "KnobSetup.h"
#include "LarkvaneLookAndFeel.h"

#include "Parameters.h"

namespace
{
using namespace vrell;

// A typed name selects its index (any case); anything else counts as its leading number.
template <size_t N>
double indexOfNameOrNumber (const char* const (&names)[N], const juce::String& text)
{
    // Names are compared in order and the first match wins: text equal to the third name in any
    // case gives 2.0. Otherwise the leading number is read, so "3x" gives 3 and text with no
    // number gives 0.
    for (size_t i = 0; i < N; ++i)
        if (text.equalsIgnoreCase (names[i]))
            return static_cast<double> (i);
    return text.getDoubleValue();
}

juce::Colour labelColour (bool enabled)
{
    // Labels of disabled controls are drawn in the dimmed palette colour, so they read as
    // inactive.
    return enabled ? juce::Colours::white : vrell::palette::dimmedText;
}
} // namespace

SoundPanel::SoundPanel (juce::AudioProcessorValueTreeState& tree)
{
    // The value box's range and starting state are set here, before its binding at the end of the
    // constructor.
    manualValueBox.minimum = 0.0;
    manualValueBox.maximum = 65535.0;
    manualValueBox.value = 0.0;
    manualValueBox.enabled = true;
    // At most the six command knobs are pushed into this list by layoutBottomRow, so it never
    // grows past this.
    visibleCommandKnobs.reserve (6);

    engineEmulationLabel.setText ("Engine emulation", juce::dontSendNotification);
    engineEmulationLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (engineEmulationLabel);

    perfectPitchButton.setClickingTogglesState (true);
    // The switch starts on with this caption; each click then recaptions it from perfectTuneText
    // of its new toggle state.
    perfectPitchButton.setToggleState (true, juce::dontSendNotification);
    perfectPitchButton.setButtonText ("Perfect Pitch");
    perfectPitchButton.onClick = [this]
    { perfectPitchButton.setButtonText (vrell::perfectTuneText (perfectPitchButton.getToggleState())); };
    addAndMakeVisible (perfectPitchButton);

    setUpKnob (envShapeKnob, envShapeLabel, "E/T", 4.0, 4.0);
    // Both the ratio knob and the value box depend on whether the shape is below 4, so each shape
    // change re-evaluates their enablement.
    envShapeKnob.onValueChange = [this]
    {
        updateKnobEnablement();
        repaint();
    };
    addAndMakeVisible (envShapeKnob);
    addAndMakeVisible (envShapeLabel);

    commandLabel.setText ("Modulation command:", juce::dontSendNotification);
    commandLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (commandLabel);
    // Item IDs start at 1 because a ComboBox reserves 0 for no selection: name i gets ID i + 1, so
    // ID 1 is the first command name.
    for (int i = 0; i < static_cast<int> (std::size (vrell::kCommandNames)); ++i)
        commandSelector.addItem (vrell::kCommandNames[i], i + 1);
    // This selects without notification, and onChange is only assigned further down, so no command
    // knobs are shown at this point.
    commandSelector.setSelectedId (1, juce::dontSendNotification);
    addAndMakeVisible (commandSelector);

    outputLabel.setText ("Output", juce::dontSendNotification);
    outputLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (outputLabel);
    outputButton.setClickingTogglesState (true);
    outputButton.setButtonText (vrell::kOutputNames[0]);
    // Index 0 of kOutputNames names the off state and index 1 the on state.
    outputButton.onClick = [this] { outputButton.setButtonText (vrell::kOutputNames[outputButton.getToggleState() ? 1 : 0]); };
    addAndMakeVisible (outputButton);

    setUpKnob (speedKnob, speedLabel, "Speed", 15.0, 0.0);
    setUpKnob (stepsKnob, stepsLabel, "Steps", 255.0, 0.0);
    setUpKnob (soundOnKnob, soundOnLabel, "Sound On", 15.0, 0.0);
    setUpKnob (soundOffKnob, soundOffLabel, "Sound Off", 15.0, 0.0);
    setUpKnob (sampleStartKnob, sampleStartLabel, "Start Step", 63.0, 0.0);
    setUpKnob (ornamentStartKnob, ornamentStartLabel, "Start Step", 63.0, 0.0);
    // These are added hidden; only showCommandKnobs makes the ones the chosen command uses
    // visible.
    for (auto* child : std::initializer_list<juce::Component*> {
             &speedKnob, &speedLabel, &stepsKnob, &stepsLabel, &soundOnKnob, &soundOnLabel, &soundOffKnob,
             &soundOffLabel, &sampleStartKnob, &sampleStartLabel, &ornamentStartKnob, &ornamentStartLabel })
        addChildComponent (*child);
    commandSelector.onChange = [this] { showCommandKnobs(); };

    setUpKnob (noiseKnob, noiseLabel, "Noise", 31.0, 0.0);
    noiseKnob.onValueChange = [this] { repaint(); };
    addAndMakeVisible (noiseKnob);
    addAndMakeVisible (noiseLabel);

    envelopeValueLabel.setText ("Envelope value", juce::dontSendNotification);
    envelopeValueLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (envelopeValueLabel);

    manualButton.setButtonText ("Manual");
    manualButton.setClickingTogglesState (true);
    manualButton.setToggleState (false, juce::dontSendNotification);
    // Manual swaps the ratio knob for the value box in the same column, so enablement and layout
    // are both redone.
    manualButton.onClick = [this]
    {
        updateKnobEnablement();
        resized();
        repaint();
    };
    addAndMakeVisible (manualButton);

    setUpKnob (ratioKnob, ratioLabel, "Ratio", 7.0, 0.0);
    addAndMakeVisible (ratioKnob);
    addAndMakeVisible (ratioLabel);

    valueLabel.setText ("Value", juce::dontSendNotification);
    valueLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (valueLabel);
    addAndMakeVisible (manualValueBox);

    setUpKnob (volumeKnob, volumeLabel, "Volume", 15.0, 15.0);
    addAndMakeVisible (volumeKnob);
    addAndMakeVisible (volumeLabel);

    // Sets the first visibility of ratio and value box before any binding exists.
    updateKnobEnablement();

    const std::pair<juce::Slider*, const char*> knobs[] = {
        { &envShapeKnob, ParamIDs::envShape }, { &ratioKnob, ParamIDs::ratioIdx },
        { &speedKnob, ParamIDs::cmdSpeed },    { &stepsKnob, ParamIDs::cmdSteps },
        { &soundOnKnob, ParamIDs::gateOn },    { &soundOffKnob, ParamIDs::gateOff },
        { &sampleStartKnob, ParamIDs::smpStartStep }, { &ornamentStartKnob, ParamIDs::ornStartStep },
        { &noiseKnob, ParamIDs::patternNoise }, { &volumeKnob, ParamIDs::noteVol },
    };
    // Each binding is kept in bindings for the panel's lifetime.
    for (const auto& [knob, id] : knobs)
        bindings.push_back (bindParameter (tree, id, *knob));
    bindings.push_back (bindParameter (tree, ParamIDs::perfectTune, perfectPitchButton));
    bindings.push_back (bindParameter (tree, ParamIDs::envMode, manualButton));
    bindings.push_back (bindParameter (tree, ParamIDs::cmdType, commandSelector));
    bindings.push_back (bindParameter (tree, ParamIDs::output, outputButton));

    // The attachments installed the host's texts; these knobs read and accept their own names.
    envShapeKnob.textFromValueFunction = [] (double v) { return vrell::envShapeText (static_cast<int> (v)); };
    // A typed envelope shape name selects its index; a number is taken as the index itself.
    envShapeKnob.valueFromTextFunction = [] (const juce::String& t) { return indexOfNameOrNumber (kEnvShapeNames, t); };
    ratioKnob.textFromValueFunction = [] (double v) { return vrell::ratioText (static_cast<int> (v)); };
    ratioKnob.valueFromTextFunction = [] (const juce::String& t) { return indexOfNameOrNumber (kRatioNames, t); };
    volumeKnob.textFromValueFunction = [] (double v) { return vrell::noteVolText (static_cast<int> (v)); };
    // Typed volume text is read as hex and clamped to 0..15: "F" gives 15, and "1A" gives 26,
    // which is clamped to 15.
    volumeKnob.valueFromTextFunction = [] (const juce::String& t)
    { return static_cast<double> (juce::jlimit (0, 15, t.getHexValue32())); };
    // Refreshes the shown text so that it uses the text functions just installed.
    envShapeKnob.updateText();
    ratioKnob.updateText();
    volumeKnob.updateText();

    bindings.push_back (bindParameter (tree, ParamIDs::manualEnvVal, manualValueBox));

    // Each caption is named after the control it stands for, so that tools and tests find it.
    const std::pair<juce::Component*, const char*> captionIDs[] = {
        { &engineEmulationLabel, "engineEmulationLabel" }, { &envelopeValueLabel, "envelopeValueLabel" },
        { &envShapeLabel, "envShapeLabel" },         { &ratioLabel, "ratioIdxLabel" },
        { &valueLabel, "manualEnvValLabel" },        { &commandLabel, "cmdTypeLabel" },
        { &outputLabel, "outputLabel" },             { &speedLabel, "cmdSpeedLabel" },
        { &stepsLabel, "cmdStepsLabel" },            { &soundOnLabel, "gateOnLabel" },
        { &soundOffLabel, "gateOffLabel" },          { &sampleStartLabel, "smpStartStepLabel" },
        { &ornamentStartLabel, "ornStartStepLabel" }, { &noiseLabel, "patternNoiseLabel" },
        { &volumeLabel, "noteVolLabel" },
    };
    // The IDs are set last, once every caption exists and is a child.
    for (const auto& [component, id] : captionIDs)
        component->setComponentID (id);
}

SoundPanel::~SoundPanel() = default;

// With Manual off the ratio knob shows and the value box hides; with Manual on it is the reverse.
// Whichever shows is enabled only while the shape is below 4. For example, shape 5 with Manual off
// leaves the ratio knob visible but disabled, and its caption dimmed.
void SoundPanel::updateKnobEnablement()
{
    const double shape = envShapeKnob.getValue();
    const bool manual = manualButton.getToggleState();

    ratioKnob.setVisible (! manual);
    ratioLabel.setVisible (! manual);
    ratioKnob.setEnabled (shape < 4.0);
    ratioLabel.setColour (juce::Label::textColourId, labelColour (ratioKnob.isEnabled()));

    manualValueBox.setVisible (manual);
    valueLabel.setVisible (manual);
    // The box keeps its own enabled flag instead of the component's, so it is repainted here by
    // hand to show the change.
    manualValueBox.enabled = shape < 4.0;
    manualValueBox.repaint();
    valueLabel.setColour (juce::Label::textColourId, labelColour (manualValueBox.enabled));
}

// The array positions are the indices that showCommandKnobs passes to show, and the order in which
// layoutBottomRow assigns columns.
std::array<SoundPanel::KnobAndLabel, 6> SoundPanel::getCommandKnobs()
{
    return { { { &speedKnob, &speedLabel },
               { &stepsKnob, &stepsLabel },
               { &soundOnKnob, &soundOnLabel },
               { &soundOffKnob, &soundOffLabel },
               { &sampleStartKnob, &sampleStartLabel },
               { &ornamentStartKnob, &ornamentStartLabel } } };
}

void SoundPanel::showCommandKnobs()
{
    const auto commandKnobs = getCommandKnobs();
    for (const auto& [knob, label] : commandKnobs)
    {
        // Every knob is hidden first so that knobs from the previous command do not stay visible.
        knob->setVisible (false);
        label->setVisible (false);
    }

    // Item IDs 2 to 6 are the slides and glides, 7 the gate, 8 and 9 the start steps.
    const int id = commandSelector.getSelectedId();
    const auto show = [&] (int first, int count)
    {
        for (int i = first; i < first + count; ++i)
        {
            commandKnobs[static_cast<size_t> (i)].first->setVisible (true);
            commandKnobs[static_cast<size_t> (i)].second->setVisible (true);
        }
    };
    // IDs 2 to 6 show speed and steps (positions 0 and 1). ID 7 shows sound on and off (2 and 3),
    // ID 8 sample start (4) and ID 9 ornament start (5). ID 1 and any other ID show none. For
    // example, ID 7 calls show (2, 2).
    if (id >= 2 && id <= 6)
        show (0, 2);
    else if (id == 7)
        show (2, 2);
    else if (id == 8)
        show (4, 1);
    else if (id == 9)
        show (5, 1);

    // The number of visible command knobs sets the column count, so the row is laid out again.
    resized();
    repaint();
}

void SoundPanel::resized()
{
    layoutBottomRow();
}

void SoundPanel::layoutBottomRow()
{
    // Columns: buttons, E/T, Ratio or value, selector, the command's knobs, Noise, Volume.
    constexpr int maxColumns = 12;
    // The first four columns have fixed widths. Each visible command knob adds a 50 wide column,
    // and noise and volume add two more, for at most 4 + 6 + 2 = 12 columns.
    float widths[maxColumns] = { 100.0f, 50.0f, 60.0f, 140.0f };
    int columns = 4;

    // The list is rebuilt from the knobs' current visibility, so the columns always match what
    // showCommandKnobs left visible.
    visibleCommandKnobs.clear();
    const auto commandKnobs = getCommandKnobs();
    for (const auto& pair : commandKnobs)
    {
        if (pair.first->isVisible())
        {
            widths[columns++] = 50.0f;
            visibleCommandKnobs.push_back (pair);
        }
    }
    widths[columns++] = 50.0f;
    widths[columns++] = 50.0f;

    float total = 0.0f;
    for (int i = 0; i < columns; ++i)
        total += widths[i];
    // The space left of splitX is split into equal gaps before, between and after the columns.
    // With no command knobs there are 6 columns totalling 450, so the gap is 197.75 / 7 ≈ 28.25
    // and the first centre is 28.25 + 50 = 78.25.
    const float gap = (splitX - total) / static_cast<float> (columns + 1);

    float centres[maxColumns] {};
    float x = gap;
    for (int i = 0; i < columns; ++i)
    {
        centres[i] = x + widths[i] / 2.0f;
        x += widths[i] + gap;
    }

    const auto place = [] (juce::Component& c, float left, int y, int w, int h)
    { c.setBounds (static_cast<int> (left), y, w, h); };

    float c = centres[0];
    place (engineEmulationLabel, c - 55.0f, 12, 110, 14);
    place (perfectPitchButton, c - 50.0f, 28, 100, 20);
    place (envelopeValueLabel, c - 55.0f, 54, 110, 14);
    place (manualButton, c - 50.0f, 70, 100, 20);

    c = centres[1];
    place (envShapeLabel, c - 20.0f, 12, 40, 14);
    place (envShapeKnob, c - 25.0f, 30, 50, 65);

    // The ratio knob and the value box share this column; updateKnobEnablement keeps only one of
    // them visible.
    c = centres[2];
    place (ratioLabel, c - 20.0f, 12, 40, 14);
    place (ratioKnob, c - 25.0f, 30, 50, 65);
    place (valueLabel, c - 25.0f, 12, 50, 14);
    place (manualValueBox, c - 30.0f, 28, 60, 65);

    c = centres[3];
    place (commandLabel, c - 75.0f, 12, 150, 14);
    place (commandSelector, c - 70.0f, 28, 140, 22);
    place (outputLabel, c - 55.0f, 56, 110, 14);
    place (outputButton, c - 50.0f, 72, 100, 20);

    // Command knobs take the columns from 4 onward in their fixed order; noise and volume then
    // take the next two.
    int column = 4;
    for (const auto& [knob, label] : visibleCommandKnobs)
    {
        c = centres[column++];
        place (*label, c - 35.0f, 12, 70, 14);
        place (*knob, c - 25.0f, 30, 50, 65);
    }

    c = centres[column++];
    place (noiseLabel, c - 20.0f, 12, 40, 14);
    place (noiseKnob, c - 25.0f, 30, 50, 65);

    c = centres[column];
    place (volumeLabel, c - 25.0f, 12, 50, 14);
    place (volumeKnob, c - 25.0f, 30, 50, 65);
}
