/*
 * Sits over the editor as its topmost child and finds controls by walking the parent's visible
 * children for components whose parameter ID maps to a parameter index. hitTest decides, press by
 * press, whether this layer takes the press. The menu it opens is async and reports back through
 * menuChosen, which drives ControllerMoves (learn, cancel) and ControllerMappings (forget).
 * ControllerMoves' onLearningChanged runs learningChanged, which starts the blink, takes the
 * keyboard focus and later hands it back, and listens to focus changes only while a control waits.
 * Mapping changes only repaint.
 */
#include "ControllerLearnOverlay.h"

#include "Parameters.h"
#include "editor/ParameterBinding.h"

namespace
{
// The outline toggles at each tick, so it is on for 400 ms and off for 400 ms.
constexpr int kBlinkMilliseconds = 400;
const juce::Colour kMarkColour { 0xffe8a33a };
} // namespace

ControllerLearnOverlay::ControllerLearnOverlay (vrell::ControllerMappings& controllerMappings,
                                                vrell::ControllerMoves& controllerMoves)
    : mappings (controllerMappings), moves (controllerMoves)
{
    // The layer takes presses itself, but hitTest lets most of them through.
    setInterceptsMouseClicks (true, false);
    setAlwaysOnTop (true);
    setMouseClickGrabsKeyboardFocus (false);
    mappings.addChangeListener (this);
    // The layer owns the single onLearningChanged callback. The destructor clears it before
    // cancelling, so the cancel does not call back into a layer being destroyed.
    moves.onLearningChanged = [this] { learningChanged(); };
    // Brings the focus, timer and listener in line with a waiting that may already be under way.
    learningChanged();
}

ControllerLearnOverlay::~ControllerLearnOverlay()
{
    // A control waiting for its controller stops waiting when its window closes.
    moves.onLearningChanged = nullptr;
    moves.cancelLearning();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    mappings.removeChangeListener (this);
}

int ControllerLearnOverlay::parameterOf (const juce::Component& component)
{
    const auto id = vrell::parameterIDOf (component);
    return id.isEmpty() ? -1 : vrell::parameterIndex (id.toRawUTF8());
}

juce::Component* ControllerLearnOverlay::controlAt (juce::Point<int> point) const
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return nullptr;

    // Converts the point to the parent's coordinates by adding this layer's position.
    const auto inParent = point + getPosition();
    // Children are tried from the last, which is drawn on top, down to the first.
    for (int i = parent->getNumChildComponents(); --i >= 0;)
    {
        auto* child = parent->getChildComponent (i);
        if (child == this || ! child->isVisible())
            continue;
        auto* hit = child->getComponentAt (child->getLocalPoint (parent, inParent));
        if (hit == nullptr)
            continue;
        // Climbs from the hit component to the first ancestor below the parent that sets a
        // mappable parameter.
        for (auto* c = hit; c != nullptr && c != parent; c = c->getParentComponent())
            if (vrell::ControllerMappings::isMappable (parameterOf (*c)))
                return c;
        // The topmost visible child under the point decides alone: without a mappable control
        // there, the children beneath are not tried.
        return nullptr;
    }
    return nullptr;
}

void ControllerLearnOverlay::collectControls (juce::Component& root, std::vector<juce::Component*>& found) const
{
    for (auto* child : root.getChildren())
    {
        if (child == this || ! child->isVisible())
            continue;
        // Any component with a parameter ID is collected, mappable or not, and its own children
        // are not searched.
        if (parameterOf (*child) >= 0)
            found.push_back (child);
        else
            collectControls (*child, found);
    }
}

juce::Component* ControllerLearnOverlay::controlFor (int parameter) const
{
    std::vector<juce::Component*> controls;
    if (auto* parent = getParentComponent())
        collectControls (*parent, controls);
    // The first showing match in child order wins.
    for (auto* c : controls)
        if (parameterOf (*c) == parameter && c->isShowing())
            return c;
    return nullptr;
}

bool ControllerLearnOverlay::hitTest (int x, int y)
{
    // The X11 peer sets the modifiers, buttons included, before it looks for the component under
    // the mouse: a plain press or a drag never reaches this layer.
    const auto mods = juce::ModifierKeys::currentModifiers;
    if (! mods.isAnyMouseButtonDown())
        return false;
    if (moves.learningParameter() != vrell::ControllerMappings::kNone)
        return true;
    // Ctrl with the left button counts as a right-click; a plain left press on a control passes
    // through.
    const bool menuClick = mods.isRightButtonDown() || (mods.isLeftButtonDown() && mods.isCtrlDown());
    return menuClick && controlAt ({ x, y }) != nullptr;
}

void ControllerLearnOverlay::mouseDown (const juce::MouseEvent& e)
{
    // A second click, anywhere, ends the waiting; it does nothing else.
    if (moves.learningParameter() != vrell::ControllerMappings::kNone)
    {
        moves.cancelLearning();
        return;
    }
    if (auto* control = controlAt (e.getPosition()))
        showMenuFor (*control);
}

juce::StringArray ControllerLearnOverlay::mappingTexts() const
{
    juce::StringArray texts;
    for (const auto& [controller, parameter] : mappings.entries())
        texts.add ("CC " + juce::String (controller) + ": " + vrell::kParameters[parameter].name);
    return texts;
}

