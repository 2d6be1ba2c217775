// The installed-card list: the File menu's command, the card window, the query of the driver's
// card count and of the host's card texts, and the header that says when no card was found.
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template.h"

#include "LLKELWDM.h"
#include "platform/DynamicLibrary.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Folder of the substitute driver build, whose exports include a count setter. CardList points the
// library search path here whenever it is given a count.
const std::string driverFolder = std::string(SUBSTITUTE_DRIVERS_DIR) + "/complete";

// Sets the count the substitute driver's KelCardCount returns.
void setCardCount(int32_t count) {
    HMODULE library = LoadLibrary(driverFolder + "/KELWDM.dll");
    // An ASSERT_* in a void helper returns only from this helper. The calling test goes on after a
    // failure here.
    ASSERT_NE(library, nullptr);
    auto setter = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(library, "SubstituteSetCardCount"));
    ASSERT_NE(setter, nullptr);
    setter(count);
}

// The program's main window as the application's main window, its supporter asking for card
// texts from the given list (counting the calls), with the substitute driver reporting cardCount
// cards, or no driver at all.
class CardList {
public:
    // The driver's surroundings are arranged before the main form is made. The old search path is
    // saved in the initializer list, so the destructor can restore it even when a test changes the
    // path later.
    CardList(std::optional<int32_t> cardCount, std::vector<std::string> texts)
        : FSavedSearchPath(platform::LibrarySearchPath()), Texts(std::move(texts)) {
        // Drops any driver binding left by an earlier case, so this case's search path is the one
        // that gets consulted.
        ForgetDriverBinding();
        if (cardCount) {
            setCardCount(*cardCount);
            platform::LibrarySearchPath() = {driverFolder};
        } else {
            // A folder that does not exist makes the driver lookup fail. This is the no-driver
            // case.
            platform::LibrarySearchPath() = {"/nonexistent-driver-folder"};
        }
        Form = std::make_unique<TMainForm>(nullptr);
        // With no idle handler, nothing runs the set-up on its own. Each test calls DeferredSetup
        // itself.
        Application->OnIdle = nullptr;
        Application->SetMainForm(Form.get());
        // Records every index asked, duplicates included, and answers from Texts. An index past
        // the end gets an empty string, which counts as a card without a text. For example, with
        // Texts {"A", "B"} and 256 cards, index 0 gives "A", index 1 gives "B", and indices 2 to
        // 255 give "".
        Form->SetSup->OnGetCardString = [this](TObject* sender, int32_t index) {
            EXPECT_EQ(sender, Form->SetSup);
            Indices.push_back(index);
            return index < static_cast<int32_t>(Texts.size()) ? Texts[index] : std::string();
        };
    }
    // The form goes first, then the search path and the binding are reset, so that no state from
    // this case reaches the next one.
    ~CardList() {
        Form.reset();
        platform::LibrarySearchPath() = FSavedSearchPath;
        ForgetDriverBinding();
    }
    TSetupSupporter& Supporter() { return *Form->SetSup; }
    // Captions of the File menu in order. The tests use them to check whether the card command was
    // put at the top.
    std::vector<std::string> FileMenu() const {
        std::vector<std::string> captions;
        for (int i = 0; i < Form->File1->Count(); ++i)
            captions.push_back(Form->File1->Items(i)->Caption());
        return captions;
    }

    std::unique_ptr<TMainForm> Form;
    std::vector<int32_t> Indices;

private:
    std::vector<std::string> FSavedSearchPath;

public:
    std::vector<std::string> Texts;
};

// Asked is the expected Indices, Memo the expected lines of the card window, and Header the
// expected caption of the header label.
struct QueryCase {
    const char* Name;
    std::optional<int32_t> Count;
    std::vector<std::string> Texts;
    std::vector<int32_t> Asked;
    std::vector<std::string> Memo;
    const char* Header;
};

