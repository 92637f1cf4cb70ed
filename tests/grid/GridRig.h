/*
 * Builds a test fixture: a TrackerGrid at 756 by 224 over a fresh processor, an accessor that
 * hands out references to the grid's private state, layout constants that locate columns and rows,
 * and helpers that make mouse events and pass them straight to the grid's handlers. Tests set
 * state through the accessor, then press, drag or click at computed points and inspect the bank or
 * a painted image.
 */
#pragma once

// A grid at its nominal size beside a fresh processor, with synthesized mouse events.

#include "PluginProcessor.h"
#include "editor/LarkvaneLookAndFeel.h"
#include "editor/TrackerGrid.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Every member returns a reference, so a test can read and overwrite the grid's state; buttonArea
// counts ids from 1, so id 1 is buttonAreas[0].
struct TrackerGridTestAccess
{
    TrackerGrid& grid;

    int& page() { return grid.page; }
    bool& altHeld() { return grid.altHeld; }
    int& viewMode() { return grid.viewMode; }
    bool& maskDrag() { return grid.maskDrag; }
    bool& barDrag() { return grid.barDrag; }
    bool& valueDrag() { return grid.valueDrag; }
    bool& ornamentDrag() { return grid.ornamentDrag; }
    int& shownStep() { return grid.shownStep; }
    int& pendingSampleLoopStep() { return grid.pendingSampleLoopStep; }
    int& pendingOrnamentLoopStep() { return grid.pendingOrnamentLoopStep; }
    int& confirmKind() { return grid.confirmKind; }
    int& hoverButton() { return grid.hoverButton; }
    int& pressedButton() { return grid.pressedButton; }
    bool& showFileButtons() { return grid.showFileButtons; }
    juce::Rectangle<float>& sampleNameArea() { return grid.sampleNameArea; }
    juce::Rectangle<float>& ornamentNameArea() { return grid.ornamentNameArea; }
    juce::Rectangle<float>& buttonSetToggleArea() { return grid.buttonSetToggleArea; }
    juce::Rectangle<float>& buttonArea (int id) { return grid.buttonAreas[id - 1]; }
    int& nameEditTarget() { return grid.nameEditTarget; }
    juce::TextEditor& nameEditor() { return grid.nameEditor; }
    int& cursorStep() { return grid.cursorStep; }
    int& cursorRow() { return grid.cursorRow; }
    int& selectionAnchor() { return grid.selectionAnchor; }
    juce::Rectangle<float>& sampleNumberArea() { return grid.sampleNumberArea; }
    juce::Rectangle<float>& ornamentNumberArea() { return grid.ornamentNumberArea; }
};

namespace gridtest
{
constexpr int kWidth = 756;
constexpr int kHeight = 224;
// 756 minus 95 leaves 661 px; kCw splits it into 16 columns of 41.3125 px, so column 0's centre is
// at 60 + 20.66, which truncates to 80.
constexpr float kGw = kWidth - 95.0f;
constexpr float kCw = kGw / 16.0f;
// The 199 px below a 25 px header split into four rows of 49.75 px, so ornament row 0's centre
// truncates to 49.
constexpr float kCh = (kHeight - 25.0f) / 4.0f;
constexpr int kBarBottom = 146;
constexpr int kMaskTop = 152;

// Each set carries the left-button flag so events read as a left-button press; kNone adds no key
// modifier.
const juce::ModifierKeys kNone { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys kShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys kCtrl { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys kAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
const juce::ModifierKeys kAltCtrl { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier
                                    | juce::ModifierKeys::ctrlModifier };

// The x in the middle of column col.
inline int columnX (int col) { return static_cast<int> (60.0f + (static_cast<float> (col) + 0.5f) * kCw); }
// The y in the middle of ornament row r.
inline int ornamentRowY (int row) { return static_cast<int> (25.0f + (static_cast<float> (row) + 0.5f) * kCh); }
// The y in the middle of mask row r (T, N, E).
inline int maskRowY (int row) { return kMaskTop + 8 + 16 * row; }

struct GridRig : ::testing::Test
{
    // Installs the embedded typeface, as the editor window does, so that texts measure and
    // draw as in the plug-in.
    LarkvaneLookAndFeel lookAndFeel;
    VrellAudioProcessor processor;
    // Members are built in declaration order, so the grid is constructed from a processor that
    // already exists.
    TrackerGrid grid { processor };
    TrackerGridTestAccess access { grid };
    // A reference into the processor, so edits through it change what the grid and processor see.
    vrell::Bank& bank = processor.bank;

    GridRig() { grid.setSize (kWidth, kHeight); }

    // The point serves as both the current and the mouse-down position, with one timestamp for
    // both, and the grid is both event and originating component.
    juce::MouseEvent event (int x, int y, juce::ModifierKeys mods = kNone, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> position (static_cast<float> (x), static_cast<float> (y));
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &grid, &grid, now, position, now, clicks, false);
    }

    // Handlers are called directly, so no window or desktop peer is needed.
    void press (int x, int y, juce::ModifierKeys mods = kNone) { grid.mouseDown (event (x, y, mods)); }
    void drag (int x, int y, juce::ModifierKeys mods = kNone) { grid.mouseDrag (event (x, y, mods)); }
    void release (int x, int y, juce::ModifierKeys mods = kNone) { grid.mouseUp (event (x, y, mods)); }
    void click (int x, int y, juce::ModifierKeys mods = kNone)
    {
        press (x, y, mods);
        release (x, y, mods);
    }
    // Sends only the double-click with a count of 2; tests wrap it in their own press and release.
    void doubleClick (int x, int y) { grid.mouseDoubleClick (event (x, y, kNone, 2)); }

    juce::Image paintToImage()
    {
        // The image is cleared to transparent, so pixels the grid leaves unpainted read as zero.
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true);
        juce::Graphics g (image);
        grid.paint (g);
        return image;
    }

    // Reads the processor's atomic current-sample index.
    int currentSample() const { return processor.currentSampleIndex.load(); }
};
} // namespace gridtest