void ControllerLearnOverlay::showMenuFor (juce::Component& control)
{
    const int parameter = parameterOf (control);
    // Parameters that cannot be mapped get no menu.
    if (! vrell::ControllerMappings::isMappable (parameter))
        return;

    juce::PopupMenu menu;
    menu.addSectionHeader (vrell::kParameters[parameter].name);
    if (moves.learningParameter() == parameter)
        menu.addItem (cancelItem, "Cancel learning");
    else
        menu.addItem (learnItem, "Learn MIDI controller");
    // A forget item appears only when the parameter already has a controller.
    if (const int controller = mappings.controllerFor (parameter); controller != vrell::ControllerMappings::kNone)
        menu.addItem (forgetItem, "Forget CC " + juce::String (controller));

    // Every mapping of the instrument, with the way to forget them all.
    juce::PopupMenu all;
    const auto texts = mappingTexts();
    for (int i = 0; i < texts.size(); ++i)
        all.addItem (firstMappingItem + i, texts[i], false);
    if (texts.isEmpty())
        all.addItem (firstMappingItem, "No controller is mapped", false);
    all.addSeparator();
    all.addItem (forgetAllItem, "Forget all", ! texts.isEmpty());
    menu.addSeparator();
    menu.addSubMenu ("MIDI controller mappings", all);

    // The menu may close after the layer is gone: the SafePointer is then null and the result is
    // dropped. The parameter is captured by value.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control),
                        [overlay = juce::Component::SafePointer<ControllerLearnOverlay> (this), parameter] (int result)
                        {
                            if (overlay != nullptr)
                                overlay->menuChosen (parameter, result);
                        });
}

void ControllerLearnOverlay::menuChosen (int parameter, int result)
{
    switch (result)
    {
        case learnItem: moves.learn (parameter); break;
        case cancelItem: moves.cancelLearning(); break;
        // The controller is looked up again when the item is chosen, not taken from when the menu
        // opened.
        case forgetItem: mappings.forgetController (mappings.controllerFor (parameter)); break;
        case forgetAllItem: mappings.forgetAll(); break;
        // A dismissed menu returns 0 and lands here, as do the disabled mapping lines.
        default: break;
    }
}

bool ControllerLearnOverlay::keyPressed (const juce::KeyPress& key)
{
    // Only Escape while a control waits is taken; every other key returns false and goes on to the
    // window.
    if (key != juce::KeyPress::escapeKey || moves.learningParameter() == vrell::ControllerMappings::kNone)
        return false;
    moves.cancelLearning();
    return true;
}

void ControllerLearnOverlay::globalFocusChanged (juce::Component* focused)
{
    auto* window = getParentComponent();
    // While a control waits, focus moving to another component inside the window is taken back, so
    // that Escape still reaches this layer.
    if (focused != nullptr && focused != this && window != nullptr && window->isParentOf (focused) && isShowing()
        && moves.learningParameter() != vrell::ControllerMappings::kNone)
    {
        // Only the first component to take the focus is kept, as the place the focus goes back to.
        if (focusBefore == nullptr)
            focusBefore = focused;
        grabKeyboardFocus();
    }
}

void ControllerLearnOverlay::learningChanged()
{
    const bool waiting = moves.learningParameter() != vrell::ControllerMappings::kNone;
    setWantsKeyboardFocus (waiting);
    if (waiting)
        juce::Desktop::getInstance().addFocusChangeListener (this);
    else
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (waiting)
    {
        startTimer (kBlinkMilliseconds);
        // When learning restarts while this layer already has the focus, the earlier remembered
        // component stays; otherwise this layer would be recorded as its own place to go back to.
        if (! hasKeyboardFocus (false))
            focusBefore = getCurrentlyFocusedComponent();
        if (isShowing())
            grabKeyboardFocus();
    }
    else
    {
        stopTimer();
        if (hasKeyboardFocus (false))
        {
            // The focus goes back only to a component still showing; otherwise it is given away.
            if (focusBefore != nullptr && focusBefore->isShowing())
                focusBefore->grabKeyboardFocus();
            else
                giveAwayKeyboardFocus();
        }
        focusBefore = nullptr;
    }
    // Each change starts with the outline on, so a new wait shows at once.
    outlineOn = true;
    repaint();
}

void ControllerLearnOverlay::timerCallback()
{
    outlineOn = ! outlineOn;
    repaint();
}

void ControllerLearnOverlay::paint (juce::Graphics& g)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    std::vector<juce::Component*> controls;
    collectControls (*parent, controls);
    // Marks scale with the window width against 850: a window 1700 wide gives scale 2 and a 14 px
    // dot.
    const auto scale = static_cast<float> (juce::jmax (1, getWidth())) / 850.0f;
    const float dot = 7.0f * scale;
    g.setFont (juce::Font (9.0f * scale, juce::Font::bold));

    for (auto* control : controls)
    {
        const int parameter = parameterOf (*control);
        const auto area = getLocalArea (control, control->getLocalBounds()).toFloat();
        if (const int controller = mappings.controllerFor (parameter); controller != vrell::ControllerMappings::kNone)
        {
            g.setColour (kMarkColour);
            g.fillEllipse (area.getRight() - dot, area.getY(), dot, dot);
            // The controller number is right-aligned in a box 24 * scale wide to the left of the
            // dot.
            g.drawText (juce::String (controller), juce::Rectangle<float> (area.getRight() - dot - 24.0f * scale, area.getY() - 1.0f,
                                                                           24.0f * scale - 1.0f, dot + 2.0f),
                        juce::Justification::centredRight, false);
        }
        if (parameter == moves.learningParameter() && outlineOn)
        {
            g.setColour (kMarkColour);
            g.drawRoundedRectangle (area.reduced (0.5f), 3.0f * scale, 2.0f * scale);
        }
    }
}
