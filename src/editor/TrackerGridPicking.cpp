// Picking the sample or the ornament by name: the header's "Sample n/16" and "Ornament n/16"
// open a menu of the names, and choosing one sets the parameter as turning its knob does.

#include "TrackerGrid.h"
#include "PluginProcessor.h"

juce::PopupMenu TrackerGrid::pickMenu (bool ornament) const
{
    juce::PopupMenu menu;
    if (ornament)
    {
        // Item ids are the slot plus one: a menu's ids start at 1.
        const int current = currentOrnament();
        for (int slot = 0; slot < vrell::kNumOrnamentSlots; ++slot)
        {
            menu.addItem (slot + 1, juce::String (slot) + "  " + processor.bank.ornamentNames.get (slot), true, slot == current);
            if (slot == 0)
                menu.addSeparator();
        }
        return menu;
    }

    const int current = currentSample();
    for (int sample = 0; sample < vrell::kNumSamples; ++sample)
        menu.addItem (sample + 1, juce::String (sample + 1) + "  " + processor.bank.sampleNames.get (sample), true,
                      sample == current);
    return menu;
}

void TrackerGrid::pick (bool ornament, int number)
{
    const int current = ornament ? currentOrnament() : currentSample() + 1;
    if (number == current)
        return;

    if (auto* parameter = processor.getParameters().getParameter (ornament ? vrell::ParamIDs::ornament : vrell::ParamIDs::sample))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (number)));
        parameter->endChangeGesture();
    }
    // The knob sets these as it follows the parameter; a grid without the window sets them here.
    if (ornament)
        processor.currentOrnamentIndex.exchange (number);
    else
        processor.currentSampleIndex.exchange (number - 1);
    entryOpen = false;
    if (! ornament)
        showPlayedPage();
    repaint();
}

void TrackerGrid::showPlayedPage()
{
    const int sample = currentSample();
    const int loopStart = processor.bank.sampleLoopStart[sample].get();
    const int loopEnd = processor.bank.sampleLoopEnd[sample].get();
    if (16 * page <= loopEnd)
        return;
    page = juce::jlimit (0, vrell::kNumSteps / 16 - 1, juce::jmin (loopStart, loopEnd) / 16);
    selectionAnchor = -1;
    entryOpen = false;
    repaint();
}

void TrackerGrid::openPickMenu (bool ornament)
{
    const auto area = ornament ? ornamentNumberArea : sampleNumberArea;
    juce::Component::SafePointer<TrackerGrid> safeThis (this);
    pickMenu (ornament).showMenuAsync (juce::PopupMenu::Options()
                                           .withTargetComponent (this)
                                           .withTargetScreenArea (localAreaToGlobal (area.toNearestInt())),
                                       [safeThis, ornament] (int result)
                                       {
                                           if (safeThis == nullptr)
                                               return;
                                           // The menu had the keyboard; it goes back to the grid.
                                           safeThis->grabKeyboardFocus();
                                           if (result > 0)
                                               safeThis->pick (ornament, ornament ? result - 1 : result);
                                       });
}
