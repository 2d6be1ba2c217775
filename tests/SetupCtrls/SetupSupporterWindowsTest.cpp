// The deferred set-up on the program's own main window: the header caption, the help window and
// its document, the support window, their geometry, the Help menu's commands, the Start button
// and a timer that cannot be armed.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "template.h"

#include "LLKELWDM.h"
#include "platform/DynamicLibrary.h"
#include "platform/UtilityWindow.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The exact RTF that HelpDocument gives for "TQ-5210" with default settings. Its colour table
// entries 0 to 3 are the colours the help-box test expects for plain text and for the yellow, blue
// and red circles. The string ends with the group's closing brace.
const std::string productDocument =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
    "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
    "\\red255\\green64"
    "\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n"
    "{\\b Norvane TQ-5210 Series Settings Program}\\par\\par\\fs24\r\n"
    "This program will help you configure the option jumpers and settings associated with this product. You "
    "should have the product in-hand when first using this program.\\par\\par\r\n"
    "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par\r\n"
    "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
    "features of the product family.\\par\\par\r\n"
    "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
    "controlling the hardware device. Run this settings program again once the card is installed. Repeat the "
    "{\\cf1 setup circles} (using the same settings) to configure this program, then perform the {\\cf3 "
    "calibration circles}.\\par\\par\r\n"
    "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, {\\cf2 "
    "features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. You "
    "can "
    "have all or as many of these popups onscreen at the same time as you desire.\\par\\par\r\n"
    "}";

// Stands in place of productDocument's final brace when MultiPort is on and a card-text handler is
// set. It holds the note paragraph, then the card-list paragraph, then the closing brace.
const std::string noteAndCardParagraphs =
    "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration "
    "options "
    "for each port are handled identically; this program only shows the setup once, but you need to perform "
    "this setup for each group of options on your device.\\par\\par\r\n"
    "To see a list of TQ-5210 cards installed, click \"Display TQ-5210 Cards Installed\" under the File "
    "menu.\\par\\par\r\n"
    "}";

// The program's main window as the application's main window, its supporter's settings open to
// change before the set-up runs; the driver library is nowhere to be found.
class SetupWindows : public ::testing::Test {
protected:
    // Fixes the main window at known bounds and shows it, so the help window's centring can be
    // measured against it.
    void SetUp() override {
        ForgetDriverBinding();
        FSavedSearchPath = platform::LibrarySearchPath();
        platform::LibrarySearchPath() = {"/nonexistent-driver-folder"};
        form = std::make_unique<TMainForm>(nullptr);
        Application->OnIdle = nullptr; // the tests run the set-up themselves
        Application->SetMainForm(form.get());
        // A normal state is set before SetBounds, so the bounds apply to a window that is not
        // maximised.
        form->SetWindowState(wsNormal);
        form->SetBounds(100, 50, 812, 612);
        form->Show();
    }
    // Undoes any timer service a test replaced, then frees the form before restoring the search
    // path and the binding.
    void TearDown() override {
        Application->OnIdle = nullptr;
        platform::TimerCreationService() = nullptr;
        form.reset();
        platform::LibrarySearchPath() = FSavedSearchPath;
        ForgetDriverBinding();
    }
    TSetupSupporter& supporter() { return *form->SetSup; }
    THelpForm& help() { return *supporter().HelpForm(); }
    TTechForm& tech() { return *supporter().TechForm(); }
    // The help window appears only on a timer tick after the set-up, so this waits for it.
    void runSetupAndWaitForHelp() {
        supporter().DeferredSetup();
        ASSERT_TRUE(WaitFor([&] { return supporter().HelpForm()->Visible(); }));
    }
    // Counts the visible forms of the THelpForm class, which shows whether a second help window
    // was made.
    int visibleHelpWindows() const {
        int count = 0;
        for (int i = 0; i < Application->FormCount(); ++i)
            count += Application->Forms(i)->InheritsFrom("THelpForm") && Application->Forms(i)->Visible();
        return count;
    }

    std::unique_ptr<TMainForm> form;
    MessageBoxRecorder boxes;

private:
    std::vector<std::string> FSavedSearchPath;
};

