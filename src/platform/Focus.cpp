#include "Forms.h"
#include "qt/Focus.h"
#include "qt/WidgetBridge.h"

#include <QApplication>

#include <memory>
#include <vector>

namespace platform {

namespace {
// The windowed controls from control up to, but not including, its form: innermost first.
std::vector<TWinControl*> chainInForm(TWinControl* control) {
    std::vector<TWinControl*> chain;
    for (TWinControl* c = control; c != nullptr && c->Parent() != nullptr; c = c->Parent())
        chain.push_back(c);
    return chain;
}

bool contains(const std::vector<TWinControl*>& chain, const TWinControl* control) {
    return std::find(chain.begin(), chain.end(), control) != chain.end();
}

void focusMovedTo(QWidget* now) {
    if (now == nullptr)
        return;
    TWinControl* control = TWinControl::FromWidget(now);
    if (control == nullptr || control->IsDestroying())
        return;
    TForm* form = TApplication::ParentFormOf(control);
    if (form == nullptr || form->IsDestroying())
        return;
    TWinControl* previous = form->FocusedControl();
    if (previous == control)
        return;
    // Returning to a window keeps its focused control: only moves inside a form count.
    form->SetFocusedControl(control);
    std::vector<TWinControl*> leaving = chainInForm(previous);
    std::vector<TWinControl*> entering = chainInForm(control);
    // An OnExit or OnEnter handler may free any control of either chain: each is called only
    // while it still exists.
    auto watch = [](const std::vector<TWinControl*>& chain) {
        std::vector<std::unique_ptr<TComponentLink<TWinControl>>> links;
        for (TWinControl* c : chain)
            links.push_back(std::make_unique<TComponentLink<TWinControl>>(c));
        return links;
    };
    auto leavingLinks = watch(leaving);
    auto enteringLinks = watch(entering);
    for (size_t i = 0; i < leaving.size(); ++i) {
        if (*leavingLinks[i] && !contains(entering, leaving[i]))
            leaving[i]->DoExit();
    }
    for (size_t i = entering.size(); i-- > 0;) {
        if (*enteringLinks[i] && !contains(leaving, entering[i]))
            entering[i]->DoEnter();
    }
}
} // namespace

void installFocusTracking() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged,
                     [](QWidget*, QWidget* now) { guarded([now] { focusMovedTo(now); }); });
}

} // namespace platform
