// Construction, geometry, the 30 Hz poll and the name editor of the tracker grid.

#include "TrackerGrid.h"
#include "PluginProcessor.h"
#include "LarkvaneLookAndFeel.h"
#include "TrackerGridLayout.h"

using namespace vrell::gridlayout;

TrackerGrid::TrackerGrid (VrellAudioProcessor& p) : processor (p)
{
    nameEditor.setMultiLine (false, true);
    nameEditor.setReturnKeyStartsNewLine (false);
    nameEditor.setFont (vrell::boldFont (12.0f));
    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setBorder (juce::BorderSize<int> (0));
    nameEditor.setIndents (2, 0);
    nameEditor.setInputRestrictions (16, {});
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (40, 44, 53));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    nameEditor.onReturnKey = [this] { commitNameEdit(); };
    nameEditor.onEscapeKey = [this] { cancelNameEdit(); };
    // The framework delivers the focus loss later, as a posted message. By then a press may
    // have closed this edit and opened the other name's, which holds the focus again: that
    // late notice must not close the new edit.
    nameEditor.onFocusLost = [this]
    {
        if (! nameEditor.hasKeyboardFocus (false))
            commitNameEdit();
    };

    // The grid takes the keyboard when clicked: its cursor and keys (TrackerGridKeys.cpp).
    setWantsKeyboardFocus (true);
    startTimerHz (30);
    addAndMakeVisible (nameEditor);
    nameEditor.setVisible (false);
}

TrackerGrid::~TrackerGrid()
{
    // The editor's callbacks point back here; a focus change during teardown must not reach us.
    nameEditor.onReturnKey = nullptr;
    nameEditor.onEscapeKey = nullptr;
    nameEditor.onFocusLost = nullptr;

    if (gestureOpen)
        gestureCompleted();
}

void TrackerGrid::gestureStarted (bool continuingLast)
{
    // A press whose release never came ends there.
    if (gestureOpen)
        gestureCompleted();

    gestureOpen = true;
    if (continuingLast)
        processor.bankHistory.beginStepContinuingLast();
    else
        processor.beginBankEdit();
}

void TrackerGrid::gestureCompleted()
{
    if (! gestureOpen)
        return;

    gestureOpen = false;
    const bool recorded = processor.endBankEdit();
    lastGestureWasOpsEdit = opsPress && recorded;
    opsPress = false;
}

//==============================================================================
TrackerGrid::Geometry TrackerGrid::geometry() const noexcept
{
    Geometry geo;
    geo.W = static_cast<float> (getWidth());
    geo.H = static_cast<float> (getHeight());
    geo.gw = geo.W - 95.0f;
    geo.cw = geo.gw / 16.0f;
    geo.sw = (geo.W - 30.0f) / 3.0f;
    geo.barH = geo.H - 143.0f;
    geo.barBottom = kBarTop + geo.barH;
    geo.maskTop = geo.barBottom + 6.0f;
    geo.ch = (geo.H - kHeaderHeight) / 4.0f;
    return geo;
}

// The indices are kept in range by their writers; clamping here keeps a stray value from ever
// turning into an access outside the bank.
int TrackerGrid::currentSample() const noexcept
{
    return juce::jlimit (0, vrell::kNumSamples - 1, processor.currentSampleIndex.load());
}

int TrackerGrid::currentOrnament() const noexcept
{
    return juce::jlimit (0, vrell::kNumOrnamentSlots - 1, processor.currentOrnamentIndex.load());
}

int TrackerGrid::columnAt (float x, const Geometry& geo) noexcept
{
    return juce::jlimit (0, 15, static_cast<int> ((x - kGridLeft) / geo.cw));
}

//==============================================================================
void TrackerGrid::timerCallback()
{
    const bool alt = juce::ModifierKeys::currentModifiers.isAltDown();
    if (alt != altHeld)
    {
        altHeld = alt;
        repaint();
    }

    const int step = processor.playingStep.load();
    if (step != shownStep)
    {
        shownStep = step;
        repaint();
    }
}

void TrackerGrid::startNameEdit (int target, juce::Rectangle<float> area, const juce::String& name)
{
    nameEditTarget = target;
    nameEditor.setBounds (area.toNearestInt());
    nameEditor.setText (name, juce::dontSendNotification);
    nameEditor.setVisible (true);
    nameEditor.grabKeyboardFocus();
    // The whole name selected, so typing replaces it, with the caret after the text.
    nameEditor.setCaretPosition (0);
    nameEditor.moveCaretToEndOfLine (true);
}

void TrackerGrid::commitNameEdit()
{
    const int target = nameEditTarget;
    nameEditTarget = 0;
    const vrell::BankHistory::Scope step (processor.bankHistory);
    const auto text = nameEditor.getText();
    bool renamed = false;

    if (target == 1)
    {
        const int sample = currentSample();
        renamed = processor.bank.sampleNames.get (sample) != text;
        processor.bank.sampleNames.set (sample, text);
    }
    else if (target == 2)
    {
        // The ornament may have changed to the fixed slot 0 while the edit was open; that slot
        // keeps its name.
        const int ornament = currentOrnament();
        if (ornament != 0)
        {
            renamed = processor.bank.ornamentNames.get (ornament) != text;
            processor.bank.ornamentNames.set (ornament, text);
        }
    }

    nameEditor.setVisible (false);
    repaint();

    if (renamed)
        processor.markTrackerDataDirty();
}

void TrackerGrid::cancelNameEdit()
{
    // The name stays as it was; the focus loss that follows finds no edit to store.
    nameEditTarget = 0;
    nameEditor.setVisible (false);
    repaint();
}