// Non-series headers leave out "Series Card": for example "No TQ-5210 Found".
struct HeaderCase {
    bool Series;
    bool UseCardNameB;
    bool CardListAsked; // with card texts asked for and no driver, no card is found
    const char* Header;
    const char* HelpHeading;
};

// All eight combinations of the three flags. The help heading depends only on series and card
// name. The header also depends on whether card texts were asked for, and with no driver that
// means no card was found.
TEST_F(SetupWindows, HeaderAndHelpHeadingFollowSeriesCardNameAndCardsFound) {
    const HeaderCase cases[] = {
        {true, false, false, "TQ-5210 Series Settings Program", "Norvane TQ-5210 Series Settings Program"},
        {false, false, false, "TQ-5210 Settings Program", "Norvane TQ-5210 Settings Program"},
        {true, true, false, "TQ-9000 Series Settings Program", "Norvane TQ-9000 Series Settings Program"},
        {false, true, false, "TQ-9000 Settings Program", "Norvane TQ-9000 Settings Program"},
        {true, false, true, "No TQ-5210 Series Card Found", "Norvane TQ-5210 Series Settings Program"},
        {false, false, true, "No TQ-5210 Found", "Norvane TQ-5210 Settings Program"},
        {true, true, true, "No TQ-9000 Series Card Found", "Norvane TQ-9000 Series Settings Program"},
        {false, true, true, "No TQ-9000 Found", "Norvane TQ-9000 Settings Program"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.Header);
        // Each case builds and sets up its own main window, and the fixture's form is made main
        // again before this one goes out of scope.
        TMainForm main(nullptr);
        Application->OnIdle = nullptr;
        Application->SetMainForm(&main);
        // CardNameB is set in every case but is used only when UseCardNameB is true.
        main.SetSup->CardNameB = "TQ-9000";
        main.SetSup->bSeries = c.Series;
        main.SetSup->UseCardNameB = c.UseCardNameB;
        if (c.CardListAsked)
            main.SetSup->OnGetCardString = [](TObject*, int32_t) {
                return std::string("card");
            };
        main.SetSup->DeferredSetup();
        ASSERT_NE(main.SetSup->HeaderLabel(), nullptr);
        EXPECT_EQ(main.SetSup->HeaderLabel()->Caption(), c.Header);
        const RichTextDocument& document = main.SetSup->HelpForm()->HelpRich->Document();
        ASSERT_FALSE(document.Paragraphs.empty());
        ASSERT_FALSE(document.Paragraphs[0].Runs.empty());
        EXPECT_EQ(document.Paragraphs[0].Runs[0].Text, c.HelpHeading);
        Application->SetMainForm(form.get());
    }
}

TEST_F(SetupWindows, TheHeaderIsABoldCentredCaptionAcrossTheTopOfTheMainWindow) {
    supporter().DeferredSetup();
    TLabel* header = supporter().HeaderLabel();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Owner(), form.get());
    EXPECT_EQ(header->Parent(), form.get());
    EXPECT_EQ(header->Name(), "HeaderLabel");
    // The header spans the full client width at the top.
    EXPECT_EQ(header->BoundsRect(), Bounds(0, 0, form->ClientWidth(), header->Height()));
    EXPECT_GT(header->Height(), 20) << "an 18-point line";
    EXPECT_EQ(header->Alignment(), taCenter);
    EXPECT_EQ(header->Font().Name, "Tahoma");
    EXPECT_EQ(header->Font().Size(), 18);
    EXPECT_EQ(header->Font().Style, fsBold);
    EXPECT_EQ(header->Font().Color, clBlack);
    // Painted: dark text pixels in the middle of the line, none near its ends.
    form->Repaint();
    // Pixels are sampled only after the repaint has produced a back buffer.
    ASSERT_TRUE(WaitFor([&] { return form->BackBuffer() != nullptr; }));
    // Counts black pixels across the header rows. Centred text gives many in the middle and none
    // within 100 pixels of either side.
    int dark = 0, darkAtEnds = 0;
    for (int y = 0; y < header->Height(); ++y)
        for (int x = 0; x < form->ClientWidth(); ++x) {
            bool isDark = PaintedPixel(*form, x, y) == clBlack;
            dark += isDark;
            darkAtEnds += isDark && (x < 100 || x >= form->ClientWidth() - 100);
        }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(darkAtEnds, 0);
}

