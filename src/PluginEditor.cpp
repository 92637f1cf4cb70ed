#include "PluginEditor.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
using namespace vrell;

// A typed name selects its index (any case); anything else counts as its leading number.
template <size_t N>
double indexOfNameOrNumber (const char* const (&names)[N], const juce::String& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text.equalsIgnoreCase (names[i]))
            return static_cast<double> (i);
    return text.getDoubleValue();
}

void setUpKnob (juce::Slider& knob, juce::Label& label, const juce::String& caption, double maximum,
                double initialValue, double minimum = 0.0)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 45, 14);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    knob.setRange (minimum, maximum, 1.0);
    knob.setValue (initialValue, juce::sendNotificationAsync);
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
}

void addTo (juce::Component& parent, juce::Component& child, bool visible = true)
{
    if (visible)
        parent.addAndMakeVisible (child);
    else
        parent.addChildComponent (child);
}

juce::Colour labelColour (bool enabled)
{
    return enabled ? juce::Colours::white : vrell::palette::dimmedText;
}

// Window sizes keep the design surface's proportions.
int heightForWidth (int width)
{
    return static_cast<int> (std::lround (width / VrellAudioProcessorEditor::aspectRatio));
}
} // namespace

VrellAudioProcessorEditor::VrellAudioProcessorEditor (VrellAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p), trackerGrid (p)
{
    // Setting the size limits below already resizes the (still empty) window, and every resize
    // remembers its width; the width to reopen at has to be read first.
    const int reopenWidth = juce::jlimit (designWidth, maximumWidth, audioProcessor.lastEditorWidth);

    manualValueBox.minimum = 0.0;
    manualValueBox.maximum = 65535.0;
    manualValueBox.value = 0.0;
    manualValueBox.enabled = true;
    visibleCommandKnobs.reserve (6);

    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setBufferedToImage (true);
    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setResizeLimits (designWidth, designHeight, maximumWidth, maximumHeight);
    logo = juce::Drawable::createFromImageData (BinaryData::vrell_device_logo_svg,
                                                static_cast<size_t> (BinaryData::vrell_device_logo_svgSize));

    addAndMakeVisible (aboutButton);
    aboutButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    aboutButton.setTooltip ("About Vrell");
    aboutButton.onClick = [this] { setAboutPanelVisible (true); };
    addChildComponent (aboutOverlay);
    aboutOkButton.setButtonText ("OK");
    aboutOkButton.setColour (juce::TextButton::buttonColourId, vrell::palette::buttonFill);
    aboutOkButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    aboutOkButton.setLookAndFeel (&aboutButtonLookAndFeel);
    aboutOkButton.onClick = [this] { setAboutPanelVisible (false); };
    aboutOverlay.addChildComponent (aboutOkButton);
    aboutOverlay.addChildComponent (linkButton);

    addAndMakeVisible (designSurface);
    designSurface.addAndMakeVisible (upperPanel);
    designSurface.addAndMakeVisible (lowerPanel);
    for (auto* child : std::initializer_list<juce::Component*> { &sampleKnob, &ornamentKnob, &sampleLabel,
                                                                 &ornamentLabel, &trackerGrid, &computerKeysSwitch })
        upperPanel.addAndMakeVisible (child);

    // Sample and ornament: the grid shows what they choose.
    setUpKnob (sampleKnob, sampleLabel, "Sample", 16.0, 1.0, 1.0);
    setUpKnob (ornamentKnob, ornamentLabel, "Ornament", 16.0, 0.0);
    sampleLabel.attachToComponent (&sampleKnob, false);
    ornamentLabel.attachToComponent (&ornamentKnob, false);
    sampleKnob.onValueChange = [this]
    {
        audioProcessor.currentSampleIndex.exchange (static_cast<int> (sampleKnob.getValue()) - 1);
        trackerGrid.repaint();
    };
    ornamentKnob.onValueChange = [this]
    {
        audioProcessor.currentOrnamentIndex.exchange (static_cast<int> (ornamentKnob.getValue()));
        trackerGrid.repaint();
    };

    engineEmulationLabel.setText ("Engine emulation", juce::dontSendNotification);
    engineEmulationLabel.setJustificationType (juce::Justification::centred);
    addTo (lowerPanel, engineEmulationLabel);

    perfectPitchButton.setClickingTogglesState (true);
    perfectPitchButton.setToggleState (true, juce::dontSendNotification);
    perfectPitchButton.setButtonText ("Perfect Pitch");
    perfectPitchButton.onClick = [this]
    { perfectPitchButton.setButtonText (vrell::perfectTuneText (perfectPitchButton.getToggleState())); };
    addTo (lowerPanel, perfectPitchButton);

    setUpKnob (envShapeKnob, envShapeLabel, "E/T", 4.0, 4.0);
    envShapeKnob.onValueChange = [this]
    {
        updateKnobEnablement();
        repaint();
    };
    addTo (lowerPanel, envShapeKnob);
    addTo (lowerPanel, envShapeLabel);

    commandLabel.setText ("Modulation command:", juce::dontSendNotification);
    commandLabel.setJustificationType (juce::Justification::centred);
    addTo (lowerPanel, commandLabel);
    for (int i = 0; i < static_cast<int> (std::size (vrell::kCommandNames)); ++i)
        commandSelector.addItem (vrell::kCommandNames[i], i + 1);
    commandSelector.setSelectedId (1, juce::dontSendNotification);
    addTo (lowerPanel, commandSelector);

    outputLabel.setText ("Output", juce::dontSendNotification);
    outputLabel.setJustificationType (juce::Justification::centred);
    addTo (lowerPanel, outputLabel);
    outputButton.setClickingTogglesState (true);
    outputButton.setButtonText (vrell::kOutputNames[0]);
    outputButton.onClick = [this] { outputButton.setButtonText (vrell::kOutputNames[outputButton.getToggleState() ? 1 : 0]); };
    addTo (lowerPanel, outputButton);

    setUpKnob (speedKnob, speedLabel, "Speed", 15.0, 0.0);
    setUpKnob (stepsKnob, stepsLabel, "Steps", 255.0, 0.0);
    setUpKnob (soundOnKnob, soundOnLabel, "Sound On", 15.0, 0.0);
    setUpKnob (soundOffKnob, soundOffLabel, "Sound Off", 15.0, 0.0);
    setUpKnob (sampleStartKnob, sampleStartLabel, "Start Step", 63.0, 0.0);
    setUpKnob (ornamentStartKnob, ornamentStartLabel, "Start Step", 63.0, 0.0);
    for (auto* child : std::initializer_list<juce::Component*> {
             &speedKnob, &speedLabel, &stepsKnob, &stepsLabel, &soundOnKnob, &soundOnLabel, &soundOffKnob,
             &soundOffLabel, &sampleStartKnob, &sampleStartLabel, &ornamentStartKnob, &ornamentStartLabel })
        addTo (lowerPanel, *child, false);
    commandSelector.onChange = [this] { showCommandKnobs(); };

    setUpKnob (noiseKnob, noiseLabel, "Noise", 31.0, 0.0);
    noiseKnob.onValueChange = [this] { repaint(); };
    addTo (lowerPanel, noiseKnob);
    addTo (lowerPanel, noiseLabel);

    envelopeValueLabel.setText ("Envelope value", juce::dontSendNotification);
    envelopeValueLabel.setJustificationType (juce::Justification::centred);
    addTo (lowerPanel, envelopeValueLabel);

    manualButton.setButtonText ("Manual");
    manualButton.setClickingTogglesState (true);
    manualButton.setToggleState (false, juce::dontSendNotification);
    manualButton.onClick = [this]
    {
        updateKnobEnablement();
        resized();
        repaint();
    };
    addTo (lowerPanel, manualButton);

    setUpKnob (ratioKnob, ratioLabel, "Ratio", 7.0, 0.0);
    addTo (lowerPanel, ratioKnob);
    addTo (lowerPanel, ratioLabel);

    valueLabel.setText ("Value", juce::dontSendNotification);
    valueLabel.setJustificationType (juce::Justification::centred);
    addTo (lowerPanel, valueLabel);
    addTo (lowerPanel, manualValueBox);

    setUpKnob (volumeKnob, volumeLabel, "Volume", 15.0, 15.0);
    addTo (lowerPanel, volumeKnob);
    addTo (lowerPanel, volumeLabel);

    for (int i = 0; i < static_cast<int> (std::size (vrell::kKeyModeNames)); ++i)
        keyModeSelector.addItem (vrell::kKeyModeNames[i], i + 1);
    for (int ticks = 1; ticks <= 16; ++ticks)
        arpSpeedSelector.addItem (juce::String (ticks) + (ticks == 1 ? " tick" : " ticks"), ticks);
    for (int i = 0; i < static_cast<int> (std::size (vrell::kArpOrderNames)); ++i)
        arpOrderSelector.addItem (vrell::kArpOrderNames[i], i + 1);
    keyModeSelector.setTooltip ("Key Mode: one key (Mono), an arpeggio of the held keys, or three voices (Poly)");
    arpSpeedSelector.setTooltip ("Arp Speed: sequencer ticks per key (1 tick = 50 keys a second)");
    arpOrderSelector.setTooltip ("Arp Order");
    for (auto* selector : { &keyModeSelector, &arpSpeedSelector, &arpOrderSelector })
    {
        selector->setLookAndFeel (&compactSelectorLookAndFeel);
        addTo (lowerPanel, *selector);
    }

    updateKnobEnablement();

    auto& tree = audioProcessor.getParameters();
    const auto attachSlider = [&tree] (const char* id, juce::Slider& slider)
    { return std::make_unique<SliderAttachment> (tree, id, slider); };
    sampleAttachment = attachSlider (ParamIDs::sample, sampleKnob);
    ornamentAttachment = attachSlider (ParamIDs::ornament, ornamentKnob);
    envShapeAttachment = attachSlider (ParamIDs::envShape, envShapeKnob);
    ratioAttachment = attachSlider (ParamIDs::ratioIdx, ratioKnob);
    cmdSpeedAttachment = attachSlider (ParamIDs::cmdSpeed, speedKnob);
    cmdStepsAttachment = attachSlider (ParamIDs::cmdSteps, stepsKnob);
    gateOnAttachment = attachSlider (ParamIDs::gateOn, soundOnKnob);
    gateOffAttachment = attachSlider (ParamIDs::gateOff, soundOffKnob);
    smpStartStepAttachment = attachSlider (ParamIDs::smpStartStep, sampleStartKnob);
    ornStartStepAttachment = attachSlider (ParamIDs::ornStartStep, ornamentStartKnob);
    patternNoiseAttachment = attachSlider (ParamIDs::patternNoise, noiseKnob);
    noteVolAttachment = attachSlider (ParamIDs::noteVol, volumeKnob);
    perfectTuneAttachment = std::make_unique<ButtonAttachment> (tree, ParamIDs::perfectTune, perfectPitchButton);
    envModeAttachment = std::make_unique<ButtonAttachment> (tree, ParamIDs::envMode, manualButton);
    cmdTypeAttachment = std::make_unique<ComboBoxAttachment> (tree, ParamIDs::cmdType, commandSelector);
    outputAttachment = std::make_unique<ButtonAttachment> (tree, ParamIDs::output, outputButton);
    keyModeAttachment = std::make_unique<ComboBoxAttachment> (tree, ParamIDs::keyMode, keyModeSelector);
    arpSpeedAttachment = std::make_unique<ComboBoxAttachment> (tree, ParamIDs::arpSpeed, arpSpeedSelector);
    arpOrderAttachment = std::make_unique<ComboBoxAttachment> (tree, ParamIDs::arpOrder, arpOrderSelector);

    // The attachments installed the host's texts; these knobs read and accept their own names.
    envShapeKnob.textFromValueFunction = [] (double v) { return vrell::envShapeText (static_cast<int> (v)); };
    envShapeKnob.valueFromTextFunction = [] (const juce::String& t) { return indexOfNameOrNumber (kEnvShapeNames, t); };
    ratioKnob.textFromValueFunction = [] (double v) { return vrell::ratioText (static_cast<int> (v)); };
    ratioKnob.valueFromTextFunction = [] (const juce::String& t) { return indexOfNameOrNumber (kRatioNames, t); };
    volumeKnob.textFromValueFunction = [] (double v) { return vrell::noteVolText (static_cast<int> (v)); };
    volumeKnob.valueFromTextFunction = [] (const juce::String& t)
    { return static_cast<double> (juce::jlimit (0, 15, t.getHexValue32())); };
    envShapeKnob.updateText();
    ratioKnob.updateText();
    volumeKnob.updateText();

    tree.addParameterListener (ParamIDs::manualEnvVal, this);
    manualValueRaw = tree.getRawParameterValue (ParamIDs::manualEnvVal);
    if (manualValueRaw != nullptr)
        showManualValue (manualValueRaw->load());
    manualValueBox.onValueChange = [this] (double value)
    {
        if (auto* parameter = audioProcessor.getParameters().getParameter (ParamIDs::manualEnvVal))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (value)));
    };
    // Each drag and each typed entry is one gesture, so that touch and latch automation write
    // it. The parameter outlives the window: the box may end a gesture as it goes away.
    if (auto* parameter = tree.getParameter (ParamIDs::manualEnvVal))
    {
        manualValueBox.onGestureStart = [parameter] { parameter->beginChangeGesture(); };
        manualValueBox.onGestureEnd = [parameter] { parameter->endChangeGesture(); };
    }

    // Each control is named after what it drives, so that tools and tests can find it.
    const std::pair<juce::Component*, const char*> componentIDs[] = {
        { &designSurface, "designSurface" }, { &upperPanel, "upperPanel" }, { &lowerPanel, "lowerPanel" },
        { &trackerGrid, "trackerGrid" },
        { &sampleKnob, ParamIDs::sample }, { &sampleLabel, "sampleLabel" },
        { &ornamentKnob, ParamIDs::ornament }, { &ornamentLabel, "ornamentLabel" },
        { &engineEmulationLabel, "engineEmulationLabel" }, { &perfectPitchButton, ParamIDs::perfectTune },
        { &envelopeValueLabel, "envelopeValueLabel" }, { &manualButton, ParamIDs::envMode },
        { &envShapeKnob, ParamIDs::envShape }, { &envShapeLabel, "envShapeLabel" },
        { &ratioKnob, ParamIDs::ratioIdx }, { &ratioLabel, "ratioIdxLabel" },
        { &manualValueBox, ParamIDs::manualEnvVal }, { &valueLabel, "manualEnvValLabel" },
        { &commandSelector, ParamIDs::cmdType }, { &commandLabel, "cmdTypeLabel" },
        { &outputButton, ParamIDs::output }, { &outputLabel, "outputLabel" },
        { &speedKnob, ParamIDs::cmdSpeed }, { &speedLabel, "cmdSpeedLabel" },
        { &stepsKnob, ParamIDs::cmdSteps }, { &stepsLabel, "cmdStepsLabel" },
        { &soundOnKnob, ParamIDs::gateOn }, { &soundOnLabel, "gateOnLabel" },
        { &soundOffKnob, ParamIDs::gateOff }, { &soundOffLabel, "gateOffLabel" },
        { &sampleStartKnob, ParamIDs::smpStartStep }, { &sampleStartLabel, "smpStartStepLabel" },
        { &ornamentStartKnob, ParamIDs::ornStartStep }, { &ornamentStartLabel, "ornStartStepLabel" },
        { &noiseKnob, ParamIDs::patternNoise }, { &noiseLabel, "patternNoiseLabel" },
        { &volumeKnob, ParamIDs::noteVol }, { &volumeLabel, "noteVolLabel" },
        { &keyModeSelector, ParamIDs::keyMode }, { &arpSpeedSelector, ParamIDs::arpSpeed },
        { &arpOrderSelector, ParamIDs::arpOrder },
        { &resizer, "resizer" }, { &aboutButton, "aboutButton" }, { &aboutOverlay, "aboutOverlay" },
        { &aboutOkButton, "aboutOkButton" }, { &linkButton, "linkButton" }, { &messageLine, "messageLine" },
        { &computerKeysSwitch, "computerKeys" },
    };
    for (const auto& [component, id] : componentIDs)
        component->setComponentID (id);

    upperPanel.addChildComponent (messageLine);
    bankBrowser.setComponentID ("bankBrowser");
    designSurface.addAndMakeVisible (bankBrowser);
    aboutButton.toFront (false);
    aboutOverlay.toFront (false);
    addAndMakeVisible (resizer);
    addAndMakeVisible (learnOverlay);
    undoKeys.listenTo (*this);
    computerKeyboard.listenTo (*this);
    // Arrows and page keys from anywhere in the window take the grid's cursor there.
    computerKeyboard.onOtherKey = [this] (const juce::KeyPress& key)
    {
        if (! TrackerGrid::isNavigationKey (key) || trackerGrid.hasKeyboardFocus (true) || ! trackerGrid.isShowing())
            return false;
        trackerGrid.grabKeyboardFocus();
        return trackerGrid.keyPressed (key);
    };
    // Tab from inside the window stays inside it, in its own order; from outside it is one stop.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    startTimerHz (25);
    setSize (reopenWidth, heightForWidth (reopenWidth));
}

