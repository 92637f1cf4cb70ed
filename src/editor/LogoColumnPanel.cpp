#include "LogoColumnPanel.h"

LogoColumnPanel::LogoColumnPanel (VrellAudioProcessor& p) : processor (p)
{
    using namespace vrell;
    setInterceptsMouseClicks (false, true);

    for (int i = 0; i < static_cast<int> (std::size (kKeyModeNames)); ++i)
        keyModeSelector.addItem (kKeyModeNames[i], i + 1);
    for (int ticks = 1; ticks <= 16; ++ticks)
        arpSpeedSelector.addItem (juce::String (ticks) + (ticks == 1 ? " tick" : " ticks"), ticks);
    for (int i = 0; i < static_cast<int> (std::size (kArpOrderNames)); ++i)
        arpOrderSelector.addItem (kArpOrderNames[i], i + 1);
    keyModeSelector.setTooltip ("Key Mode: one key (Mono), an arpeggio of the held keys, or three voices (Poly)");
    arpSpeedSelector.setTooltip ("Arp Speed: sequencer ticks per key (1 tick = 50 keys a second)");
    arpOrderSelector.setTooltip ("Arp Order");
    for (auto* selector : { &keyModeSelector, &arpSpeedSelector, &arpOrderSelector })
    {
        selector->setLookAndFeel (&compactSelectorLookAndFeel);
        addAndMakeVisible (*selector);
    }

    auto& tree = processor.getParameters();
    bindings.push_back (bindParameter (tree, ParamIDs::keyMode, keyModeSelector));
    bindings.push_back (bindParameter (tree, ParamIDs::arpSpeed, arpSpeedSelector));
    bindings.push_back (bindParameter (tree, ParamIDs::arpOrder, arpOrderSelector));

    bankBrowser.setComponentID ("bankBrowser");
    addAndMakeVisible (bankBrowser);
}

LogoColumnPanel::~LogoColumnPanel()
{
    bindings.clear();
    for (auto* selector : { &keyModeSelector, &arpSpeedSelector, &arpOrderSelector })
        selector->setLookAndFeel (nullptr);
}

void LogoColumnPanel::resized()
{
    bankBrowser.setBounds (654, 232, 190, 24);

    // The strip below the logo, x 654 to 826 and y 306 to 328 of the design; the resize corner
    // stays clear to its right.
    keyModeSelector.setBounds (654, 306, 56, 22);
    arpSpeedSelector.setBounds (712, 306, 50, 22);
    arpOrderSelector.setBounds (764, 306, 62, 22);
}