// A zero or negative count asks for no index, the same as a missing driver. For three cards with
// texts "A", "", "C", indices 0, 1 and 2 are asked, the empty text is left out, the memo reads A
// and C, and the header keeps the settings caption. Only a list with no text at all gives "No Card
// Found".
TEST(CardListQuery, ListsOneLinePerCardWithATextOrSaysNoCardFound) {
    // Every case must pass without a message box, as checked after the loop.
    MessageBoxRecorder boxes;
    const QueryCase cases[] = {
        {"no card", 0, {"A"}, {}, {"No Card Found"}, "No TQ-5210 Series Card Found"},
        {"a negative count", -1, {"A"}, {}, {"No Card Found"}, "No TQ-5210 Series Card Found"},
        {"three cards, the second without a text",
         3,
         {"A", "", "C"},
         {0, 1, 2},
         {"A", "C"},
         "TQ-5210 Series Settings Program"},
        {"two cards, neither with a text",
         2,
         {"", ""},
         {0, 1},
         {"No Card Found"},
         "No TQ-5210 Series Card Found"},
        {"no driver library", std::nullopt, {"A"}, {}, {"No Card Found"}, "No TQ-5210 Series Card Found"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh CardList per case, so its destructor resets the driver state between cases.
        CardList list(c.Count, c.Texts);
        list.Supporter().DeferredSetup();
        EXPECT_EQ(list.Indices, c.Asked);
        TPCIForm* window = list.Supporter().PCIForm();
        // The card window is built even when no card is found.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->PCIMemo->Lines(), c.Memo);
        EXPECT_EQ(list.Supporter().HeaderLabel()->Caption(), c.Header);
    }
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A driver may report an absurd count (a corrupt one of two billion); the host is asked about 256
// card indices at most, and the card window says when the driver reported more.
TEST(CardListQuery, AsksAboutAtMost256CardsAndSaysWhenTheDriverReportedMore) {
    struct LimitCase {
        const char* Name;
        int32_t Count;
        std::vector<std::string> Texts;
        std::vector<std::string> Memo;
        const char* Header;
    };
    // 2147483647 is the largest int32_t value.
    const std::string note = "The driver reports 2147483647 cards; only the first 256 were looked at.";
    const LimitCase cases[] = {
        {"256 cards", 256, {"A", "B"}, {"A", "B"}, "TQ-5210 Series Settings Program"},
        {"257 cards",
         257,
         {"A", "B"},
         {"A", "B", "The driver reports 257 cards; only the first 256 were looked at."},
         "TQ-5210 Series Settings Program"},
        {"the largest count", 2147483647, {"A", "B"}, {"A", "B", note}, "TQ-5210 Series Settings Program"},
        {"the largest count, no card with a text",
         2147483647,
         {},
         {"No Card Found", note},
         "No TQ-5210 Series Card Found"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CardList list(c.Count, c.Texts);
        list.Supporter().DeferredSetup();
        // Exactly 256 indices, 0 to 255, in every case, even when the count is 256 itself. For 257
        // the memo gains one line naming the reported count.
        ASSERT_EQ(list.Indices.size(), 256u);
        EXPECT_EQ(list.Indices.front(), 0);
        EXPECT_EQ(list.Indices.back(), 255);
        EXPECT_EQ(list.Supporter().PCIForm()->PCIMemo->Lines(), c.Memo);
        EXPECT_EQ(list.Supporter().HeaderLabel()->Caption(), c.Header);
    }
}

// Card texts of any length are listed whole; the window shows each of the first ten thousand
// characters of a line, then an ellipsis, so that it comes up at once.
TEST(CardListWindow, ShowsVeryLongCardTextsCutAndKeepsThemWhole) {
    // Two lines far over ten thousand characters, one just over, and one short. Lines must keep
    // every text whole, while ShownText cuts only the long ones. "C" is shown unchanged.
    const std::vector<std::string> texts = {std::string(1000000, 'A'), std::string(100000, 'B'), "C",
                                            std::string(1000000, 'D')};
    CardList list(4, texts);
    list.Supporter().DeferredSetup();
    TPCIForm& window = *list.Supporter().PCIForm();
    EXPECT_EQ(window.PCIMemo->Lines(), texts);
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(window.PCIMemo->ShownText(), std::string(10000, 'A') + ellipsis + "\n" +
                                               std::string(10000, 'B') + ellipsis + "\nC\n" +
                                               std::string(10000, 'D') + ellipsis);
    // Waits until both the form's flag and the underlying Qt window report visible. The events
    // still pending are then drained before teardown.
    ASSERT_TRUE(WaitFor([&] { return window.Visible() && window.Window()->isVisible(); }));
    ProcessPendingEvents();
}

// Right after the set-up, the card window is up while the help window still waits. The help text
// also names the File command that brings the window back.
TEST(CardListWindow, IsShownAtOnceBeforeTheHelpWindowAndBuiltAsDescribed) {
    CardList list(1, {"TQ-5210 at 0xE000"});
    list.Supporter().DeferredSetup();
    TPCIForm& window = *list.Supporter().PCIForm();
    EXPECT_TRUE(window.Visible());
    EXPECT_FALSE(list.Supporter().HelpForm()->Visible());
    EXPECT_EQ(window.Owner(), list.Form.get());
    EXPECT_EQ(window.Name(), "PCIForm");
    EXPECT_EQ(window.Caption(), "TQ-5210 Cards installed");
    EXPECT_EQ(window.FormStyle(), fsStayOnTop);
    EXPECT_EQ(window.ClientWidth(), 305);
    EXPECT_EQ(window.ClientHeight(), 122);
    // Bounds takes left, top, width and height. The memo spans the full 305-wide client area, and
    // the button ends at 97 + 25 = 122, the client height.
    EXPECT_EQ(window.PCIMemo->BoundsRect(), Bounds(0, 0, 305, 89));
    EXPECT_EQ(window.CloseButton->BoundsRect(), Bounds(115, 97, 73, 25));
    EXPECT_EQ(window.CloseButton->Caption(), "Close");
    EXPECT_EQ(window.PCIMemo->Font().Name, "Tahoma");
    EXPECT_EQ(window.PCIMemo->Font().Size(), 10);
    EXPECT_EQ(window.PCIMemo->Font().Style, fsBold);
    EXPECT_TRUE(window.PCIMemo->ReadOnly());
    EXPECT_NE(
        list.Supporter().HelpForm()->HelpRich->Text().find(
            "To see a list of TQ-5210 cards installed, click \"Display TQ-5210 Cards Installed\" under the "
            "File menu."),
        std::string::npos);
}

// Both the Close click and Escape only hide the window. The File command and DisplayClick show the
// same window again without asking the host anew, which is why Indices stays at 2.
TEST(CardListWindow, CloseHidesItAndTheFileMenusFirstCommandShowsItAgainWithTheSameList) {
    CardList list(2, {"A", "B"});
    list.Supporter().DeferredSetup();
    EXPECT_EQ(list.FileMenu(), (std::vector<std::string>{"Display TQ-5210 Cards Installed", "&Exit"}));
    TPCIForm& window = *list.Supporter().PCIForm();
    QTest::mouseClick(window.CloseButton->Widget(), Qt::LeftButton);
    EXPECT_FALSE(window.Visible());
    list.Form->File1->Items(0)->Action()->trigger();
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(window.PCIMemo->Lines(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list.Indices.size(), 2u) << "the list is not asked for again";
    // Focus goes to the button, and the window must be active before Escape is sent.
    window.FocusControl(window.CloseButton);
    ASSERT_TRUE(WaitFor([&] { return window.Active(); }));
    QTest::keyClick(window.CloseButton->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(window.Visible());
    list.Form->DisplayClick(list.Form.get());
    EXPECT_TRUE(window.Visible());
}

// Only the exact caption "&File" gets the command. A missing ampersand, a lower-case letter or no
// main menu leaves File1 with its single Exit2 item. The card window is still built and shown in
// every case.
TEST(CardListMenu, OnlyATopLevelItemCaptionedExactlyAmpersandFileGetsTheCommand) {
    struct MenuCase {
        const char* Name;
        const char* FileCaption; // nullptr: the window has no main menu
        bool Entry;
    };
    const MenuCase cases[] = {
        {"&File", "&File", true},
        {"File without the ampersand", "File", false},
        {"a lower-case f", "&file", false},
        {"no main menu", nullptr, false},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CardList list(1, {"A"});
        if (c.FileCaption != nullptr)
            list.Form->File1->SetCaption(c.FileCaption);
        else
            list.Form->SetMenu(nullptr);
        list.Supporter().DeferredSetup();
        EXPECT_EQ(list.Form->File1->Count(), c.Entry ? 2 : 1);
        EXPECT_EQ(list.Form->File1->Items(0)->Name(), c.Entry ? "DisplayPCI" : "Exit2");
        ASSERT_NE(list.Supporter().PCIForm(), nullptr);
        EXPECT_TRUE(list.Supporter().PCIForm()->Visible());
        EXPECT_EQ(list.Supporter().PCIForm()->PCIMemo->Lines(), std::vector<std::string>{"A"});
    }
}

// With no card-text handler there is no menu entry and no card window. DisplayClick then has
// nothing to show, and the header keeps the settings caption rather than a not-found one.
TEST(CardListMenu, WithoutCardTextsNothingIsAddedAndTheDisplayCommandDoesNothing) {
    CardList list(3, {"A", "B", "C"});
    list.Supporter().OnGetCardString = nullptr;
    list.Supporter().DeferredSetup();
    EXPECT_EQ(list.FileMenu(), std::vector<std::string>{"&Exit"});
    EXPECT_EQ(list.Supporter().PCIForm(), nullptr);
    list.Form->DisplayClick(list.Form.get());
    EXPECT_EQ(list.Supporter().HeaderLabel()->Caption(), "TQ-5210 Series Settings Program");
}

// A driver library cut short (a broken copy or download) would crash the loader; it counts as no
// driver at all.
TEST(CardListQuery, ADriverLibraryCutShortCountsAsNoDriver) {
    // Writes the first half of the complete driver's bytes into a temporary folder. QTemporaryDir
    // removes the folder when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile complete(QString::fromStdString(driverFolder + "/KELWDM.dll"));
    ASSERT_TRUE(complete.open(QIODevice::ReadOnly));
    QByteArray bytes = complete.readAll();
    QFile cut(folder.filePath("KELWDM.dll"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();

    // The CardList saves the original search path before it is pointed at the cut copy, so its
    // destructor still restores the original.
    CardList list(std::nullopt, {"A"});
    platform::LibrarySearchPath() = {folder.path().toStdString()};
    list.Supporter().DeferredSetup();
    // No index is asked, because with no usable library there is no card count.
    EXPECT_EQ(list.Indices, std::vector<int32_t>{});
    EXPECT_EQ(list.Supporter().PCIForm()->PCIMemo->Lines(), std::vector<std::string>{"No Card Found"});
    EXPECT_EQ(list.Supporter().HeaderLabel()->Caption(), "No TQ-5210 Series Card Found");
}

// The handler throws at index 1 of 3. The exception leaves DeferredSetup, card 0's text stays
// listed, the header caption is still empty, and HelpPending is false.
TEST(CardListQuery, AnErrorFromTheHostEndsTheSetUpKeepingTheCardsListedBeforeIt) {
    MessageBoxRecorder boxes;
    CardList list(3, {"A"});
    // Replaces the recording handler, so Indices is not filled in this test.
    list.Supporter().OnGetCardString = [&](TObject*, int32_t index) -> std::string {
        if (index == 1)
            throw Exception("card 1 is not answering");
        return "A";
    };
    EXPECT_THROW(list.Supporter().DeferredSetup(), Exception);
    EXPECT_EQ(list.Supporter().PCIForm()->PCIMemo->Lines(), std::vector<std::string>{"A"});
    EXPECT_EQ(list.Supporter().HeaderLabel()->Caption(), "");
    EXPECT_FALSE(list.Supporter().HelpPending);
}

} // namespace
