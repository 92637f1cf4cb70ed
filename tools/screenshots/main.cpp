// vrell-screenshots: opens the real window off-screen, in-process, in each state the manual
// shows, and writes the pictures as PNG files into a folder: a plain shot of every state and,
// beside some, a copy with numbered callouts ("...-labelled.png"). Needs a display (Xvfb will
// do); scripts/screenshots.sh runs it and refreshes docs/images/.
//
//     vrell-screenshots FOLDER [--bank FILE]
//
// FILE is the whole-bank document whose instruments appear in the pictures (by default the
// demo bank of the source tree).

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "bank/BankFiles.h"
#include "editor/TrackerGrid.h"
#include "library/FactoryLibrary.h"

#include "Callouts.h"
#include "KeyMap.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

namespace juce
{
// The framework's Linux message pump; modal loops are not compiled into the plug-in.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using vrell::screenshots::BadgeAt;
using vrell::screenshots::Callout;
using Rect = juce::Rectangle<float>;

// The grid's layout at the window's nominal size, in the grid's own pixels.
constexpr float kGridW = 756.0f, kGridH = 224.0f;
// kGw is the width shared by the 16 step columns and kCw one column: 661 / 16 ≈ 41.3. kCh is one
// of four rows under the 25 px header: (224 − 25) / 4 = 49.75.
constexpr float kGw = kGridW - 95.0f, kCw = kGw / 16.0f, kCh = (kGridH - 25.0f) / 4.0f;
// The header's width less 30 split into three equal sections of 242 px each.
constexpr float kSectionW = (kGridW - 30.0f) / 3.0f;
// Bars band of the sample view: it starts at y = 65, is 224 − 143 = 81 tall and ends at 146. The
// area below it starts 6 px lower, at 152.
constexpr float kBarTop = 65.0f, kBarH = kGridH - 143.0f, kBarBottom = kBarTop + kBarH, kMaskTop = kBarBottom + 6.0f;

// Rectangle over count step columns starting at firstStep, measured from the grid's x = 60. For
// example, columns(5, 1, y, h) starts at 60 + 5 × 41.3 ≈ 266.6 and is one column wide.
Rect columns (float firstStep, float count, float y, float h) { return { 60.0f + firstStep * kCw, y, count * kCw, h }; }

// Runs posted messages and timers for a while, as the host's message loop would.
void runMessageLoop (int milliseconds)
{
    // The loop is a do-while, so even a zero duration dispatches messages once.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    do
    {
        // Each pass drains up to 10000 pending messages without blocking, then sleeps 1 ms so
        // timers come due. The cap means a message that keeps reposting itself cannot keep the
        // deadline from being checked.
        for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

// One processor with its window open, as a host opens it.
class Scene
{
public:
    // An empty File leaves the processor with its own starting bank. A file that fails to load
    // throws, and main reports it. lastEditorWidth is set before the editor is made, so it is in
    // place while the editor is built.
    Scene (const juce::File& bankFile, int windowWidth)
    {
        if (bankFile != juce::File())
        {
            if (! vrell::loadBankFile (bankFile, processor.bank))
                throw std::runtime_error (("not a whole-bank document: " + bankFile.getFullPathName()).toStdString());
            // The bank is remembered under the library's name for the file before the tracker data
            // is marked dirty.
            processor.loadedBank.remember (vrell::FactoryLibrary::get().nameForFile (bankFile), processor.bank);
            processor.markTrackerDataDirty();
        }
        processor.lastEditorWidth = windowWidth;
        // createEditorIfNeeded returns a plain pointer; from here the Scene owns the editor, and a
        // null result throws.
        editor.reset (dynamic_cast<VrellAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        if (editor == nullptr)
            throw std::runtime_error ("the processor made no window");
        // A short message loop lets the new window run its first posted messages and timers before
        // anything is measured or shot.
        runMessageLoop (20);
    }

    ~Scene()
    {
        // The processor is told first, while the editor still exists, and only then is the editor
        // destroyed.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The value is in the parameter's own units and is converted to 0..1 before being set as a
    // host would set it, so set("sample", 3) means plain value 3 whatever the range. An unknown ID
    // throws.
    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        if (parameter == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        runMessageLoop (10);
    }

    // Plays `key` for `ticks` sequencer ticks, so the grid lights the step that sounds.
    void playNote (int key, int ticks)
    {
        // At 44100 Hz a 441-sample block lasts 10 ms, half a tick, so 2 × ticks blocks cover the
        // requested ticks. For example, playNote(45, 5) runs 10 blocks with the note-on at sample
        // 0 of the first.
        constexpr double rate = 44100.0;
        constexpr int block = 441; // half a tick
        // prepareToPlay is called on every playNote, before any block, with the same rate and
        // block size the loop then uses.
        processor.prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (2, block);
        for (int b = 0; b < 2 * ticks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.8f), 0);
            processor.processBlock (buffer, midi);
        }
        // The message loop runs afterwards so the editor's timers can repaint the grid with the
        // sounding step.
        runMessageLoop (80);
    }

    TrackerGrid& grid() { return find<TrackerGrid> ("trackerGrid"); }

    // A click in the grid, in its own pixels (at the nominal window size).
    void clickGrid (float x, float y)
    {
        snapshot(); // the grid finds its header buttons where it last painted them
        auto& g = grid();
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> p (x, y);
        const juce::ModifierKeys mods { juce::ModifierKeys::leftButtonModifier };
        // A left-button event at (x, y) with the grid as both event component and originator.
        // mouseDown and mouseUp are called straight on the grid, so no other component under that
        // point receives it.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &g, &g, now, p,
                                  now, 1, false);
        g.mouseDown (e);
        g.mouseUp (e);
        runMessageLoop (20);
    }

    // Puts the window on the screen, where a menu can open beside it.
    void putOnDesktop()
    {
        editor->setVisible (true);
        // With style flags 0 the editor gets a bare native window of its own.
        editor->addToDesktop (0);
        runMessageLoop (40);
    }

    // Lets a shot tell its own window apart from other desktop components.
    juce::Component* window() const { return editor.get(); }

    // Clicks a button by its component ID, as the mouse does.
    void click (const juce::String& id)
    {
        auto& target = find<juce::Component> (id);
        const auto now = juce::Time::getCurrentTime();
        // Press and release both land at the target's centre, so the target sees a complete click
        // inside its bounds.
        const juce::Point<float> p (target.getWidth() / 2.0f, target.getHeight() / 2.0f);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p,
                                  juce::ModifierKeys { juce::ModifierKeys::leftButtonModifier },
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                  now, p, now, 1, false);
        target.mouseDown (e);
        target.mouseUp (e.withNewPosition (p));
    }

    // Where a control (by its component ID) or a part of the grid lies in the picture.
    Rect areaOf (const juce::String& id) { return areaIn (find<juce::Component> (id)); }
    // getLocalArea converts grid coordinates to the editor's coordinates, which are the snapshot's
    // pixels because snapshots are taken at scale 1.
    Rect gridArea (Rect local) { return editor->getLocalArea (&grid(), local); }

    juce::Image snapshot()
    {
        // The repaint and 40 ms of messages come first, so state changed just before is painted.
        // The snapshot includes child components, at scale 1.
        editor->repaint();
        runMessageLoop (40);
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    // Declared before editor, so it is constructed first (the constructor uses it to make the
    // editor) and destroyed after it.
    VrellAudioProcessor processor;

private:
    template <typename Type>
    Type& find (const juce::String& id)
    {
        // Depth-first search in child order, starting at the editor itself, that returns the first
        // component whose ID matches. It is a std::function so the lambda can call itself.
        std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
        {
            if (c.getComponentID() == id)
                return &c;
            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;
            return nullptr;
        };
        // A matching component of the wrong type throws the same as no match.
        if (auto* typed = dynamic_cast<Type*> (search (*editor)))
            return *typed;
        throw std::runtime_error (("no component " + id).toStdString());
    }

    Rect areaIn (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds().toFloat()); }

    std::unique_ptr<VrellAudioProcessorEditor> editor;
};

class PictureWriter
{
public:
    explicit PictureWriter (juce::File f) : folder (std::move (f)) {}

