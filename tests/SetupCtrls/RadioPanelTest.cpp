/*
 * These tests check how a radio panel behaves, both on its own and while it is read from a board
 * definition. The non-UI tests call the panel directly: they check its defaults, its plain
 * painting, its line copy and its anchors, and how clicking jumpers placed in it plays out.
 * `Recorder` hooks the panel's `OnRadioChange` and one jumper's `OnClick` into shared vectors, so
 * the order of the two handlers and their senders can be compared. The reading tests feed
 * definition text through `DefinitionReader`, and they expect circles that would be held by their
 * own popup to be refused with an `EReadError`. The last test sends a real mouse click through Qt
 * and waits on painted pixels.
 */
#include "SetupCtrls/RadioPanel.h"

#include "SetupCtrls/TwoJumper.h"
#include "platform/Forms.h"
#include "platform/Reader.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The class adds nothing to `TTwoJumper`. It lets the direct-children test show that a jumper of a
// derived class is left closed when a plain sibling is clicked.
class TDerivedJumper : public TTwoJumper {
    PLATFORM_CLASS(TDerivedJumper, TTwoJumper)
public:
    using TTwoJumper::TTwoJumper;
};

// Adds a jumper of the given class to a parent; the parent's owner chain frees it.
template <class Jumper = TTwoJumper> Jumper* addJumper(TWinControl& parent, bool closed) {
    // The parent is passed as owner here and then also set as the visual parent. The two links are
    // separate, and the nested jumper in the direct-children test is owned and parented by an
    // inner panel rather than by the radio panel.
    auto* jumper = new Jumper(&parent);
    jumper->SetParent(&parent);
    jumper->SetClosed(closed);
    return jumper;
}

// What the panel and the clicked jumper report, in order.
struct Recorder {
    std::vector<std::string> events;
    std::vector<TObject*> senders;
    // Assigning replaces any handlers set earlier. The `OnClick` lambda reads `Closed()` when it
    // runs, so "OnClick closed" proves the jumper was already closed before its own handler was
    // called.
    void attach(TRadioPanel& panel, TTwoJumper& clicked) {
        panel.OnRadioChange = [this](TObject* sender) {
            events.push_back("OnRadioChange");
            senders.push_back(sender);
        };
        clicked.OnClick = [this, &clicked](TObject* sender) {
            events.push_back(clicked.Closed() ? "OnClick closed" : "OnClick open");
            senders.push_back(sender);
        };
    }
};

// With no owner and no parent, the panel starts hidden, unplaced, with radio behaviour off and
// with no handlers assigned.
TEST(RadioPanel, ConstructorState) {
    TRadioPanel panel(nullptr);
    EXPECT_EQ(panel.Width(), 194);
    EXPECT_EQ(panel.Height(), 100);
    EXPECT_FALSE(panel.Visible());
    EXPECT_EQ(panel.BevelOuter(), bvNone);
    EXPECT_EQ(panel.Anchors(), akLeft | akTop);
    EXPECT_EQ(panel.FinalAnchors(), akLeft | akTop);
    EXPECT_FALSE(panel.Placed());
    EXPECT_FALSE(panel.RadioEnabled);
    EXPECT_EQ(panel.MemoHeight, 58);
    EXPECT_TRUE(panel.Lines().empty());
    EXPECT_FALSE(panel.OnRadioChange);
    EXPECT_FALSE(panel.OnActivate);
    EXPECT_FALSE(panel.OnDeactivate);
    EXPECT_EQ(panel.Color(), clBtnFace);
    // The caption style is off, which is why the painting test expects an empty caption even after
    // the panel has been given a name.
    EXPECT_FALSE(panel.ControlStyle & csSetCaption);
    EXPECT_TRUE(panel.ControlStyle & csAcceptsControls);
}

// With `bvNone` the top-left pixel is the panel colour, and with `bvRaised` it is white. In both
// cases the band x 20..156, y 70..93 must hold nothing but the panel colour, so no caption or
// other content is drawn in the middle.
TEST(RadioPanel, PaintsAsAPlainPanelWithNothingInItsMiddle) {
    struct Case {
        TBevelCut bevel;
        TColor corner;
    };
    constexpr TColor PanelColor = RGB(30, 60, 200);
    for (Case c : {Case{bvNone, PanelColor}, Case{bvRaised, RGB(255, 255, 255)}}) {
        SCOPED_TRACE(c.bevel == bvNone ? "bvNone" : "bvRaised");
        TRadioPanel panel(nullptr);
        panel.SetName("FilterPanel");
        panel.SetBounds(0, 0, 177, 163);
        panel.SetColor(PanelColor);
        panel.SetBevelOuter(c.bevel);
        panel.PaintToBuffer(panel.ClientRect());
        EXPECT_EQ(panel.Caption(), "");
        EXPECT_EQ(PaintedPixel(panel, 0, 0), c.corner);
        for (int y = 70; y < 94; ++y) {
            for (int x = 20; x < 157; ++x) {
                // `FAIL()` returns from the test at the first stray pixel, rather than reporting
                // thousands of mismatches.
                if (PaintedPixel(panel, x, y) != PanelColor)
                    FAIL() << "something was painted at (" << x << ", " << y << ")";
            }
        }
    }
}