VrellAudioProcessorEditor::~VrellAudioProcessorEditor()
{
    audioProcessor.getParameters().removeParameterListener (ParamIDs::manualEnvVal, this);
    stopTimer();
    aboutOkButton.setLookAndFeel (nullptr);
    for (auto* selector : { &keyModeSelector, &arpSpeedSelector, &arpOrderSelector })
        selector->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void VrellAudioProcessorEditor::updateKnobEnablement()
{
    const double shape = envShapeKnob.getValue();
    const bool manual = manualButton.getToggleState();

    ratioKnob.setVisible (! manual);
    ratioLabel.setVisible (! manual);
    ratioKnob.setEnabled (shape < 4.0);
    ratioLabel.setColour (juce::Label::textColourId, labelColour (ratioKnob.isEnabled()));

    manualValueBox.setVisible (manual);
    valueLabel.setVisible (manual);
    manualValueBox.enabled = shape < 4.0;
    manualValueBox.repaint();
    valueLabel.setColour (juce::Label::textColourId, labelColour (manualValueBox.enabled));
}

std::array<VrellAudioProcessorEditor::KnobAndLabel, 6> VrellAudioProcessorEditor::getCommandKnobs()
{
    return { { { &speedKnob, &speedLabel },
               { &stepsKnob, &stepsLabel },
               { &soundOnKnob, &soundOnLabel },
               { &soundOffKnob, &soundOffLabel },
               { &sampleStartKnob, &sampleStartLabel },
               { &ornamentStartKnob, &ornamentStartLabel } } };
}

void VrellAudioProcessorEditor::showCommandKnobs()
{
    const auto commandKnobs = getCommandKnobs();
    for (const auto& [knob, label] : commandKnobs)
    {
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
    if (id >= 2 && id <= 6)
        show (0, 2);
    else if (id == 7)
        show (2, 2);
    else if (id == 8)
        show (4, 1);
    else if (id == 9)
        show (5, 1);

    resized();
    repaint();
}

void VrellAudioProcessorEditor::setAboutPanelVisible (bool shouldBeVisible)
{
    aboutOverlay.setVisible (shouldBeVisible);
    aboutOkButton.setVisible (shouldBeVisible);
    linkButton.setVisible (shouldBeVisible);
    repaint();
}

void VrellAudioProcessorEditor::timerCallback()
{
    const int step = audioProcessor.playingStep.load();
    if (step != lastSeenPlayingStep)
    {
        lastSeenPlayingStep = step;
        trackerGrid.repaint();
    }

    if (manualValuePending.exchange (false) && manualValueRaw != nullptr)
        showManualValue (manualValueRaw->load());
}

void VrellAudioProcessorEditor::parentHierarchyChanged()
{
    // A host or the standalone puts the window into its own; the undo and note keys follow it there.
    undoKeys.listenTo (*this);
    computerKeyboard.listenTo (*this);
}

void VrellAudioProcessorEditor::showUndoneChange()
{
    const auto place = audioProcessor.bankHistory.lastUndoneOrRedone();
    if (place.index < 0)
        return;
    trackerGrid.pick (place.ornament, place.ornament ? place.index : place.index + 1);
    trackerGrid.showPlace (place.ornament, place.step);
    // The cursor shows the step (the window has the keyboard: the undo key came to it).
    if (trackerGrid.isShowing() && place.step >= 0)
        trackerGrid.grabKeyboardFocus();
}

std::unique_ptr<juce::ComponentTraverser> VrellAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusOrder> (std::vector<juce::Component*> { &trackerGrid });
}

void VrellAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID != ParamIDs::manualEnvVal)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        showManualValue (newValue);
        return;
    }

    // Host automation may arrive on the audio thread, which must not allocate or lock: the next
    // timer tick (at most 40 ms later) shows the parameter's value as it is then.
    manualValuePending.store (true);
}

