/*
 * Builds every panel once on a fixed 850 x 334 design surface and, in resized(), scales that
 * surface uniformly to the window, whose aspect ratio the constrainer fixes. The width is stored
 * in the processor so the window reopens at that size. The constructor connects the panels. An
 * index-knob pick repaints the grid. The Play button and Escape toggle the Play panel in the
 * grid's place. Navigation keys from anywhere move into the grid. A 25 Hz timer polls the
 * processor's published playing step and repaints the grid only when that step changes. The about
 * overlay and its buttons sit outside the scaled surface and are scaled by hand.
 */
#include "PluginEditor.h"
#include "editor/ControllerIndicator.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
// Window sizes keep the design surface's proportions.
int heightForWidth (int width)
{
    // For example, width 850 gives 334, 1700 gives 668, and the maximum 2550 gives 1002
    // (maximumHeight).
    return static_cast<int> (std::lround (width / VrellAudioProcessorEditor::aspectRatio));
}
} // namespace

VrellAudioProcessorEditor::VrellAudioProcessorEditor (VrellAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p), trackerGrid (p)
{
    // Setting the size limits below already resizes the (still empty) window, and every resize
    // remembers its width; the width to reopen at has to be read first.
    const int reopenWidth = juce::jlimit (designWidth, maximumWidth, audioProcessor.lastEditorWidth);

    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setBufferedToImage (true);
    setResizable (true, false);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    // Both limit pairs follow the aspect ratio, so the fixed ratio never conflicts with a limit.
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

    // The panels, back to front.
    addAndMakeVisible (designSurface);
    designSurface.addAndMakeVisible (upperPanel);
    designSurface.addAndMakeVisible (soundPanel);
    designSurface.addAndMakeVisible (logoColumn);
    // Added hidden; only setPlayPanelVisible shows it, and it hides the grid at the same time.
    designSurface.addChildComponent (playPanel);
    upperPanel.addAndMakeVisible (indexKnobs);
    upperPanel.addAndMakeVisible (trackerGrid);
    upperPanel.addChildComponent (messageLine);
    // A sample pick also moves the grid to the page being played. An ornament pick only repaints.
    indexKnobs.onPick = [this] (bool ornament)
    {
        if (! ornament)
            trackerGrid.showPlayedPage();
        trackerGrid.repaint();
    };
    logoColumn.onPlayButton = [this] { setPlayPanelVisible (! playPanel.isVisible()); };
    playPanel.onClose = [this] { setPlayPanelVisible (false); };
    playPanel.addIndicator (vrell::PlayGroup::expression,
                            std::make_unique<ControllerIndicator> (audioProcessor.shownModulationWheel,
                                                                   audioProcessor.shownPedal),
                            64);

    const std::pair<juce::Component*, const char*> componentIDs[] = {
        { &designSurface, "designSurface" }, { &upperPanel, "upperPanel" }, { &soundPanel, "lowerPanel" },
        { &indexKnobs, "indexKnobs" }, { &trackerGrid, "trackerGrid" }, { &logoColumn, "logoColumn" },
        { &playPanel, "playPanel" },
        { &resizer, "resizer" }, { &aboutButton, "aboutButton" }, { &aboutOverlay, "aboutOverlay" },
        { &aboutOkButton, "aboutOkButton" }, { &linkButton, "linkButton" }, { &messageLine, "messageLine" },
    };
    for (const auto& [component, id] : componentIDs)
        component->setComponentID (id);

    // Resulting stacking order from back to front: surface, about button, about overlay, resizer,
    // learn overlay. The learn overlay stays above everything.
    aboutButton.toFront (false);
    aboutOverlay.toFront (false);
    addAndMakeVisible (resizer);
    addAndMakeVisible (learnOverlay);
    // parentHierarchyChanged repeats both calls once a host or the standalone reparents the
    // window.
    undoKeys.listenTo (*this);
    computerKeyboard.listenTo (*this);
    // Escape closes the Play panel wherever the focus is; arrows and page keys from anywhere in
    // the window take the grid's cursor there while the grid is in view.
    computerKeyboard.onOtherKey = [this] (const juce::KeyPress& key)
    {
        if (playPanel.isVisible())
        {
            // With the panel open, every other key returns false and so is not handled here.
            if (key != juce::KeyPress::escapeKey)
                return false;
            setPlayPanelVisible (false);
            return true;
        }
        // Skipped when the grid already has focus, so the grid gets the key once, directly.
        if (! TrackerGrid::isNavigationKey (key) || trackerGrid.hasKeyboardFocus (true) || ! trackerGrid.isShowing())
            return false;
        trackerGrid.grabKeyboardFocus();
        return trackerGrid.keyPressed (key);
    };
    // Tab from inside the window stays inside it, in its own order; from outside it is one stop.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    startTimerHz (25);
    // Comes last, so resized() lays out all the children that now exist and stores this width (at
    // least designWidth) as the one to reopen at.
    setSize (reopenWidth, heightForWidth (reopenWidth));
}