// A click on the first of three jumpers of a radio panel; the second may be closed beforehand.
TEST(RadioPanel, RadioGroupOutcomesOfAClick) {
    // Checked case by case, the clicked jumper always ends closed and the other two always end
    // open. `OnRadioChange` is expected in every row except the one where only the clicked jumper
    // was open and nothing else was closed.
    struct Case {
        const char* name;
        bool clickedClosedBefore, otherClosedBefore;
        bool radioChangeCalled;
    };
    const Case cases[] = {
        {"open, no other closed", false, false, false},
        {"open, another closed", false, true, true},
        {"closed, no other closed", true, false, true},
        {"closed, another closed", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRadioPanel panel(nullptr);
        panel.RadioEnabled = true;
        TTwoJumper* clicked = addJumper(panel, c.clickedClosedBefore);
        TTwoJumper* other = addJumper(panel, c.otherClosedBefore);
        // The third jumper starts open and must stay open, so already-open jumpers are not
        // toggled.
        TTwoJumper* third = addJumper(panel, false);
        Recorder recorder;
        recorder.attach(panel, *clicked);

        clicked->Click();

        EXPECT_TRUE(clicked->Closed());
        EXPECT_FALSE(other->Closed());
        EXPECT_FALSE(third->Closed());
        std::vector<std::string> expected;
        std::vector<TObject*> senders;
        // When `OnRadioChange` fires, it comes before `OnClick`, and both use the clicked jumper
        // as sender.
        if (c.radioChangeCalled) {
            expected.push_back("OnRadioChange");
            senders.push_back(clicked);
        }
        expected.push_back("OnClick closed");
        senders.push_back(clicked);
        EXPECT_EQ(recorder.events, expected);
        EXPECT_EQ(recorder.senders, senders);
    }
}

// Only the plain sibling is opened. The `TDerivedJumper` and the jumper nested one level down in
// `inner` both keep their closed state.
TEST(RadioPanel, OnlyDirectChildrenOfClassTTwoJumperTakePart) {
    TRadioPanel panel(nullptr);
    panel.RadioEnabled = true;
    TTwoJumper* clicked = addJumper(panel, false);
    TDerivedJumper* derived = addJumper<TDerivedJumper>(panel, true);
    // `inner` is a child of the panel, so `nested` is a grandchild and not a direct child.
    auto* inner = new TPanel(&panel);
    inner->SetParent(&panel);
    TTwoJumper* nested = addJumper(*inner, true);
    TTwoJumper* sibling = addJumper(panel, true);
    Recorder recorder;
    recorder.attach(panel, *clicked);

    clicked->Click();

    EXPECT_TRUE(clicked->Closed());
    EXPECT_FALSE(sibling->Closed());
    EXPECT_TRUE(derived->Closed());
    EXPECT_TRUE(nested->Closed());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"OnRadioChange", "OnClick closed"}));
}

// `RadioEnabled` is false by default, so each click just toggles the clicked jumper, the closed
// sibling stays closed, and `OnRadioChange` never fires.
TEST(RadioPanel, WithoutRadioEnabledAClickTogglesTheClickedJumperAlone) {
    TRadioPanel panel(nullptr);
    TTwoJumper* clicked = addJumper(panel, false);
    TTwoJumper* other = addJumper(panel, true);
    Recorder recorder;
    recorder.attach(panel, *clicked);

    clicked->Click();
    EXPECT_TRUE(clicked->Closed());
    EXPECT_TRUE(other->Closed());
    clicked->Click();
    EXPECT_FALSE(clicked->Closed());
    EXPECT_TRUE(other->Closed());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"OnClick closed", "OnClick open"}));
}

// `RadioEnabled` is left off here. The first call finds `chosen` already closed and `other`
// already open, so nothing changes and no event is sent. The second call swaps the two and reports
// the newly chosen jumper as sender.
TEST(RadioPanel, SelectJumperComparesTheStatesAtTheMomentOfTheCall) {
    TRadioPanel panel(nullptr);
    TTwoJumper* chosen = addJumper(panel, true);
    TTwoJumper* other = addJumper(panel, false);
    std::vector<TObject*> senders;
    panel.OnRadioChange = [&](TObject* sender) {
        senders.push_back(sender);
    };

    panel.SelectJumper(chosen);
    EXPECT_TRUE(senders.empty()) << "nothing changed";

    panel.SelectJumper(other);
    EXPECT_FALSE(chosen->Closed());
    EXPECT_TRUE(other->Closed());
    EXPECT_EQ(senders, (std::vector<TObject*>{other}));
}