void VrellAudioProcessorEditor::showManualValue (float newValue)
{
    auto& box = manualValueBox;
    box.value = std::round (juce::jlimit (box.minimum, box.maximum, static_cast<double> (newValue)));
    box.repaint();
}

//==============================================================================
juce::Rectangle<float> VrellAudioProcessorEditor::getLogoArea() const
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float s = w / static_cast<float> (designWidth);
    const float splitX = getSplitX() * s;
    const float top = static_cast<float> (upperPanelHeight) * s;
    return juce::Rectangle<float> (splitX - 8.0f, top - 2.0f, w - splitX + 16.0f, h - top + 2.0f).reduced (20.0f);
}

juce::Rectangle<float> VrellAudioProcessorEditor::getLogoBounds() const
{
    // The artwork's view box is 2363 x 512, drawn centred in the logo area.
    constexpr float heightPerWidth = 512.0f / 2363.0f;
    const auto area = getLogoArea();
    const float width = std::min (area.getWidth(), area.getHeight() / heightPerWidth);
    return area.withSizeKeepingCentre (width, width * heightPerWidth);
}

void VrellAudioProcessorEditor::resized()
{
    const int width = getWidth(), height = getHeight();
    if (width >= designWidth)
    {
        audioProcessor.lastEditorWidth = width;
        audioProcessor.lastEditorHeight = height;
    }

    const float s = static_cast<float> (width) / static_cast<float> (designWidth);

    designSurface.setTransform ({});
    designSurface.setBounds (0, 0, designWidth, designHeight);
    designSurface.setTransform (juce::AffineTransform::scale (s));

    auto surface = designSurface.getLocalBounds();
    upperPanel.setBounds (surface.removeFromTop (juce::jmin (upperPanelHeight, surface.getHeight())));
    lowerPanel.setBounds (surface);

    trackerGrid.setBounds (upperPanel.getLocalBounds().withTrimmedLeft (90).reduced (2));
    messageLine.setBounds (trackerGrid.getBounds().withSizeKeepingCentre (600, 24).withBottomY (trackerGrid.getBottom() - 30));

    const int a = upperPanel.getHeight() - 29;
    const int sampleCentreY = static_cast<int> (27.0f + 0.25f * static_cast<float> (a));
    const int ornamentCentreY = static_cast<int> (27.0f + 0.75f * static_cast<float> (a));
    computerKeysSwitch.setBounds (4, 3, 84, 16);
    sampleKnob.setBounds (5, sampleCentreY - 40, 80, 80);
    ornamentKnob.setBounds (5, ornamentCentreY - 40, 80, 80);

    layoutBottomRow();
    bankBrowser.setBounds (654, 232, 190, 24);

    // The strip below the logo, x 654 to 826 and y 306 to 328 of the design; the resize corner
    // stays clear to its right.
    keyModeSelector.setBounds (654, 78, 56, 22);
    arpSpeedSelector.setBounds (712, 78, 50, 22);
    arpOrderSelector.setBounds (764, 78, 62, 22);

    resizer.setBounds (width - 20, height - 20, 20, 20);
    learnOverlay.setBounds (getLocalBounds());

    // The about button covers the logo as drawn, leaving the strips above and below it free.
    aboutButton.setBounds (getLogoBounds().expanded (2.0f * s).toNearestInt());

    aboutOverlay.setBounds (getLocalBounds());
    aboutOverlay.scale = s;
    aboutOverlay.repaint();
    const auto panel = aboutOverlay.getPanelArea();
    linkButton.setBounds (juce::Rectangle<float> (panel.getX() + (180.0f * s - 120.0f * s) / 2.0f,
                                                  panel.getY() + 55.0f * s, 120.0f * s, 20.0f * s)
                              .toNearestInt());
    linkButton.scale = s;
    aboutOkButton.setBounds (juce::Rectangle<float> (panel.getX() + (180.0f * s - 50.0f * s) / 2.0f,
                                                     panel.getY() + 78.0f * s, 50.0f * s, 20.0f * s)
                                 .toNearestInt());
    aboutButtonLookAndFeel.scale = s;

    repaint();
}

void VrellAudioProcessorEditor::layoutBottomRow()
{
    // Columns: buttons, E/T, Ratio or value, selector, the command's knobs, Noise, Volume.
    constexpr int maxColumns = 12;
    float widths[maxColumns] = { 100.0f, 50.0f, 60.0f, 140.0f };
    int columns = 4;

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
    const float gap = (getSplitX() - total) / static_cast<float> (columns + 1);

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

void VrellAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float s = w / static_cast<float> (designWidth);

    g.fillAll (vrell::palette::windowBackground);

    const float top = static_cast<float> (upperPanelHeight) * s;
    g.setColour (vrell::palette::hairline);
    g.drawRoundedRectangle (2.0f, top, getSplitX() * s - 4.0f, h - top - 2.0f, 6.0f, 1.0f);

    if (logo != nullptr)
        logo->drawWithin (g, getLogoArea(), juce::RectanglePlacement::centred, 1.0f);
}
