/*
 * Wraps a QStatusBar as a control that docks along the bottom of its parent. SetPanels rebuilds
 * one framed QLabel per panel, so FPanels and FLabels always hold the same panels in the same
 * order.
 */
#include "ComCtrls.h"

#include <QLabel>
#include <QStatusBar>

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner, new QStatusBar()) {
    SetBounds(0, 0, 185, 19);
    SetAlign(alBottom);
}

QStatusBar* TStatusBar::BarWidget() const {
    return static_cast<QStatusBar*>(Widget());
}

void TStatusBar::SetPanels(const std::vector<TStatusPanel>& panels) {
    // removeWidget only takes a label out of the bar and does not free it, so each old label is
    // deleted here before the new ones are made.
    for (QLabel* label : FLabels) {
        BarWidget()->removeWidget(label);
        delete label;
    }
    FLabels.clear();
    FPanels = panels;
    for (const TStatusPanel& panel : FPanels) {
        auto* label = new QLabel(QString::fromStdString(panel.Text));
        label->setMinimumWidth(panel.Width);
        label->setFrameShape(panel.Bevel == pbNone ? QFrame::NoFrame : QFrame::Panel);
        label->setFrameShadow(panel.Bevel == pbRaised ? QFrame::Raised : QFrame::Sunken);
        // A stretch of 1 for every label shares the spare width evenly among the panels.
        BarWidget()->addWidget(label, 1);
        FLabels.push_back(label);
    }
}

void RegisterComCtrlsClasses() {
    ClassRegistry::Register<TStatusBar>();
}