    void write (const juce::String& name, const juce::Image& image)
    {
        const auto file = folder.getChildFile (name + ".png");
        // The old file is deleted first because FileOutputStream writes on from the end of an
        // existing file.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
        // Counts only pictures fully written; any failure has already thrown.
        ++written;
    }

    // The plain picture and, beside it, a copy with the callouts.
    void writeWithCallouts (const juce::String& name, const juce::Image& image, const std::vector<Callout>& callouts)
    {
        write (name, image);
        write (name + "-labelled", vrell::screenshots::withCallouts (image, callouts));
    }

    int written = 0;

private:
    juce::File folder;
};

// A part of a picture, and callouts moved into that part's coordinates.
juce::Image crop (const juce::Image& image, Rect area)
{
    // getSmallestIntegerContainer rounds the float area outward to whole pixels. createCopy gives
    // the crop its own pixels instead of a clipped view that shares the source's.
    return image.getClippedImage (area.getSmallestIntegerContainer()).createCopy();
}

// The vector is taken by value, so the caller's list is untouched. For example, an area at x = 500
// in a crop starting at x = 440 moves to x = 60.
std::vector<Callout> within (Rect area, std::vector<Callout> callouts)
{
    for (auto& c : callouts)
        c.area = c.area.translated (-area.getX(), -area.getY());
    return callouts;
}

// Plain parameter values that the shots pass to set to pick the demo bank's instruments and
// ornaments.
constexpr int kSampleChordSquare = 3, kSamplePluckBass = 1, kSampleSlideLead = 2, kSampleBuzzBass = 4,
              kSampleSnare = 6, kSampleBuzzSweep = 9, kSampleTom = 10, kSampleEchoLead = 12;
constexpr int kOrnamentMajor = 1, kOrnamentOctaveDrop = 12;

// A window with no bank file gives window-default. Then the demo bank at widths 850 and 1700: the
// wider one is written plain as window-scale2, and the 850 one as window plus a copy with sixteen
// callouts.
void shootWindows (PictureWriter& out, const juce::File& bank)
{
    {
        // The inner braces end this Scene, closing its window, before the next one is made.
        Scene fresh ({}, 850);
        out.write ("window-default", fresh.snapshot());
    }

    for (const int width : { 850, 1700 })
    {
        Scene s (bank, width);
        s.set ("sample", kSampleChordSquare);
        s.set ("ornament", kOrnamentMajor);
        const auto image = s.snapshot();
        if (width != 850)
        {
            out.write ("window-scale2", image);
            continue;
        }

        // Grid parts are given in grid pixels and converted by gridArea, while controls come from
        // their component bounds. All end up in window pixels, matching the uncropped image.
        std::vector<Callout> callouts {
            { 1, s.areaOf ("sample"), BadgeAt::topLeft },
            { 2, s.areaOf ("ornament"), BadgeAt::topLeft },
            { 3, s.gridArea ({ 0.0f, 25.0f, 25.0f, kGridH - 25.0f }), BadgeAt::right },
            { 4, s.gridArea ({ 8.0f, 0.0f, 2.0f * kSectionW, 25.0f }), BadgeAt::below },
            { 5, s.gridArea ({ 496.0f, 2.0f, kGridW - 530.0f, 21.0f }), BadgeAt::below },
            { 6, s.gridArea ({ kGridW - 27.0f, 0.0f, 22.0f, 25.0f }), BadgeAt::below },
            { 7, s.gridArea ({ 60.0f, 25.0f, kGw, kGridH - 26.0f }), BadgeAt::centre },
            { 8, s.areaOf ("perfectTune"), BadgeAt::left },
            { 9, s.areaOf ("envMode"), BadgeAt::left },
            { 10, s.areaOf ("envShape"), BadgeAt::topLeft },
            { 11, s.areaOf ("ratioIdx"), BadgeAt::topLeft },
            { 12, s.areaOf ("cmdType"), BadgeAt::left },
            { 13, s.areaOf ("patternNoise"), BadgeAt::topLeft },
            { 14, s.areaOf ("noteVol"), BadgeAt::topLeft },
            { 15, s.areaOf ("aboutButton"), BadgeAt::topLeft },
            { 16, s.areaOf ("resizer"), BadgeAt::left },
        };
        out.writeWithCallouts ("window", image, callouts);
    }
}

// The Play panel open over the grid, playing an arpeggio.
void shootPlayPanel (PictureWriter& out, const juce::File& bank)
{
    Scene s (bank, 850);
    s.set ("sample", kSampleChordSquare);
    // keyMode and arpSpeed are set before the click, so the panel opens already showing those
    // values.
    s.set ("keyMode", 1.0f);
    s.set ("arpSpeed", 3.0f);
    s.click ("playButton");
    out.write ("play-panel", s.snapshot());
}

void shootSampleView (PictureWriter& out, const juce::File& bank)
{
    // The labelled tour of the sample view: Tom, five ticks into a note.
    {
        Scene s (bank, 850);
        s.set ("sample", kSampleTom);
        // The note plays for five ticks before the snapshot, so the grid shows the step sounding
        // at that point.
        s.playNote (45, 5);
        const auto gridBounds = s.gridArea ({ 0.0f, 0.0f, kGridW, kGridH });
        // The picture is cropped to the grid, so within shifts the callouts, computed in window
        // pixels, into the crop.
        const auto image = crop (s.snapshot(), gridBounds);
        // Middle of the bars band: 65 + 81 / 2 = 105.5. Callout 8 then spans 80.5 to 117.5.
        // Callout 3 covers the first 13 steps of the band, 4 only step 5, and 5 a 6 px strip under
        // step 13.
        const float midY = kBarTop + kBarH / 2.0f;
        out.writeWithCallouts ("sample-view", image, within (gridBounds, {
            { 1, s.gridArea ({ 60.0f, 25.0f, kGw, 20.0f }), BadgeAt::right },
            { 2, s.gridArea ({ 60.0f, 45.0f, kGw, 20.0f }), BadgeAt::right },
            { 3, s.gridArea (columns (0.0f, 13.0f, kBarTop, kBarH)), BadgeAt::right },
            { 4, s.gridArea (columns (5.0f, 1.0f, kBarTop, kBarH)), BadgeAt::topLeft },
            { 5, s.gridArea (columns (13.0f, 1.0f, kBarBottom, 6.0f)), BadgeAt::right },
            { 6, s.gridArea ({ 25.0f, kMaskTop, kGw + 35.0f, 48.0f }), BadgeAt::right },
            { 7, s.gridArea ({ 25.0f, kMaskTop + 51.0f, kGw + 35.0f, 20.0f }), BadgeAt::right },
            { 8, s.gridArea ({ kGridW - 35.0f, midY - 25.0f, 35.0f, 37.0f }), BadgeAt::left },
            { 9, s.gridArea ({ 0.0f, 25.0f, 25.0f, kGridH - 25.0f }), BadgeAt::right },
        }));
    }

    // The demo's instruments, one picture each.
    struct Shot
    {
        const char* name;
        int sample;
        // Marks the one shot taken with Alt reported as held.
        bool altHeld;
    };
    for (const auto& shot : { Shot { "sample-pluck-bass", kSamplePluckBass, false },
                              Shot { "sample-slide-lead", kSampleSlideLead, false },
                              Shot { "sample-snare-noise", kSampleSnare, true },
                              Shot { "sample-buzz-sweep", kSampleBuzzSweep, false },
                              Shot { "sample-echo-lead", kSampleEchoLead, false },
                              Shot { "sample-buzz-bass", kSampleBuzzBass, false } })
    {
        Scene s (bank, 850);
        s.set ("sample", static_cast<float> (shot.sample));
        // What the grid shows while Alt is held: the noise bars in front.
        const auto savedModifiers = juce::ModifierKeys::currentModifiers;
        if (shot.altHeld)
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
        runMessageLoop (80);
        const auto image = crop (s.snapshot(), s.gridArea ({ 0.0f, 0.0f, kGridW, kGridH }));
        juce::ModifierKeys::currentModifiers = savedModifiers;
        out.write (shot.name, image);
    }
}

void shootOrnamentView (PictureWriter& out, const juce::File& bank)
{
    // Both ornaments are shot the same way; only Major gets callouts, and the octave drop is
    // written plain.
    for (const int ornament : { kOrnamentMajor, kOrnamentOctaveDrop })
    {
        Scene s (bank, 850);
        s.set ("sample", kSampleChordSquare);
        s.set ("ornament", static_cast<float> (ornament));
        // x = 12 is inside the 25 px strip at the grid's left. y = 25 + 0.75 × 199 = 174.25, three
        // quarters of the way down the rows.
        s.clickGrid (12.0f, 25.0f + 0.75f * (kGridH - 25.0f)); // the view strip's ORNAMENT half
        const auto gridBounds = s.gridArea ({ 0.0f, 0.0f, kGridW, kGridH });
        const auto image = crop (s.snapshot(), gridBounds);
        if (ornament != kOrnamentMajor)
        {
            out.write ("ornament-octave-drop", image);
            continue;
        }
        // Callout 1 is the cell at step 1 of the first row. Callout 2 is a 3 px strip along the
        // bottom of that row over steps 0 to 2.
        out.writeWithCallouts ("ornament-view", image, within (gridBounds, {
            { 1, s.gridArea ({ 60.0f + kCw, 25.0f, kCw, kCh }), BadgeAt::topRight },
            { 2, s.gridArea ({ 60.0f, 25.0f + kCh - 3.0f, 3.0f * kCw, 3.0f }), BadgeAt::left },
            { 3, s.gridArea ({ 60.0f + 4.0f * kCw + 2.0f, 26.0f, 22.0f, 13.0f }), BadgeAt::right },
            { 4, s.gridArea ({ 0.0f, 25.0f + (kGridH - 25.0f) / 2.0f, 25.0f, (kGridH - 25.0f) / 2.0f }), BadgeAt::right },
            { 5, s.gridArea ({ 8.0f + kSectionW, 2.0f, kSectionW - 40.0f, 21.0f }), BadgeAt::right },
        }));
    }
}

void shootFileButtons (PictureWriter& out, const juce::File& bank)
{
    Scene s (bank, 850);
    s.set ("sample", kSampleChordSquare);
    // After the click the header shows its file buttons, and the picture keeps only the top 48
    // grid pixels.
    s.clickGrid (kGridW - 16.0f, 12.0f); // the arrow that switches the header buttons
    const auto band = s.gridArea ({ 0.0f, 0.0f, kGridW, 48.0f });
    const auto image = crop (s.snapshot(), band);

    // The four buttons, right to left from the arrow: Load All, Save All, Load, Save.
    std::vector<Callout> callouts;
    // Button widths are rebuilt from each caption's width in a 12 px plain font plus 16 px of
    // padding. They are laid right to left from 32 px short of the grid's right edge, with 6 px
    // between buttons, so the rightmost, Load All, is 4 and the leftmost, Save, is 1.
    float right = kGridW - 32.0f;
    const juce::Font captionFont (12.0f, juce::Font::plain);
    const char* captions[] = { "Load All", "Save All", "Load", "Save" };
    for (int i = 0; i < 4; ++i)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (captionFont, captions[i], 0.0f, 0.0f);
        // The caption width is rounded up to whole pixels; for example, a caption 40.2 px wide
        // gives a 57 px button.
        const float width = std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()) + 16.0f;
        right -= width;
        callouts.push_back ({ 4 - i, s.gridArea ({ right, 4.0f, width, 17.0f }), BadgeAt::below });
        right -= 6.0f;
    }
    // Callout 5 is the arrow itself, the same area as callout 6 of the window shot.
    callouts.push_back ({ 5, s.gridArea ({ kGridW - 27.0f, 0.0f, 22.0f, 25.0f }), BadgeAt::below });
    out.writeWithCallouts ("file-buttons", image, within (band, callouts));
}

