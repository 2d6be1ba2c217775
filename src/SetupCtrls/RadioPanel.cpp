#include "RadioPanel.h"

#include "BoardHighlight.h"
#include "TwoJumper.h"

#include <algorithm>

#include <string_view>

TRadioPanel::TRadioPanel(TComponent* owner) : TCustomPanel(owner) {
    SetAnchors(DefaultAnchors);
    FFinalAnchors = DefaultAnchors;
    FPlaced = false;
    // Without this flag a panel never takes its name as its caption, so nothing is written in its middle.
    ControlStyle &= ~csSetCaption;
    RadioEnabled = false;
    SetBevelOuter(bvNone);
    SetHeight(100);
    SetWidth(194);
    MemoHeight = 58;
    SetVisible(false);
    FDesignHidden = false;
}

TRadioPanel::~TRadioPanel() = default;

void TRadioPanel::SetFinalAnchors(TAnchors value) {
    FFinalAnchors = value;
    if (FPlaced)
        SetAnchors(value);
}

void TRadioPanel::MarkPlaced() {
    FPlaced = true;
    SetAnchors(FFinalAnchors);
}

void TRadioPanel::SelectJumper(TTwoJumper* jumper) {
    bool changed = false;
    for (int i = 0; i < ControlCount(); ++i) {
        // Exact class names: a class derived from TTwoJumper is not part of the group.
        if (std::string_view(Controls(i)->ClassName()) != TTwoJumper::StaticClassName)
            continue;
        auto* child = dynamic_cast<TTwoJumper*>(Controls(i));
        if (child == nullptr)
            continue;
        bool closed = child == jumper;
        if (child->Closed() != closed)
            changed = true;
        child->SetClosed(closed);
    }
    if (changed && OnRadioChange)
        OnRadioChange(jumper);
}

namespace {
// The circles inside a control, at any depth.
void collectCircles(const TWinControl& control, std::vector<TBoardHighlight*>& circles) {
    for (int i = 0; i < control.ControlCount(); ++i) {
        TControl* child = control.Controls(i);
        if (auto* circle = dynamic_cast<TBoardHighlight*>(child))
            circles.push_back(circle);
        if (auto* container = dynamic_cast<TWinControl*>(child))
            collectCircles(*container, circles);
    }
}

std::vector<TBoardHighlight*> circlesInside(const TWinControl& control) {
    std::vector<TBoardHighlight*> circles;
    collectCircles(control, circles);
    return circles;
}

// The steps by which circle start comes to be held by its own popup, or none: each step a circle
// whose popup holds the panel it shows, with the next circle inside that panel.
std::vector<TBoardHighlight*> circlesHeldInTurn(TBoardHighlight* start) {
    struct Step {
        TBoardHighlight* Circle;
        size_t From; // the step whose panel holds this circle; itself for the first
    };
    std::vector<Step> steps{{start, 0}};
    for (size_t at = 0; at < steps.size(); ++at) {
        TRadioPanel* panel = steps[at].Circle->RadioPanel();
        if (panel == nullptr)
            continue;
        for (TBoardHighlight* held : circlesInside(*panel)) {
            if (held == start) {
                std::vector<TBoardHighlight*> chain;
                for (size_t step = at;; step = steps[step].From) {
                    chain.insert(chain.begin(), steps[step].Circle);
                    if (step == 0)
                        break;
                }
                return chain;
            }
            bool seen =
                std::any_of(steps.begin(), steps.end(), [&](const Step& s) { return s.Circle == held; });
            if (!seen)
                steps.push_back({held, at});
        }
    }
    return {};
}
} // namespace

// A circle's popup holds the option panel the circle shows, and with it everything inside the
// panel; the circle owns its popup. A circle inside the panel it shows (or inside the panel of a
// circle inside its own panel, and so on) would be held by its own popup: the circle, the popup and
// the panel would own one another, and freeing any of them would free it again without end.
void TRadioPanel::Loaded() {
    TCustomPanel::Loaded();
    if (Owner() == nullptr)
        return;
    for (int i = 0; i < Owner()->ComponentCount(); ++i) {
        auto* circle = dynamic_cast<TBoardHighlight*>(Owner()->Components(i));
        if (circle == nullptr || circle->RadioPanel() != this)
            continue;
        std::vector<TBoardHighlight*> chain = circlesHeldInTurn(circle);
        if (chain.empty())
            continue;
        std::string how;
        for (size_t step = 0; step < chain.size(); ++step) {
            TBoardHighlight* next = step + 1 < chain.size() ? chain[step + 1] : circle;
            how += (step == 0 ? "" : "; ") + chain[step]->Name() + " shows option panel " +
                   chain[step]->RadioPanel()->Name() + ", which holds circle " + next->Name();
        }
        throw EDefinitionError(circle,
                               "circle " + circle->Name() + " would be held by its own popup: " + how +
                                   ". Place the circle on a board image, outside the panels it shows");
    }
}

void TRadioPanel::Paint() {
    if (IsDesigning() && !FDesignHidden) {
        FDesignHidden = true;
        SetVisible(false);
    }
    TCustomPanel::Paint();
}

const TStoredProperties& TRadioPanel::StoredProperties() const {
    static const TStoredProperties properties = TStoredProperties::Of<TRadioPanel>(
        &TCustomPanel::StoredProperties(),
        {
            {"RadioEnabled",
             [](TRadioPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.RadioEnabled = value.asBoolean();
             }},
            {"Lines.Strings",
             [](TRadioPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.SetLines(value.asStringList());
             }},
            {"MemoHeight",
             [](TRadioPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.MemoHeight = value.asInteger();
             }},
            {"FinalAnchors",
             [](TRadioPanel& panel, const StoredValue& value, PropertyResolver&) {
                 panel.SetFinalAnchors(AnchorsFromStored(value));
             }},
            {"OnRadioChange",
             [](TRadioPanel& panel, const StoredValue& value, PropertyResolver& resolver) {
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&panel](TNotifyEvent e) { panel.OnRadioChange = std::move(e); });
             }},
            {"OnActivate",
             [](TRadioPanel& panel, const StoredValue& value, PropertyResolver& resolver) {
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&panel](TNotifyEvent e) { panel.OnActivate = std::move(e); });
             }},
            {"OnDeactivate",
             [](TRadioPanel& panel, const StoredValue& value, PropertyResolver& resolver) {
                 resolver.resolveEvent(value.asIdentifier(),
                                       [&panel](TNotifyEvent e) { panel.OnDeactivate = std::move(e); });
             }},
        },
        // FinalAnchors stands in for Anchors, the caption stays empty and the font comes from the parent.
        {"Anchors", "Caption", "Font.Name", "Font.Height", "Font.Color", "Font.Charset", "Font.Style"});
    return properties;
}

void RegisterRadioPanelClass() {
    ClassRegistry::Register<TRadioPanel>();
}