TEST(RadioPanel, LinesAreThePanelsOwnCopy) {
    TRadioPanel panel(nullptr);
    std::vector<std::string> source = {"first", "", "third"};
    panel.SetLines(source);
    source[0] = "changed";
    source.push_back("more");
    // Later edits to `source` (the change to "changed" and the push of "more") must not show up in
    // the panel.
    EXPECT_EQ(panel.Lines(), (std::vector<std::string>{"first", "", "third"}));
}

// `Anchors()` stays `akLeft | akTop` until `MarkPlaced()` copies `FinalAnchors` across. After
// that, any new `SetFinalAnchors` call takes effect on `Anchors()` straight away.
TEST(RadioPanel, FinalAnchorsApplyOnlyOncePlaced) {
    TForm form(nullptr);
    TRadioPanel panel(&form);
    panel.SetParent(&form);
    const TAnchors all = akLeft | akTop | akRight | akBottom;

    panel.SetFinalAnchors(all);
    EXPECT_EQ(panel.FinalAnchors(), all);
    EXPECT_EQ(panel.Anchors(), akLeft | akTop) << "not placed yet";

    panel.MarkPlaced();
    EXPECT_TRUE(panel.Placed());
    EXPECT_EQ(panel.Anchors(), all);

    panel.SetFinalAnchors(akRight | akBottom);
    EXPECT_EQ(panel.FinalAnchors(), akRight | akBottom);
    EXPECT_EQ(panel.Anchors(), akRight | akBottom);
}

// The board definition's root, publishing handlers that record their calls.
class TRadioHostForm : public TForm {
    PLATFORM_CLASS(TRadioHostForm, TForm)
public:
    using TForm::TForm;
    std::vector<std::string> Calls;
    TNotifyEvent MethodAddress(const std::string& name) override {
        return [this, name](TObject*) {
            Calls.push_back(name);
        };
    }
};