TEST_F(SetupWindows, TheHelpDocumentIsExactlyTheProductsText) {
    // Compared byte for byte before the set-up. The box must then show the same plain text that
    // parsing this string yields.
    EXPECT_EQ(supporter().HelpDocument("TQ-5210"), productDocument);
    supporter().DeferredSetup();
    EXPECT_EQ(help().HelpRich->Document().PlainText(), ParseRichText(productDocument).PlainText());
}

TEST_F(SetupWindows, TheNoteAndCardListParagraphsComeLastInThatOrder) {
    supporter().MultiPort = true;
    supporter().OnGetCardString = [](TObject*, int32_t) {
        return std::string();
    };
    std::string document = supporter().HelpDocument("TQ-5210");
    // Everything but productDocument's final closing brace.
    const std::string common = productDocument.substr(0, productDocument.size() - 1);
    ASSERT_TRUE(document.starts_with(common));
    EXPECT_EQ(document.substr(common.size()), noteAndCardParagraphs);

    supporter().CompanyName.clear();
    supporter().MultiPort = false;
    supporter().OnGetCardString = nullptr;
    // Two spaces follow \b: RTF takes the first as the end of the control word, and the second is
    // the space kept from the empty company name.
    EXPECT_NE(supporter().HelpDocument("TQ-5210").find("{\\b  TQ-5210 Series Settings Program}"),
              std::string::npos)
        << "an empty company name leaves the space before the card name";
}

// What the help box shows, read from the box itself.
TEST_F(SetupWindows, TheHelpBoxShowsTheHeadingAndTheCircleColoursInBold) {
    supporter().DeferredSetup();
    // Reads what the Qt text box really holds, rather than the parsed document.
    auto* edit = static_cast<QTextEdit*>(help().HelpRich->Widget());
    QTextDocument* document = edit->document();
    struct Shown {
        QString Text;
        QColor Color;
        bool Bold;
    };
    // Finds the first fragment whose text starts with the given text. Its colour comes from the
    // foreground brush when one is set and from the palette's text colour otherwise. It counts as
    // bold at weight Bold or above.
    auto fragmentOf = [&](const QString& text) -> std::optional<Shown> {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().text().startsWith(text)) {
                    QTextCharFormat format = it.fragment().charFormat();
                    QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                                       ? format.foreground().color()
                                       : edit->palette().color(QPalette::Text);
                    return Shown{it.fragment().text(), color, format.fontWeight() >= QFont::Bold};
                }
        return std::nullopt;
    };
    struct Expected {
        const char* Text;
        QColor Color;
        bool Bold;
    };
    // The headings are bold, while the inline mentions in running text keep their colour but not
    // the bold.
    const Expected expected[] = {
        {"Norvane TQ-5210 Series Settings Program", QColor(64, 64, 64), true},
        {"This program will help you", QColor(64, 64, 64), false},
        {"Yellow circles", QColor(255, 255, 64), true},
        {"Blue circles", QColor(64, 64, 255), true},
        {"Red circles", QColor(255, 64, 64), true},
        {"setup circles", QColor(255, 255, 64), false},
        {"calibration circles", QColor(255, 64, 64), false},
        {"features", QColor(64, 64, 255), false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.Text);
        auto shown = fragmentOf(e.Text);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->Color, e.Color);
        EXPECT_EQ(shown->Bold, e.Bold);
    }
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(221, 221, 221));
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // With default settings (no MultiPort, no handler), the note and card-list paragraphs are
    // absent.
    EXPECT_FALSE(document->toPlainText().contains("Note:"));
    EXPECT_FALSE(document->toPlainText().contains("To see a list"));
}

struct ScreenCase {
    int ScreenWidth, ScreenHeight;
    int ClientWidth, ClientHeight;
};