VrellAudioProcessorEditor::~VrellAudioProcessorEditor()
{
    // The timer stops first so timerCallback cannot run during teardown. Both look-and-feels are
    // detached here because member look-and-feel objects are destroyed only after this body, while
    // the components could still point at them.
    stopTimer();
    aboutOkButton.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void VrellAudioProcessorEditor::setAboutPanelVisible (bool shouldBeVisible)
{
    // The OK and link buttons were added with addChildComponent, so they stay hidden until they
    // are switched on together with the overlay.
    aboutOverlay.setVisible (shouldBeVisible);
    aboutOkButton.setVisible (shouldBeVisible);
    linkButton.setVisible (shouldBeVisible);
    repaint();
}

void VrellAudioProcessorEditor::setPlayPanelVisible (bool shouldBeVisible)
{
    // Read before hiding the panel; once it is hidden it no longer holds the focus.
    const bool hadFocus = playPanel.hasKeyboardFocus (true);
    // The panel takes the grid's place: the grid, out of sight, takes no keys meanwhile.
    playPanel.setVisible (shouldBeVisible);
    trackerGrid.setVisible (! shouldBeVisible);
    logoColumn.showPlayPanelOpen (shouldBeVisible);
    // The keys go where the eye is: to the panel while it is open, to the grid once it closes.
    if (shouldBeVisible && playPanel.isShowing())
        playPanel.grabKeyboardFocus();
    else if (! shouldBeVisible && hadFocus && trackerGrid.isShowing())
        trackerGrid.grabKeyboardFocus();
}

void VrellAudioProcessorEditor::timerCallback()
{
    // The step is read atomically from the processor. It is -1 while nothing plays, so stopping
    // also triggers one repaint.
    const int step = audioProcessor.playingStep.load();
    if (step != lastSeenPlayingStep)
    {
        lastSeenPlayingStep = step;
        trackerGrid.repaint();
    }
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
    // A negative index means there is nothing to bring into view.
    if (place.index < 0)
        return;
    // Samples are picked one-based and ornaments as they are: an undone change to sample index 0
    // picks 1.
    trackerGrid.pick (place.ornament, place.ornament ? place.index : place.index + 1);
    trackerGrid.showPlace (place.ornament, place.step);
    // The cursor shows the step (the window has the keyboard: the undo key came to it).
    if (trackerGrid.isShowing() && place.step >= 0)
        trackerGrid.grabKeyboardFocus();
}

std::unique_ptr<juce::ComponentTraverser> VrellAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // Only the grid is listed, so Tab stops only at the grid.
    return std::make_unique<FocusOrder> (std::vector<juce::Component*> { &trackerGrid });
}

//==============================================================================
juce::Rectangle<float> VrellAudioProcessorEditor::getLogoArea() const
{
    // At width 850 (s = 1) the area starts at y = 226 and is 108 high before the 20-unit inset,
    // which leaves 68.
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
    // Fits by width or by height, whichever is tighter. For example, an area 400 x 68 gives width
    // 68 / (512 / 2363) ≈ 314 and height 68.
    const float width = std::min (area.getWidth(), area.getHeight() / heightPerWidth);
    return area.withSizeKeepingCentre (width, width * heightPerWidth);
}

void VrellAudioProcessorEditor::resized()
{
    const int width = getWidth(), height = getHeight();
    // Narrower sizes, such as a transient one before the limits apply, are not remembered.
    if (width >= designWidth)
    {
        audioProcessor.lastEditorWidth = width;
        audioProcessor.lastEditorHeight = height;
    }

    const float s = static_cast<float> (width) / static_cast<float> (designWidth);

    // The transform is cleared first so the bounds are set in unscaled design units. The children
    // are then laid out in those units at every window size.
    designSurface.setTransform ({});
    designSurface.setBounds (0, 0, designWidth, designHeight);
    designSurface.setTransform (juce::AffineTransform::scale (s));

    auto surface = designSurface.getLocalBounds();
    // The surface is 334 high, so the upper panel gets 228 and the sound panel the remaining 106.
    upperPanel.setBounds (surface.removeFromTop (juce::jmin (upperPanelHeight, surface.getHeight())));
    soundPanel.setBounds (surface);
    // Spans the whole surface and was added after the sound panel, so it lies over it.
    logoColumn.setBounds (designSurface.getLocalBounds());

    indexKnobs.setBounds (upperPanel.getLocalBounds().withWidth (90));
    trackerGrid.setBounds (upperPanel.getLocalBounds().withTrimmedLeft (90).reduced (2));
    // A 600 x 24 line, centred on the grid, with its bottom 30 units above the grid's bottom.
    messageLine.setBounds (trackerGrid.getBounds().withSizeKeepingCentre (600, 24).withBottomY (trackerGrid.getBottom() - 30));
    // The panel belongs to the design surface while the grid belongs to the upper panel, so the
    // upper panel's offset is added.
    playPanel.setBounds (trackerGrid.getBounds() + upperPanel.getPosition());

    // In window pixels, outside the scaled surface, so the corner stays 20 px at every size.
    resizer.setBounds (width - 20, height - 20, 20, 20);
    learnOverlay.setBounds (getLocalBounds());

    // The about button covers the logo as drawn, leaving the strips above and below it free.
    aboutButton.setBounds (getLogoBounds().expanded (2.0f * s).toNearestInt());

    aboutOverlay.setBounds (getLocalBounds());
    aboutOverlay.scale = s;
    aboutOverlay.repaint();
    const auto panel = aboutOverlay.getPanelArea();
    // Centred in a 180-unit-wide column: (180 - 120) / 2 = 30 units from the panel's left edge, 55
    // units down. The OK button below uses (180 - 50) / 2 = 65 and 78 units down.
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

void VrellAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float s = w / static_cast<float> (designWidth);

    g.fillAll (vrell::palette::windowBackground);

    const float top = static_cast<float> (upperPanelHeight) * s;
    g.setColour (vrell::palette::hairline);
    // Hairline frame around the lower area left of the split, inset 2 px from the window's edges.
    g.drawRoundedRectangle (2.0f, top, getSplitX() * s - 4.0f, h - top - 2.0f, 6.0f, 1.0f);

    // The logo is null if the SVG data could not be parsed, and then nothing is drawn.
    if (logo != nullptr)
        logo->drawWithin (g, getLogoArea(), juce::RectanglePlacement::centred, 1.0f);
}