void shootControls (PictureWriter& out, const juce::File& bank)
{
    struct Setting
    {
        const char* id;
        float value;
    };
    struct Shot
    {
        const char* name;
        std::vector<Setting> settings;
        std::vector<std::pair<int, const char*>> callouts; // number, component ID
    };
    // Each shot applies its settings in order on a fresh Scene after choosing the sample. Only the
    // portamento shot lists callouts; the others are written plain.
    const Shot shots[] = {
        { "controls-portamento", { { "cmdType", 3 }, { "cmdSpeed", 1 }, { "cmdSteps", 6 } },
          { { 1, "cmdType" }, { 2, "cmdSpeed" }, { 3, "cmdSteps" } } },
        { "controls-gate", { { "cmdType", 6 }, { "gateOn", 3 }, { "gateOff", 3 } }, {} },
        { "controls-manual", { { "envShape", 0 }, { "envMode", 1 }, { "manualEnvVal", 1200 } }, {} },
    };

    for (const auto& shot : shots)
    {
        Scene s (bank, 850);
        s.set ("sample", kSampleChordSquare);
        for (const auto& setting : shot.settings)
            s.set (setting.id, setting.value);
        const auto row = s.areaOf ("lowerPanel");
        const auto image = crop (s.snapshot(), row);
        if (shot.callouts.empty())
        {
            out.write (shot.name, image);
            continue;
        }
        std::vector<Callout> callouts;
        for (const auto& [number, id] : shot.callouts)
            callouts.push_back ({ number, s.areaOf (id), juce::String (id) == "cmdType" ? BadgeAt::below : BadgeAt::topLeft });
        out.writeWithCallouts (shot.name, image, within (row, callouts));
    }
}

