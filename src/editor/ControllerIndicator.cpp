/*
 * Polls the two atomics at 20 Hz on the message thread and keeps copies that paint draws from.
 * Each value is loaded on its own with a relaxed load.
 */
#include "ControllerIndicator.h"
#include "LarkvaneLookAndFeel.h"

ControllerIndicator::ControllerIndicator (const std::atomic<float>& modulationWheel, const std::atomic<bool>& pedal)
    : wheelSource (modulationWheel), pedalSource (pedal)
{
    setComponentID ("controllerIndicator");
    setTooltip ("The modulation wheel and the sustain pedal as the keyboard last sent them");
    setInterceptsMouseClicks (false, false);
    // One poll at once, so the first paint already shows the current values rather than the
    // defaults.
    timerCallback();
    startTimerHz (20);
}

ControllerIndicator::~ControllerIndicator() = default;

void ControllerIndicator::timerCallback()
{
    // Clamped so the fill never leaves the slot, whatever value arrives.
    const float newWheel = juce::jlimit (0.0f, 1.0f, wheelSource.load (std::memory_order_relaxed));
    const bool newPedal = pedalSource.load (std::memory_order_relaxed);
    if (newWheel == wheel && newPedal == pedalDown)
        return;
    wheel = newWheel;
    pedalDown = newPedal;
    repaint();
}

void ControllerIndicator::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().reduced (2);
    // A 14 px caption strip at the bottom. The rest is split in half: the wheel on the left, the
    // lamp on the right.
    const auto captions = area.removeFromBottom (14);
    const int half = area.getWidth() / 2;

    // The wheel: a slot filled from the bottom as far as it is up.
    auto slot = area.removeFromLeft (half).withSizeKeepingCentre (10, area.getHeight() - 4).toFloat();
    g.setColour (vrell::palette::fieldFill);
    g.fillRoundedRectangle (slot, 3.0f);
    g.setColour (vrell::palette::hairline);
    g.drawRoundedRectangle (slot, 3.0f, 1.0f);
    g.setColour (juce::Colours::white);
    // The top is trimmed by the part the wheel is not up: wheel 0.25 in a slot 80 high trims 60
    // and fills the bottom 20, less a 2 px side and 1 px end inset.
    g.fillRoundedRectangle (slot.withTrimmedTop (slot.getHeight() * (1.0f - wheel)).reduced (2.0f, 1.0f), 2.0f);

    // The pedal: a lamp, lit while it is down.
    const auto lamp = area.withSizeKeepingCentre (12, 12).toFloat();
    g.setColour (pedalDown ? juce::Colours::white : vrell::palette::fieldFill);
    g.fillEllipse (lamp);
    g.setColour (vrell::palette::hairline);
    g.drawEllipse (lamp, 1.0f);

    g.setColour (vrell::palette::dimmedText);
    g.setFont (juce::Font (11.0f));
    g.drawText ("Wheel", captions.withWidth (half), juce::Justification::centred);
    g.drawText ("Pedal", captions.withTrimmedLeft (half), juce::Justification::centred);
}
