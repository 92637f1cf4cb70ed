#pragma once

// The Play panel: over the grid, the settings of kPlaySettings (PlaySettings.h) in captioned
// groups, each control made from its parameter's row in kParameters and bound to it:
//   a choice                  -> a selector of its names
//   a whole or hundredths     -> a knob showing its value text and unit ("6 ticks")
//   a toggle                  -> a switch naming its state
// A caption above each control names it; each group's caption is a label whose component ID
// is "playGroup" and the group's caption ("playGroupChords"). The "Play" button in the strip below the logo opens
// the panel; that button again, Escape or the panel's Close button put it away (onClose).
// Each control's component ID is its parameter's ID, as everywhere in the window.

#include "ParameterBinding.h"
#include "PlaySettings.h"

#include <functional>
#include <memory>
#include <vector>

class PlayPanel : public juce::Component
{
public:
    // The window's panel holds kPlaySettings; a test may hand it another list.
    explicit PlayPanel (juce::AudioProcessorValueTreeState&,
                        const std::vector<vrell::PlaySetting>& settings = { std::begin (vrell::kPlaySettings),
                                                                            std::end (vrell::kPlaySettings) });
    ~PlayPanel() override;

    // The close button or Escape asked the panel to go away.
    std::function<void()> onClose;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    struct Control;
    struct Group;

    juce::TextButton closeButton { "Close" };
    std::vector<std::unique_ptr<Group>> groups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayPanel)
};
