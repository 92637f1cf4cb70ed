#pragma once

// The tracker grid: shows and edits the current sample or ornament of the bank.
// It keeps no copy of the bank: every paint reads the cells as they are, and every edit
// writes one cell straight into the processor's bank, where the audio thread picks it up at
// its next read. A mouse gesture that changed a cell, and a rename that changed a name, tell
// the host once when they end. Everything here runs on the message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class VrellAudioProcessor;

namespace vrell
{
class Cell;
}

class TrackerGrid : public juce::Component,
                    public juce::Timer
{
public:
    explicit TrackerGrid (VrellAudioProcessor&);
    ~TrackerGrid() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The rows the cursor visits in the sample view, top to bottom.
    enum SampleRow
    {
        rowOpsVolume, rowOpsTone, rowOpsEnvelope, rowToneOffset, rowVolume, rowNoise, rowMaskT, rowMaskN, rowMaskE,
        kNumSampleRows
    };

    static constexpr bool isOpsRow (int row) noexcept { return row >= rowOpsVolume && row <= rowOpsEnvelope; }

    // The keyboard: a cursor cell, typed values and step edits (TrackerGridKeys.cpp).
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    // The keys that take the grid from anywhere in the window: arrows and page keys.
    static bool isNavigationKey (const juce::KeyPress&) noexcept;

    // Brings a step of the current sample (or ornament) into view: its view, and its page
    // when step is 0..63.
    void showPlace (bool ornament, int step);

    // The menu of the sixteen sample (or ornament) names, the current one ticked, and what
    // choosing an item does: sets the parameter as turning its knob does.
    juce::PopupMenu pickMenu (bool ornament) const;
    void pick (bool ornament, int number);
    // Another sample was picked (by its knob, its menu, the keys or the host): a page that shows
    // none of the steps it plays (0 to its loop's end) gives way to the page of its loop.
    void showPlayedPage();
    void openPickMenu (bool ornament);

    void timerCallback() override;

    // Applies one press or drag position to the bar area or the mask rows of the sample view.
    void handleMouseInput (const juce::MouseEvent&);

    // Stores the name editor's text into the current sample or ornament and closes the editor.
    void commitNameEdit();
    // Closes the name editor and keeps the name that was there (Escape).
    void cancelNameEdit();

    // Where a mouse gesture begins and where it is complete: one undo step per gesture.
    // A gesture continuing the last one joins its undo step (the second press of a double-click).
    void gestureStarted (bool continuingLast = false);
    void gestureCompleted();

private:
    // The layout, derived from the component's size on every use so that nothing goes stale.
    struct Geometry
    {
        float W, H;
        float gw, cw, sw;
        float barH, barBottom, maskTop;
        float ch;
    };

    Geometry geometry() const noexcept;
    int currentSample() const noexcept;
    int currentOrnament() const noexcept;
    static int columnAt (float x, const Geometry&) noexcept;

    void paintHeader (juce::Graphics&, const Geometry&);
    void paintViewStrip (juce::Graphics&, const Geometry&);
    void paintSampleView (juce::Graphics&, const Geometry&);
    void paintOrnamentView (juce::Graphics&, const Geometry&);
    void paintConfirmation (juce::Graphics&, const Geometry&);
    void drawHeaderButton (juce::Graphics&, juce::Rectangle<float> area, const juce::String& caption,
                           juce::Colour colour, int id);
    void drawVerticalLabel (juce::Graphics&, const juce::String& text, float cx, float cy, bool shown);

    void pressConfirmation (float x, float y, const Geometry&);
    void pressHeader (float x, float y);
    void pressOrnamentBody (const juce::MouseEvent&, float x, float y, const Geometry&);
    void pressSampleBody (const juce::MouseEvent&, float x, float y, const Geometry&);
    void startNameEdit (int target, juce::Rectangle<float> area, const juce::String& name);
    void dragValue (const juce::MouseEvent&);
    void applyLoopClick (int& pendingStep, vrell::Cell& loopStart, vrell::Cell& loopEnd, int step) noexcept;

    bool cursorShown() const;
    void paintCursor (juce::Graphics&, const Geometry&);
    void moveCursor (int step, int row, bool extendSelection);
    // The sample view's row above (direction -1) or below (+1) `row`, the ops row counting as
    // one and entered at the switch last visited; at the top or bottom it stays, or with `wrap`
    // goes round.
    int sampleRowBeside (int row, int direction, bool wrap = false) const noexcept;
    void placeCursor (float x, float y, const Geometry&);
    int selectionFirst() const noexcept;
    int selectionLast() const noexcept;
    bool typeValue (juce::juce_wchar);
    bool toggleAtCursor();
    void clearSteps();
    void shiftSteps (bool insert);
    void copySteps();
    void pasteSteps();
    void pickStep (int delta, bool ornament);
    template <typename Edit>
    void keyEdit (Edit&&);

    // Every cell the grid edits goes through here, so that the end of the gesture knows
    // whether anything changed.
    void writeCell (vrell::Cell&, int32_t value) noexcept;
    // One press of a step's ops switch, by a click or a key: `which` is 0 for the volume slide
    // (0, -, + in turn), 1 for tone, 2 for noise/envelope (each on and off).
    void pressOpsSwitch (int sample, int step, int which) noexcept;
    // Ends a gesture: the host hears of it once, and only when a cell changed.
    void finishEdit();

    VrellAudioProcessor& processor;

    int page = 0;
    bool altHeld = false;
    int viewMode = 0;
    bool maskDrag = false;
    bool maskWasSet = false;
    bool barDrag = false;
    bool valueDrag = false;
    bool ornamentDrag = false;
    int shownStep = -1;
    int dragAnchorY = 0;
    int dragBaseValue = 0;
    int dragStep = 0;
    bool dragShift = false, dragCtrl = false, dragAlt = false;
    int pendingSampleLoopStep = -1;
    int pendingOrnamentLoopStep = -1;
    int confirmKind = 0;
    int hoverButton = -1;
    int pressedButton = -1;
    bool showFileButtons = false;
    juce::Rectangle<float> sampleNameArea;
    juce::Rectangle<float> ornamentNameArea;
    juce::Rectangle<float> buttonSetToggleArea;
    juce::Rectangle<float> buttonAreas[4];
    int nameEditTarget = 0;
    bool gestureOpen = false;
    // Whether the open gesture is a press in the ops row, and whether the last gesture was one
    // that changed a switch: a double-click there is one undo step.
    bool opsPress = false, lastGestureWasOpsEdit = false;
    juce::TextEditor nameEditor { {}, 0 };
    bool editChanged = false;

    int cursorStep = 0;
    int cursorRow = rowVolume;
    // The ops switch the cursor was last on (0 volume slide, 1 tone, 2 noise/envelope).
    int lastOpsSwitch = 0;
    int selectionAnchor = -1;
    // A value being typed into the cursor's cell: its digits so far and its sign.
    bool entryOpen = false;
    bool entryNegative = false;
    bool entryFresh = false;
    int entryMagnitude = 0;
    // Steps copied with Ctrl+C, each the cells of one step; sample steps or ornament steps.
    bool clipboardHoldsOrnament = false;
    std::vector<std::vector<int32_t>> stepClipboard;
    juce::Rectangle<float> sampleNumberArea;
    juce::Rectangle<float> ornamentNumberArea;

    // The grid's tests reach its state through this accessor.
    friend struct TrackerGridTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackerGrid)
};
