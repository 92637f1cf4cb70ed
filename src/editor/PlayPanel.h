#pragma once

// The Play panel: over the grid, the settings of kPlaySettings (PlaySettings.h) in captioned
// groups, each control made from its parameter's row in kParameters and bound to it:
//   a choice                  -> a selector of its names
//   a whole or hundredths     -> a knob showing its value text and unit ("6 ticks")
//   a toggle                  -> a switch naming its state
// A caption above each control names it (component ID: the parameter's ID and "Label"); each
// group's caption is a label whose component ID is "playGroup" and its caption
// ("playGroupChords"). Groups flow left to right in rows: two rows hold a dozen settings.
// The "Play" button in the strip below the logo opens the panel over the grid (the grid is
// hidden meanwhile); that button again, Escape or the panel's Close button put it away
// (onClose, which the window answers). Each control's component ID is its parameter's ID, as
// everywhere in the window.
//
// To add a setting: one line in kPlaySettings (PlaySettings.h), under its group's comment.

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

    // Adds a component that sets no parameter (a gauge) as a cell of `width` after the settings
    // of `group`, which must hold a setting.
    void addIndicator (vrell::PlayGroup group, std::unique_ptr<juce::Component> indicator, int width);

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
