/*
 * Draws a temporary message over the grid. show replaces the text and restarts a single timer. The
 * timer, or any click on the line, hides it again.
 */
#include "MessageLine.h"

#include "LarkvaneLookAndFeel.h"

MessageLine::MessageLine()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setVisible (false);
}

void MessageLine::show (const juce::String& newText)
{
    text = newText;
    setVisible (true);
    // false brings the line in front of its siblings without moving the keyboard focus.
    toFront (false);
    repaint();
    // Starting the timer again resets the count, so a replacing message gets its full four
    // seconds.
    startTimer (shownMilliseconds);
}

void MessageLine::timerCallback()
{
    stopTimer();
    setVisible (false);
}

void MessageLine::mouseDown (const juce::MouseEvent&)
{
    // A click ends the message exactly as the timer would: the timer stops and the line hides.
    timerCallback();
}

void MessageLine::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (vrell::palette::fieldFill.withAlpha (0.95f));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (vrell::palette::accent);
    g.drawRoundedRectangle (bounds.reduced (0.75f), 4.0f, 1.5f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawFittedText (text, getLocalBounds().reduced (8, 0), juce::Justification::centred, 1, 0.8f);
}