// The doubled quote in 'It''s done.' reads as a single apostrophe, and the empty string becomes an
// empty line. `FinalAnchors` is read, but `Anchors()` keeps `akLeft | akTop` because the panel was
// never placed.
TEST(RadioPanel, StoredPropertiesAreRead) {
    const char* definition = R"(object HostForm: TRadioHostForm
  object OptionPanel: TRadioPanel
    Left = 472
    Top = 118
    Width = 177
    Height = 163
    RadioEnabled = True
    Lines.Strings = (
      'Select which filters to enable.'
      ''
      'It''s done.')
    MemoHeight = 70
    FinalAnchors = [akLeft, akTop, akRight, akBottom]
    BevelOuter = bvRaised
    TabOrder = 1
    OnRadioChange = PanelRadioChange
    OnActivate = PanelActivate
    OnDeactivate = PanelDeactivate
    OnEnter = PanelEnter
  end
end
)";
    TRadioHostForm form(nullptr);
    DefinitionReader(definition, "HostForm.board").ReadInto(&form);
    // `dynamic_cast` yields null if the found component is not a `TRadioPanel`, and the `ASSERT`
    // then stops the test.
    auto* panel = dynamic_cast<TRadioPanel*>(form.FindComponent("OptionPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->BoundsRect(), Bounds(472, 118, 177, 163));
    EXPECT_TRUE(panel->RadioEnabled);
    EXPECT_EQ(panel->Lines(),
              (std::vector<std::string>{"Select which filters to enable.", "", "It's done."}));
    EXPECT_EQ(panel->MemoHeight, 70);
    EXPECT_EQ(panel->FinalAnchors(), akLeft | akTop | akRight | akBottom);
    EXPECT_EQ(panel->Anchors(), akLeft | akTop);
    EXPECT_EQ(panel->BevelOuter(), bvRaised);
    EXPECT_EQ(panel->TabOrder, 1);
    EXPECT_FALSE(panel->Visible());
    // `OnEnter` only has to be assigned; just the three panel events are called, so `Calls` must
    // hold exactly those three names in order.
    ASSERT_TRUE(panel->OnRadioChange && panel->OnActivate && panel->OnDeactivate && panel->OnEnter);
    panel->OnRadioChange(panel);
    panel->OnActivate(panel);
    panel->OnDeactivate(panel);
    EXPECT_EQ(form.Calls, (std::vector<std::string>{"PanelRadioChange", "PanelActivate", "PanelDeactivate"}));
}

// A circle's popup holds the panel the circle shows and everything inside it, and the circle owns
// its popup: a circle that its own popup would hold makes circle, popup and panel own one another.
// Such a definition is refused at the circle's line; circles inside panels are fine otherwise.
TEST(RadioPanel, ACircleThatItsOwnPopupWouldHoldIsARefusedDefinition) {
    const std::string board = "object F: TForm\n"         // 1
                              "  object B: TBoardImage\n" // 2
                              "  end\n";                  // 3
    struct LoopCase {
        const char* Name;
        std::string Components; // from line 4
        int Line;               // 0: read without error
        const char* Message;
    };
    const LoopCase cases[] = {
        {"a circle inside the panel it shows",
         "  object P: TRadioPanel\n"       // 4
         "    object C: TBoardHighlight\n" // 5
         "      RadioPanel = P\n"          // 6
         "    end\n"
         "  end\n",
         5,
         "circle C would be held by its own popup: C shows option panel P, which holds circle C. Place the "
         "circle on a board image, outside the panels it shows"},
        {"a circle on a board image inside the panel it shows",
         "  object P: TRadioPanel\n"         // 4
         "    object Inner: TBoardImage\n"   // 5
         "      object C: TBoardHighlight\n" // 6
         "        RadioPanel = P\n"
         "      end\n"
         "    end\n"
         "  end\n",
         6, "C shows option panel P, which holds circle C"},
        {"two circles, each inside the other's panel",
         "  object P: TRadioPanel\n"       // 4
         "    object C: TBoardHighlight\n" // 5
         "      RadioPanel = Q\n"
         "    end\n"
         "  end\n"
         "  object Q: TRadioPanel\n"       // 9
         "    object D: TBoardHighlight\n" // 10
         "      RadioPanel = P\n"
         "    end\n"
         "  end\n",
         10,
         "circle D would be held by its own popup: D shows option panel P, which holds circle C; C shows "
         "option panel Q, which holds circle D"},
        {"a circle inside another circle's panel",
         "  object P: TRadioPanel\n"
         "    object C: TBoardHighlight\n"
         "      RadioPanel = Q\n"
         "    end\n"
         "  end\n"
         "  object Q: TRadioPanel\n"
         "  end\n"
         "  object D: TBoardHighlight\n"
         "    RadioPanel = P\n"
         "  end\n",
         0, ""},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        try {
            // The trailing "end" closes F.
            DefinitionReader(board + c.Components + "end\n", "Loop.board").ReadInto(&form);
            // Reaching this line means no error was raised, which only the row with `Line` 0
            // expects.
            EXPECT_EQ(c.Line, 0) << "no error raised";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Line(), c.Line) << error.what();
            // The message is matched as a substring, so the second case checks only the middle
            // part of the full text.
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
        }
    }
}

// Painting happens from the event loop, so the test waits for the pixels: grey (128, 128, 128) at
// an open jumper's middle and dark red (128, 0, 0) at a closed one's. It waits once before the
// click and again after it.
TEST(RadioPanel, AUserClickOnAJumperOfARadioPanelClosesItAndOpensTheOthers) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    TRadioPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(10, 10, 177, 163);
    panel.RadioEnabled = true;
    panel.Show();
    TTwoJumper* first = addJumper(panel, false);
    first->SetBounds(116, 16, 34, 18);
    TTwoJumper* second = addJumper(panel, true);
    second->SetBounds(116, 32, 34, 18);
    Recorder recorder;
    recorder.attach(panel, *first);
    form.Show();
    // The middle of each jumper: grey base when open, dark red cap when closed.
    auto middleOf = [&](TTwoJumper* jumper) {
        // Jumper positions are relative to the panel, and so are `PaintedPixel` coordinates.
        // Offset (16, 8) falls inside the 34 x 18 jumper.
        return PaintedPixel(panel, jumper->Left() + 16, jumper->Top() + 8);
    };
    ASSERT_TRUE(
        WaitFor([&] { return middleOf(first) == RGB(128, 128, 128) && middleOf(second) == RGB(128, 0, 0); }));

    // The point (120, 25) lies inside the first jumper's bounds (116..149, 16..33), in panel
    // client coordinates.
    QTest::mouseClick(panel.Widget(), Qt::LeftButton, {}, QPoint(116 + 4, 16 + 9));

    EXPECT_TRUE(first->Closed());
    EXPECT_FALSE(second->Closed());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"OnRadioChange", "OnClick closed"}));
    EXPECT_EQ(recorder.senders, (std::vector<TObject*>{first, first}));
    EXPECT_TRUE(
        WaitFor([&] { return middleOf(first) == RGB(128, 0, 0) && middleOf(second) == RGB(128, 128, 128); }));
    form.Hide();
}

} // namespace