// The scale is the screen width over 800, and screens 800 wide or narrower keep the base 305 x
// 138. For 1024 the factor 1.28 gives 390.4 → 390 and 176.64 → 177. For 1000 x 600 only the width
// counts: 1.25 gives 381.25 → 381 and 172.5 → 172.
TEST_F(SetupWindows, TheHelpWindowGrowsWithTheScreenRoundingHalvesToEven) {
    const ScreenCase cases[] = {
        {640, 480, 305, 138},   {800, 600, 305, 138},  {1024, 768, 390, 177}, {1280, 1024, 488, 221},
        {1920, 1080, 732, 331}, {1000, 600, 381, 172}, // 138 x 1.25 = 172.5 goes to the even 172
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ScreenWidth) + " x " + std::to_string(c.ScreenHeight));
        FakeDesktop desktop(c.ScreenWidth, c.ScreenHeight);
        THelpForm window(nullptr);
        window.CreateControls(productDocument);
        EXPECT_EQ(window.ClientWidth(), c.ClientWidth);
        EXPECT_EQ(window.ClientHeight(), c.ClientHeight);
        // The text box follows all four edges, the button the bottom edge, centred.
        int grownX = c.ClientWidth - 305, grownY = c.ClientHeight - 138;
        EXPECT_EQ(window.HelpRich->BoundsRect(), Bounds(0, 24, 305 + grownX, 73 + grownY));
        EXPECT_EQ(window.StartButton->Top(), 105 + grownY);
        EXPECT_NEAR(window.StartButton->Left(), (c.ClientWidth - 173) / 2.0, 2.0);
        EXPECT_EQ(window.HelpLabel->Width(), c.ClientWidth);
    }
}

TEST_F(SetupWindows, TheWindowsAreBuiltAsTheProductDescribesThem) {
    // An 800 x 600 desktop keeps the base sizes.
    FakeDesktop desktop(800, 600);
    supporter().DeferredSetup();
    THelpForm& h = help();
    EXPECT_EQ(h.Owner(), form.get());
    EXPECT_EQ(h.Name(), "HelpForm");
    EXPECT_EQ(h.Caption(), "Instructions for Settings utility");
    EXPECT_EQ(h.FormStyle(), fsStayOnTop);
    EXPECT_EQ(h.Position(), poMainFormCenter);
    // Not yet shown, since only the timer's tick shows it.
    EXPECT_FALSE(h.Visible());
    EXPECT_EQ(h.CloseButton, nullptr);
    EXPECT_EQ(h.HelpLabel->Caption(), "How to use this program");
    EXPECT_EQ(h.HelpLabel->Font().Name, "Verdana");
    EXPECT_EQ(h.HelpLabel->Font().Size(), 12);
    EXPECT_EQ(h.HelpLabel->Font().Style, fsBold);
    EXPECT_EQ(h.StartButton->Caption(), "Start");
    EXPECT_EQ(h.StartButton->BoundsRect(), Bounds(66, 105, 173, 25));
    EXPECT_TRUE(h.StartButton->Default());
    EXPECT_TRUE(h.StartButton->Cancel());

    TTechForm& t = tech();
    EXPECT_EQ(t.Owner(), form.get());
    EXPECT_EQ(t.Name(), "TechForm");
    EXPECT_EQ(t.Caption(), "Technical Support");
    EXPECT_EQ(t.FormStyle(), fsStayOnTop);
    EXPECT_FALSE(t.Visible());
    EXPECT_EQ(t.ClientWidth(), 305);
    EXPECT_EQ(t.ClientHeight(), 122);
    EXPECT_EQ(t.TechMemo->BoundsRect(), Bounds(0, 0, 305, 89));
    EXPECT_EQ(t.CloseButton->BoundsRect(), Bounds(116, 97, 73, 25));
    EXPECT_TRUE(t.CloseButton->Cancel());
    EXPECT_FALSE(t.CloseButton->Default());
    EXPECT_EQ(
        t.TechMemo->Lines(),
        (std::vector<std::string>{
            "There are several ways to get technical support. First and fastest is to skim the relevant "
            "sections of the manual. However, some questions require personal assistance, and Norvane "
            "stands ready to provide that help. You can call us between 8 am and 5 pm Pacific Time at "
            "(503) 555-0147 for any of your product questions.",
            "",
            "In order to provide the best and fastest support possible, we ask that you be at your "
            "computer when you call, and have the Norvane product manual and Qendra CD at hand."}));
    // With no card-text handler, no card window is built.
    EXPECT_EQ(supporter().PCIForm(), nullptr);
}

