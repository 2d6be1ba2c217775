// The fixture of the in-process tests of the product's main window: read from the program's own
// board definition, shown at its designed size rather than maximized, with its circle ready.
#pragma once

#include "template.h"

#include "SetupCtrls/BoardHighlight.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class ProductWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShowProductWindow();
        ASSERT_TRUE(WaitFor([&] { return form->BaseHighlight->Initialized(); }));
    }
    void TearDown() override {
        Application->OnIdle = nullptr;
        form.reset();
        // The filter tables point into the window just freed.
        FilterJumpers.fill(nullptr);
        FilterChecks.fill(nullptr);
        ProcessPendingEvents();
    }

    // Creates and shows the window; it is painted later, from the event loop.
    void ShowProductWindow() {
        FilterJumpers.fill(nullptr);
        FilterChecks.fill(nullptr);
        form = std::make_unique<TMainForm>(nullptr);
        form->SetWindowState(wsNormal);
        form->SetBounds(0, 0, 812, 612);
        form->Show();
    }

    std::unique_ptr<TMainForm> form;
};
