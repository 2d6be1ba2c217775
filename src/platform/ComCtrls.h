// TStatusBar: the strip of status panels along the bottom of a window.
#pragma once

#include "Controls.h"

#include <string>
#include <vector>

class QLabel;
class QStatusBar;

enum TStatusPanelBevel : uint8_t { pbNone, pbLowered, pbRaised };

struct TStatusPanel {
    std::string Text;
    int Width = 50;
    TStatusPanelBevel Bevel = pbLowered;
};

class TStatusBar : public TWinControl {
    PLATFORM_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* owner);
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    const TStatusPanel& Panels(int index) const { return FPanels.at(index); }
    // Replaces the panels; each shows its text, framed unless its bevel is pbNone.
    void SetPanels(const std::vector<TStatusPanel>& panels);

private:
    QStatusBar* BarWidget() const;
    std::vector<TStatusPanel> FPanels;
    std::vector<QLabel*> FLabels; // owned by the widget
};

// Makes the classes of this file known to the definition reader.
void RegisterComCtrlsClasses();