// The company and card names are the host's UTF-8 text; the help window shows them as written,
// within the code page of its document and beyond it, and a brace or backslash stays text.
TEST_F(SetupWindows, TheHelpWindowShowsCompanyAndCardNamesBeyondAsciiAsWritten) {
    struct NameCase {
        const char* Name;
        std::string Company;
        std::string Card;
    };
    // The third case puts braces, a backslash and an RTF paragraph word into the names, which must
    // reach the box as plain characters.
    const NameCase cases[] = {
        {"Latin-1", "N\u00f8rvane M\u00e9trologie", "TQ-5210\u00b2"},
        {"beyond code page 1252", "\u6771\u4eac\u8a08\u6e2c \u03a9mega", "\u0422\u041a-5210 \U0001F50C"},
        {"RTF's own characters", "Norvane {Labs} \\ Co", "TQ-5210}\\par{\\b"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm main(nullptr);
        Application->OnIdle = nullptr;
        Application->SetMainForm(&main);
        main.SetSup->CompanyName = c.Company;
        main.SetSup->CardNameA = c.Card;
        main.SetSup->OnGetCardString = [](TObject*, int32_t) {
            return std::string();
        };
        main.SetSup->DeferredSetup();
        const RichTextDocument& document = main.SetSup->HelpForm()->HelpRich->Document();
        ASSERT_FALSE(document.Paragraphs.empty());
        // A single run shows the names neither split the bold heading nor started new RTF groups
        // or paragraphs.
        ASSERT_EQ(document.Paragraphs[0].Runs.size(), 1u);
        EXPECT_EQ(document.Paragraphs[0].Runs[0].Text, c.Company + " " + c.Card + " Series Settings Program");
        EXPECT_TRUE(document.Paragraphs[0].Runs[0].Bold);
        EXPECT_NE(document.PlainText().find("To see a list of " + c.Card +
                                            " cards installed, click \"Display " + c.Card +
                                            " Cards Installed\" under the File menu."),
                  std::string::npos);
        // With a handler and no driver, the header names the host's card text as written.
        EXPECT_EQ(main.SetSup->HeaderLabel()->Caption(), "No " + c.Card + " Series Card Found");
        Application->SetMainForm(form.get());
    }
}

TEST_F(SetupWindows, TheHelpWindowShowsItselfOnceCentredOverTheMainWindow) {
    supporter().DeferredSetup();
    EXPECT_FALSE(help().Visible()) << "shown by the timer's first tick, not at once";
    ASSERT_TRUE(WaitFor([&] { return help().Visible(); }));
    // Centred over the main window to within a pixel, as the help form's poMainFormCenter position
    // asks.
    EXPECT_NEAR(help().Left() + help().Width() / 2.0, form->Left() + form->Width() / 2.0, 1.0);
    EXPECT_NEAR(help().Top() + help().Height() / 2.0, form->Top() + form->Height() / 2.0, 1.0);
    help().Close();
    EXPECT_FALSE(help().Visible());
    int ticks = 0;
    // The window receives the messages of a 10 ms timer with id 1. Thirty ticks give the
    // supporter's timer several chances to show the help window again.
    TUtilityWindow clock([&](TMessage& message) { ticks += message.Msg == WM_TIMER; });
    SetTimer(&clock, 1, 10);
    ASSERT_TRUE(WaitFor([&] { return ticks >= 30; }));
    EXPECT_FALSE(help().Visible()) << "the help window shows itself once";
}

// The help window follows the set-up by one tick of the supporter's 100 ms timer. Measured against a
// 10 ms clock running beside it, not the wall clock, so that a slow machine delays both alike: the
// window is shown after a handful of the clock's ticks, long before fifty of them.
TEST_F(SetupWindows, TheHelpWindowShowsOneTenthOfASecondAfterTheSetUp) {
    // ticksWhenShown records the clock tick on which the help window was first seen visible.
    int ticks = 0;
    int ticksWhenShown = -1;
    TUtilityWindow clock([&](TMessage& message) {
        if (message.Msg != WM_TIMER)
            return;
        ++ticks;
        if (ticksWhenShown < 0 && help().Visible())
            ticksWhenShown = ticks;
    });
    supporter().DeferredSetup();
    SetTimer(&clock, 1, 10);
    // The wait ends either on the first sight of the window or after fifty ticks, so a window that
    // never shows fails the test rather than hanging it.
    ASSERT_TRUE(WaitFor([&] { return ticksWhenShown >= 0 || ticks >= 50; }));
    EXPECT_GE(ticksWhenShown, 1) << "the help window waits for the timer";
    EXPECT_LT(ticksWhenShown, 50) << "the help window waits far longer than 100 ms";
}

TEST_F(SetupWindows, TheHelpCommandShowsTheHelpWindowAgainAndChosenTwiceLeavesOne) {
    runSetupAndWaitForHelp();
    help().Close();
    form->Howtousethisprogram1->Action()->trigger();
    EXPECT_TRUE(help().Visible());
    form->Howtousethisprogram1->Action()->trigger();
    // The second trigger reuses the one help window instead of making another.
    EXPECT_EQ(visibleHelpWindows(), 1);
}

TEST_F(SetupWindows, TheSupportCommandShowsTheSupportWindowAndEscHidesIt) {
    runSetupAndWaitForHelp();
    form->TechnicalSupport1->Action()->trigger();
    ASSERT_TRUE(tech().Visible());
    tech().FocusControl(tech().CloseButton);
    ASSERT_TRUE(WaitFor([&] { return tech().Active(); }));
    QTest::keyClick(tech().CloseButton->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(tech().Visible());
    form->TechnicalSupport1->Action()->trigger();
    ASSERT_TRUE(tech().Visible());
    QTest::mouseClick(tech().CloseButton->Widget(), Qt::LeftButton);
    EXPECT_FALSE(tech().Visible());
    // Hiding the support window leaves the main window up.
    EXPECT_TRUE(form->Visible());
}

TEST_F(SetupWindows, TheCommandsBeforeTheSetUpDoNothing) {
    form->Howtousethisprogram1->Action()->trigger();
    form->TechnicalSupport1->Action()->trigger();
    form->DisplayClick(form.get());
    // Before DeferredSetup, none of the three commands makes a form. FormCount counts only the
    // main window.
    EXPECT_EQ(Application->FormCount(), 1);
}

TEST_F(SetupWindows, EnterOnTheHelpWindowStartsTheTourWithTheFirstCirclesPopupPinned) {
    runSetupAndWaitForHelp();
    help().FocusControl(help().StartButton);
    ASSERT_TRUE(WaitFor([&] { return help().Active(); }));
    // Return reaches the Start button, the form's default button. It hides the help window and
    // starts the tour with the first highlight's popup shown and pinned.
    QTest::keyClick(help().StartButton->Widget(), Qt::Key_Return);
    EXPECT_FALSE(help().Visible());
    TBoardHighlight* first = form->BoardImage1->First();
    ASSERT_NE(first->Popup(), nullptr);
    EXPECT_TRUE(first->Popup()->Visible());
    EXPECT_TRUE(first->Pinned());
}

// A board image of a class of its own that counts the tours it is asked to start.
class CountingBoardImage : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    int Tours = 0;
    // Counts a start-tour message with both parameters zero and keeps it from the base class, so
    // no real tour runs. Every other message goes to TBoardImage as usual.
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_STARTTOUR && message.WParam == 0 && message.LParam == 0)
            ++Tours;
        else
            TBoardImage::WndProc(message);
    }
};