// The bank row's menu open under the name, beside the lower right of the window.
void shootBankMenu (PictureWriter& out, const juce::File& bank)
{
    // A bank folder with two banks of the musician's own, in a folder of its own.
    const juce::TemporaryFile dataHome;
    // Two copies of the bank go into a Vrell/Banks folder under a temporary data home.
    // XDG_DATA_HOME points there while the menu is built, then is restored, or unset if it had no
    // value, and the folder is deleted.
    const auto folder = dataHome.getFile().getChildFile ("Vrell/Banks");
    if (! folder.createDirectory())
        throw std::runtime_error ("cannot make a bank folder");
    for (const auto* name : { "My Song.vrellall", "Live Set.vrellall" })
        bank.copyFileTo (folder.getChildFile (name));
    const auto savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    setenv ("XDG_DATA_HOME", dataHome.getFile().getFullPathName().toRawUTF8(), 1);

    Scene s (bank, 850);
    s.putOnDesktop();
    // The window is already on the desktop, and the click opens the menu as a separate desktop
    // component.
    s.click ("bankNameButton");

    // The menu is the window beside ours, photographed before it closes itself (no real pointer
    // is over it).
    juce::Component* menu = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    // Any desktop component other than this window counts as the menu; if there are several, the
    // last one found is used.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != s.window())
            menu = c;
    if (menu == nullptr)
        throw std::runtime_error ("the bank menu did not open");
    const auto menuImage = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
    // The menu is closed before the environment is restored and the temporary folder removed.
    juce::PopupMenu::dismissAllActiveMenus();
    if (savedDataHome.isEmpty())
        unsetenv ("XDG_DATA_HOME");
    else
        setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
    dataHome.getFile().deleteRecursively();

    // The window from the grid's foot down, the menu hanging from the bank name.
    const auto name = s.areaOf ("bankNameButton");
    // A fixed 410 × 184 band of the window whose right edge is at x = 850, the width this Scene
    // was opened at.
    const Rect band { 440.0f, 150.0f, 410.0f, 184.0f };
    const auto window = crop (s.snapshot(), band);
    // The menu's place is 40 px left of the name's left edge and at the name's bottom, in band
    // coordinates. The draw below pulls it left if it would run past the right edge.
    const int menuX = juce::roundToInt (name.getX() - band.getX()) - 40;
    const int menuY = juce::roundToInt (name.getBottom() - band.getY());
    // The picture grows downward when the menu reaches past the band, keeping 4 px below it. The
    // dark fill shows wherever neither image covers.
    juce::Image picture (juce::Image::ARGB, window.getWidth(), juce::jmax (window.getHeight(), menuY + menuImage.getHeight() + 4),
                         true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colour (0xff202020));
    g.drawImageAt (window, 0, 0);
    g.drawImageAt (menuImage, juce::jmin (menuX, window.getWidth() - menuImage.getWidth()), menuY);
    out.write ("bank-menu", picture);
}

