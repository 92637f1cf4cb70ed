#include "TrackerGrid.h"
#include "PluginProcessor.h"

TrackerGrid::TrackerGrid (VrellAudioProcessor& p) : processor (p)
{
    startTimerHz (30);
}

TrackerGrid::~TrackerGrid() = default;

void TrackerGrid::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromFloatRGBA (0.15f, 0.15f, 0.15f, 1.0f));
}

void TrackerGrid::timerCallback() {}