// An image placed inside a panel gets no tour even when it is the only one. Of the images whose
// parent is the main window, only the first gets one. With no image at all, Start still hides the
// help window.
TEST(HelpWindowStart, TheTourGoesToTheFirstBoardImageAmongTheMainWindowsOwnControls) {
    struct Case {
        const char* Name;
        bool NestedImage;
        int DirectImages;
        std::vector<int> Tours; // of the nested image (if any), then of each direct one
    };
    const Case cases[] = {
        {"no board image at all", false, 0, {}},
        {"one only inside a panel", true, 0, {0}},
        {"one inside a panel, two on the window", true, 2, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm main(nullptr);
        Application->SetMainForm(&main);
        auto* panel = new TPanel(&main);
        panel->SetParent(&main);
        std::vector<CountingBoardImage*> images;
        if (c.NestedImage) {
            images.push_back(new CountingBoardImage(&main));
            images.back()->SetParent(panel);
        }
        for (int i = 0; i < c.DirectImages; ++i) {
            images.push_back(new CountingBoardImage(&main));
            images.back()->SetParent(&main);
        }
        THelpForm help(&main);
        help.CreateControls(productDocument);
        help.Show();
        help.StartButtonClick(help.StartButton);
        EXPECT_FALSE(help.Visible());
        std::vector<int> tours;
        for (CountingBoardImage* image : images)
            tours.push_back(image->Tours);
        EXPECT_EQ(tours, c.Tours);
        // The main form is cleared before the local window is destroyed.
        Application->SetMainForm(nullptr);
    }
}

// When no timer can be made, the idle set-up shows one message box, removes its idle handler, and
// still sets the header. The timer never shows the help window, but the Help command still does.
TEST_F(SetupWindows, WithoutATimerTheErrorIsReportedAndTheHelpCommandStillWorks) {
    platform::TimerCreationService() = [] {
        return false;
    };
    // Runs the set-up from idle, the way the program does outside these tests.
    Application->OnIdle = [supporter = form->SetSup](TObject* sender, bool& done) {
        supporter->ApplicationIdle(sender, done);
    };
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes.empty(); }));
    EXPECT_EQ(boxes.Boxes[0].Text, "Not enough timers available");
    EXPECT_FALSE(Application->OnIdle) << "the set-up is not tried again";
    EXPECT_EQ(supporter().HeaderLabel()->Caption(), "TQ-5210 Series Settings Program");
    // Timers can be made again from here on, for the clock below.
    platform::TimerCreationService() = nullptr;
    int ticks = 0;
    TUtilityWindow clock([&](TMessage& message) { ticks += message.Msg == WM_TIMER; });
    SetTimer(&clock, 1, 10);
    ASSERT_TRUE(WaitFor([&] { return ticks >= 30; }));
    EXPECT_FALSE(help().Visible());
    form->Howtousethisprogram1->Action()->trigger();
    EXPECT_TRUE(help().Visible());
    EXPECT_EQ(boxes.Boxes.size(), 1u);
}