// Checks the bank file and creates the folder (an existing folder passes) before any window opens.
// Each shot function makes its own Scenes, and anything they throw reaches main.
int run (const juce::File& folder, const juce::File& bank)
{
    if (! bank.existsAsFile())
    {
        std::cerr << "vrell-screenshots: no bank file " << bank.getFullPathName() << "\n";
        return 1;
    }
    if (! folder.createDirectory())
    {
        std::cerr << "vrell-screenshots: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    PictureWriter out (folder);
    shootWindows (out, bank);
    shootPlayPanel (out, bank);
    shootSampleView (out, bank);
    shootOrnamentView (out, bank);
    shootFileButtons (out, bank);
    shootControls (out, bank);
    shootBankMenu (out, bank);
    out.write ("keyboard-map", vrell::screenshots::keyMapPicture());
    std::cout << "vrell-screenshots: " << out.written << " pictures in " << folder.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The default bank is the path the build defines as VRELL_DEMO_BANK.
    juce::File bank (VRELL_DEMO_BANK);
    // --bank and its value are removed wherever they appear, leaving the folder as the one
    // argument. A trailing --bank with no value stays and fails the usage check below.
    if (const int at = args.indexOf ("--bank"); at >= 0 && at + 1 < args.size())
    {
        // Relative paths are resolved against the working directory.
        bank = juce::File::getCurrentWorkingDirectory().getChildFile (args[at + 1]);
        args.removeRange (at, 2);
    }
    if (args.size() != 1 || args[0].startsWith ("-"))
    {
        std::cerr << "usage: vrell-screenshots FOLDER [--bank FILE]\n";
        return 2;
    }

    // The framework is initialised after argument checks and lives until main returns, outlasting
    // every Scene. Failures inside run exit with 1 and usage errors with 2.
    juce::ScopedJuceInitialiser_GUI framework;
    try
    {
        return run (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]), bank);
    }
    catch (const std::exception& e)
    {
        std::cerr << "vrell-screenshots: " << e.what() << "\n";
        return 1;
    }
}