// Deleting the help window clears the supporter's pointer, and neither the later tick nor the Help
// command reaches it. Once the supporter itself is deleted, the support window's Close button no
// longer hides it.
TEST_F(SetupWindows, WindowsFreedBeforeTheSupporterAreForgottenAndTheSupporterBeforeThemLeavesNoHandler) {
    supporter().DeferredSetup();
    delete supporter().HelpForm();
    EXPECT_EQ(supporter().HelpForm(), nullptr);
    // The tick that would show it finds nothing to show.
    int ticks = 0;
    TUtilityWindow clock([&](TMessage& message) { ticks += message.Msg == WM_TIMER; });
    SetTimer(&clock, 1, 10);
    ASSERT_TRUE(WaitFor([&] { return ticks >= 30; }));
    form->Howtousethisprogram1->Action()->trigger();

    TTechForm* techWindow = supporter().TechForm();
    techWindow->Show();
    delete form->SetSup;
    // The main window keeps no pointer to the freed supporter for its own destruction in TearDown.
    form->SetSup = nullptr;
    QTest::mouseClick(techWindow->CloseButton->Widget(), Qt::LeftButton);
    EXPECT_TRUE(techWindow->Visible()) << "the freed supporter's handler is gone";
    EXPECT_TRUE(boxes.Boxes.empty());
}

} // namespace
